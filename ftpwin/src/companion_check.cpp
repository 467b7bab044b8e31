// The companion file's version check: found as a loaded module, as given,
// in the Windows folder or beside the program, with ".DLL" and then ".FON"
// tried for a name without an extension.
#include "companion_check.h"

#include <filekit.h>
#include <platform/kernel.h>

#include <platform/version.h>

#include <string>
#include <vector>

#include "../resources.h"
#include "messages.h"
#include "startup_paths.h"

namespace ftpwin {

namespace {

constexpr char kFixedInfo[] = "\\";
constexpr int kFolderSize = 144;

std::vector<std::string> namesToTry(const std::string& name) {
  std::vector<std::string> names{name};
  if (name.find('.') == std::string::npos) {
    names.push_back(name + ".DLL");
    names.push_back(name + ".FON");
  }
  return names;
}

std::string windowsFolder() {
  char folder[kFolderSize] = "";
  GetWindowsDirectory(folder, sizeof folder);
  return folder;
}

// The file as version calls name it, or empty when it is nowhere.
std::string findCompanion(const std::string& name) {
  for (const std::string& candidate : namesToTry(name)) {
    if (HMODULE module = GetModuleHandle(candidate.c_str())) {
      char file[kFolderSize] = "";
      GetModuleFileName(module, file, sizeof file);
      return file;
    }
    // As given, the version calls also know module names of the platform's
    // module map.
    DWORD ignored = 0;
    if (QFILEEXISTS(candidate.c_str()) || GetFileVersionInfoSize(candidate.c_str(), &ignored)) return candidate;
    for (const std::string& folder : {windowsFolder(), programDirectory()}) {
      const std::string path = folder + "\\" + candidate;
      if (QFILEEXISTS(path.c_str())) return path;
    }
  }
  return "";
}

enum class Version { found, missing, noMemory };

Version fileVersion(const std::string& file, unsigned& major, unsigned& minor) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSize(file.c_str(), &ignored);
  if (size == 0) return Version::missing;
  HGLOBAL block = GlobalAlloc(GHND, size);
  void* data = block ? GlobalLock(block) : nullptr;
  if (!data) {
    if (block) GlobalFree(block);
    return Version::noMemory;
  }
  void* value = nullptr;
  UINT length = 0;
  Version result = Version::missing;
  if (GetFileVersionInfo(file.c_str(), 0, size, data) && VerQueryValue(data, kFixedInfo, &value, &length) &&
      length >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    major = HIWORD(fixed->dwFileVersionMS);
    minor = LOWORD(fixed->dwFileVersionMS);
    result = Version::found;
  }
  GlobalUnlock(block);
  GlobalFree(block);
  return result;
}

}  // namespace

bool checkCompanionFont() {
  const std::string file = findCompanion(kCompanionFont);
  if (file.empty()) {
    showMessage(MB_ICONEXCLAMATION, IDS_FILE_NOT_FOUND, kCompanionFont);
    return false;
  }
  unsigned major = 0, minor = 0;
  switch (fileVersion(file, major, minor)) {
    case Version::noMemory: showMessage(MB_ICONEXCLAMATION, IDS_NO_VERSION_MEMORY); return true;
    case Version::missing:
      showMessage(MB_ICONEXCLAMATION, IDS_VERSION_MISSING, kCompanionFont, DWORD(kCompanionMinimumMajor),
                  DWORD(kCompanionMinimumMinor));
      return false;
    case Version::found: break;
  }
  if (major < kCompanionMinimumMajor || (major == kCompanionMinimumMajor && minor < kCompanionMinimumMinor)) {
    showMessage(MB_ICONEXCLAMATION, IDS_VERSION_TOO_OLD, kCompanionFont, DWORD(major), DWORD(minor),
                DWORD(kCompanionMinimumMajor), DWORD(kCompanionMinimumMinor));
    return false;
  }
  return true;
}

}  // namespace ftpwin
