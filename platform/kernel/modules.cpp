// Modules: loading by module name through the module map, binding entries
// by name, the module's own file name.
#include <platform/kernel.h>
#include <platform/module.h>
#include <platform/shared/text_case.h>

#include <cctype>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>

#include "kernel/home_internal.h"
#include "kernel/memory_internal.h"
#include "kernel/module_table.h"
#include "kernel/version_internal.h"

namespace platform {

std::recursive_mutex& moduleMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

HandleTable<Module>& moduleTable() {
  static HandleTable<Module> table(32, 0xFFFE);
  return table;
}

}  // namespace platform

namespace {

using platform::Module;

// Module names that resolve without a [Modules] entry in platform.ini.
struct DefaultMapping {
  const char* moduleName;
  const char* sharedObject;
};
constexpr DefaultMapping kDefaultModuleMap[] = {
    {"WINSOCK.DLL", "libwinsock.so"}, {"JSBSOCK.DLL", "libjsb.so"},     {"FILEKIT.DLL", "libfilekit.so"},
    {"UIKIT.DLL", "libuikit.so"},     {"FTPCORE.DLL", "libftpcore.so"}, {"PLATFORM.DLL", "libplatform.so"},
    {"DOSNET.DLL", "libdosnet.so"},   {"Q_FTP.FON", "q_ftp.fon"},
};

std::string upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// "c:\windows\winsock" -> "WINSOCK.DLL"
std::string mapKey(const char* moduleName) {
  const char* base = moduleName;
  for (const char* p = moduleName; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  std::string key = upper(base);
  if (key.find('.') == std::string::npos) key += ".DLL";
  return key;
}

std::string withoutExtension(const std::string& key) { return key.substr(0, key.find('.')); }

std::string canonical(const std::string& path) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::canonical(path, error);
  return error ? path : resolved.string();
}

// The folder of libplatform.so: shared objects of the suite sit beside it.
std::string libraryFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LoadLibrary), &info) && info.dli_fname)
    return std::filesystem::path(canonical(info.dli_fname)).parent_path().string();
  return ".";
}

std::string mappedPath(const std::string& key) {
  std::string ini = platform::homeDirectory() + "/platform.ini";
  char value[1024];
  GetPrivateProfileString("Modules", key.c_str(), "", value, sizeof value, ini.c_str());
  std::string path = value;
  if (path.empty()) {
    for (const DefaultMapping& mapping : kDefaultModuleMap)
      if (key == mapping.moduleName) path = mapping.sharedObject;
  }
  if (path.empty()) return path;
  if (path[0] != '/') path = libraryFolder() + "/" + path;
  return canonical(path);
}

HINSTANCE findByFile(const std::string& fileName) {
  return platform::moduleTable().findIf([&](const Module& m) { return m.fileName == fileName; });
}

HINSTANCE findByName(const std::string& name) {
  return platform::moduleTable().findIf([&](const Module& m) { return m.name == name; });
}

HINSTANCE openModule(const std::string& key, const std::string& path) {
  if (!std::filesystem::exists(path)) return 2;
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return 11;
  HINSTANCE handle = findByFile(path);  // it registered itself while loading
  if (!handle) {
    Module module;
    module.name = withoutExtension(key);
    module.fileName = path;
    handle = platform::moduleTable().insert(std::move(module));
    if (!handle) {
      dlclose(library);
      return 8;  // out of memory
    }
  }
  Module* module = platform::moduleTable().find(handle);
  module->library = library;
  module->opened = true;
  module->usage += 1;
  return handle;
}

// The name GetModuleFileName gives a module's host file.
std::string dosFileName(const std::string& hostPath) {
  std::string dos = "C:";
  for (char c : hostPath) dos += c == '/' ? '\\' : c;
  return dos;
}

bool hasPath(const char* name) { return std::strpbrk(name, "\\/:") != nullptr; }

}  // namespace

namespace platform {

std::string moduleHostFile(const char* fileName) {
  std::lock_guard lock(moduleMutex());
  if (hasPath(fileName)) {
    // A module's own file, or a file beside one, by the name
    // GetModuleFileName gives (its folder's long host names included).
    std::string wanted = fileName;
    for (char& c : wanted) c = c == '/' ? '\\' : c;
    size_t cut = wanted.rfind('\\');
    std::string folder = cut == std::string::npos ? std::string() : wanted.substr(0, cut);
    std::string found;
    moduleTable().findIf([&](const Module& m) {
      std::string dos = dosFileName(m.fileName);
      if (equalsIgnoreCase(dos, wanted)) {
        found = m.fileName;
      } else if (!folder.empty() && equalsIgnoreCase(dos.substr(0, dos.rfind('\\')), folder)) {
        std::filesystem::path home = std::filesystem::path(m.fileName).parent_path();
        std::string name = wanted.substr(cut + 1), lowered = name;
        for (char& c : lowered) c = lowerAscii(c);
        std::error_code ignored;
        for (const std::string& candidate : {name, lowered})
          if (found.empty() && std::filesystem::is_regular_file(home / candidate, ignored))
            found = (home / candidate).string();
      }
      return !found.empty();
    });
    return found;
  }
  std::string key = mapKey(fileName);
  if (HINSTANCE loaded = findByName(withoutExtension(key))) return moduleTable().find(loaded)->fileName;
  std::string path = mappedPath(key);
  return !path.empty() && std::filesystem::exists(path) ? path : std::string();
}

}  // namespace platform

PLATFORM_API HINSTANCE PlatformRegisterModule(LPCSTR moduleName, const PlatformModuleResources* table,
                                              const void* anchor) {
  std::lock_guard lock(platform::moduleMutex());
  Module module;
  module.name = upper(moduleName ? moduleName : "");
  module.resources = table;
  Dl_info info{};
  if (dladdr(anchor, &info) && info.dli_fname) {
    module.fileName = canonical(info.dli_fname);
    if (module.fileName.empty() || !std::filesystem::exists(module.fileName))
      module.fileName = canonical("/proc/self/exe");
  }
  return platform::moduleTable().insert(std::move(module));
}

PLATFORM_API void PlatformUnregisterModule(HINSTANCE module) {
  std::lock_guard lock(platform::moduleMutex());
  platform::forgetModuleResources(module);
  platform::moduleTable().erase(module);
}

PLATFORM_API HINSTANCE LoadLibrary(LPCSTR moduleName) {
  if (!moduleName || !*moduleName) return 2;
  std::lock_guard lock(platform::moduleMutex());
  std::string key = mapKey(moduleName);
  std::string path = mappedPath(key);
  HINSTANCE loaded = path.empty() ? findByName(withoutExtension(key)) : findByFile(path);
  if (loaded) {
    Module* module = platform::moduleTable().find(loaded);
    if (!module->library) {
      module->library = dlopen(module->fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
      module->opened = module->library != nullptr;
    }
    module->usage += 1;
    return loaded;
  }
  return path.empty() ? HINSTANCE(2) : openModule(key, path);
}

PLATFORM_API void FreeLibrary(HINSTANCE handle) {
  void* toClose = nullptr;
  {
    std::lock_guard lock(platform::moduleMutex());
    Module* module = platform::moduleTable().find(handle);
    if (!module || module->usage == 0) return;
    if (--module->usage > 0) return;
    if (module->opened) toClose = module->library;
    module->library = nullptr;
    module->opened = false;
    if (!module->resources) platform::moduleTable().erase(handle);
  }
  // Closing may run the module's own unregistration, which takes the lock.
  if (toClose) dlclose(toClose);
}

PLATFORM_API FARPROC GetProcAddress(HINSTANCE handle, LPCSTR entryName) {
  if (!entryName || IS_INTRESOURCE(entryName)) return nullptr;
  std::lock_guard lock(platform::moduleMutex());
  Module* module = platform::moduleTable().find(handle);
  if (!module) return nullptr;
  if (!module->library) {
    // A module linked at start-up: find its already-loaded image.
    module->library = module->fileName == canonical("/proc/self/exe")
                          ? dlopen(nullptr, RTLD_NOW)
                          : dlopen(module->fileName.c_str(), RTLD_NOW | RTLD_NOLOAD);
    module->opened = module->library != nullptr;
  }
  if (!module->library) return nullptr;
  void* entry = dlsym(module->library, entryName);
  // Exported names are kept in upper case, so "qmbDlg" finds QMBDLG.
  if (!entry) entry = dlsym(module->library, upper(entryName).c_str());
  FARPROC proc = nullptr;
  static_assert(sizeof proc == sizeof entry);
  std::memcpy(&proc, &entry, sizeof proc);
  return proc;
}

PLATFORM_API HMODULE GetModuleHandle(LPCSTR moduleName) {
  if (!moduleName) return 0;
  std::lock_guard lock(platform::moduleMutex());
  return findByName(withoutExtension(mapKey(moduleName)));
}

PLATFORM_API int GetModuleFileName(HINSTANCE handle, LPSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  std::lock_guard lock(platform::moduleMutex());
  Module* module = platform::moduleTable().find(handle);
  if (!module) {
    buffer[0] = '\0';
    return 0;
  }
  // Files are named the DOS way; C: stands for the host root.
  std::string dos = dosFileName(module->fileName);
  int length = int(std::min(dos.size(), size_t(capacity - 1)));
  std::memcpy(buffer, dos.data(), size_t(length));
  buffer[length] = '\0';
  return length;
}

PLATFORM_API int GetModuleUsage(HINSTANCE handle) {
  std::lock_guard lock(platform::moduleMutex());
  Module* module = platform::moduleTable().find(handle);
  return module ? std::max(module->usage, 1) : 0;
}

PLATFORM_API UINT SetErrorMode(UINT mode) {
  static UINT current = 0;
  UINT previous = current;
  current = mode;
  return previous;
}
