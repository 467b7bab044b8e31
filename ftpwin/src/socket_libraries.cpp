// Windows Sockets and JSB binding with the version rules of each.
#include "socket_libraries.h"

#include <platform/jsb.h>
#include <platform/kernel.h>
#include <platform/winsock.h>

#include <cctype>
#include <cstring>
#include <string>

#include "../resources.h"
#include "messages.h"
#include "program_state.h"
#include "text_copy.h"

namespace ftpwin {
namespace {

// LoadLibrary answers an error below this value instead of a module.
constexpr UINT kFirstModuleHandle = 32;
// The JSB module's version text and its buffer, terminator included.
constexpr UINT kJsbVersionString = JSB_VERSION_STRING;
constexpr int kJsbVersionSize = 11;

constexpr char kVslFile[] = "vsl.ini";

bool older(unsigned major, unsigned minor, unsigned wantedMajor, unsigned wantedMinor) {
  return major < wantedMajor || (major == wantedMajor && minor < wantedMinor);
}

// Without file-error boxes: a missing library is this program's to report.
HINSTANCE loadQuietly(const char* name) {
  const UINT previous = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  HINSTANCE module = LoadLibrary(name);
  SetErrorMode(previous);
  return module;
}

// The description starts at "FTP" when the library names it there, and
// keeps at most 59 characters.
constexpr size_t kDescriptionKept = 59;
void keepDescription(const char* description) {
  const char* from = std::strstr(description, "FTP");
  copyCut(program().stackDescription, kDescriptionKept + 1, from ? from : description);
}

template <typename Proc>
Proc entryOf(HINSTANCE module, const char* name) {
  return reinterpret_cast<Proc>(GetProcAddress(module, name));
}

void showTooOld(const char* name, unsigned major, unsigned minor, unsigned wantedMajor, unsigned wantedMinor) {
  showMessage(MB_ICONEXCLAMATION, IDS_VERSION_TOO_OLD, name, DWORD(major), DWORD(minor), DWORD(wantedMajor),
              DWORD(wantedMinor));
}

struct JsbNames {
  char transport[kTransportNameSize] = "";
  char description[kStackDescriptionSize] = "";
  char module[kLibraryNameSize] = "";
};

// vsl.ini: the default transport, its description, and the module that
// carries it.
JsbNames readVslNames() {
  JsbNames names;
  GetPrivateProfileString("vsl-default", "transport", "", names.transport, sizeof names.transport, kVslFile);
  GetPrivateProfileString("vsl-transports", names.transport, "", names.description, sizeof names.description, kVslFile);
  const std::string section = std::string(names.transport) + "-transport";
  GetPrivateProfileString(section.c_str(), "dllmodule", "", names.module, sizeof names.module, kVslFile);
  return names;
}

}  // namespace

bool parseJsbVersion(const char* text, unsigned& major, unsigned& minor) {
  major = minor = 0;
  const char* at = text;
  while (std::isdigit(static_cast<unsigned char>(*at))) major = major * 10 + unsigned(*at++ - '0');
  if (at == text || *at != '.') return false;
  const char* digits = ++at;
  while (std::isdigit(static_cast<unsigned char>(*at))) minor = minor * 10 + unsigned(*at++ - '0');
  return at != digits && *at == '.';
}

Binding bindWinsock(bool onlyChoice) {
  ProgramState& state = program();
  HINSTANCE module = loadQuietly(kWinsockLibrary);
  if (module < kFirstModuleHandle) {
    if (!onlyChoice) return Binding::failedQuietly;
    showMessage(MB_ICONEXCLAMATION, IDS_WINSOCK_NOT_LOADED, kWinsockLibrary, DWORD(module));
    return Binding::failedHard;
  }
  auto startup = entryOf<WSA_WSASTARTUP>(module, "WSAStartup");
  auto cleanup = entryOf<WSA_WSACLEANUP>(module, "WSACleanup");
  WSADATA data{};
  const int started = startup && cleanup ? startup(kWinsockRequestedVersion, &data) : -1;
  if (started != 0) {
    if (started > 0) state.socketStartError = WORD(started);
    FreeLibrary(module);
    return Binding::failedQuietly;
  }
  const unsigned major = LOBYTE(data.wVersion), minor = HIBYTE(data.wVersion);
  if (older(major, minor, kWinsockMinimumMajor, kWinsockMinimumMinor)) {
    showTooOld(kWinsockLibrary, major, minor, kWinsockMinimumMajor, kWinsockMinimumMinor);
    cleanup();
    FreeLibrary(module);
    return Binding::failedHard;
  }
  state.libraryModule = module;
  state.libraryVersion = WORD(major * 256 + minor);
  state.wsaStartup = startup;
  state.wsaCleanup = cleanup;
  keepDescription(data.szDescription);
  copyCut(state.libraryName, kLibraryNameSize, kWinsockLibrary);
  return Binding::bound;
}

Binding bindJsb(bool onlyChoice) {
  ProgramState& state = program();
  const JsbNames names = readVslNames();
  copyCut(state.transportName, kTransportNameSize, names.transport);
  copyCut(state.stackDescription, kStackDescriptionSize, names.description);
  copyCut(state.libraryName, kLibraryNameSize, names.module);
  HINSTANCE module = names.module[0] ? loadQuietly(names.module) : HINSTANCE(2);
  if (module < kFirstModuleHandle) {
    if (!onlyChoice) return Binding::failedQuietly;
    showMessage(MB_ICONEXCLAMATION, IDS_JSB_NOT_LOADED, names.module, DWORD(module));
    return Binding::failedHard;
  }
  char text[kJsbVersionSize] = "";
  LoadString(module, kJsbVersionString, text, sizeof text);
  unsigned major = 0, minor = 0;
  if (!parseJsbVersion(text, major, minor)) {
    showMessage(MB_ICONEXCLAMATION, IDS_VERSION_MISSING, names.module, DWORD(kJsbMinimumMajor),
                DWORD(kJsbMinimumMinor));
    FreeLibrary(module);
    return Binding::failedHard;
  }
  if (older(major, minor, kJsbMinimumMajor, kJsbMinimumMinor)) {
    showTooOld(names.module, major, minor, kJsbMinimumMajor, kJsbMinimumMinor);
    FreeLibrary(module);
    return Binding::failedHard;
  }
  state.libraryModule = module;
  state.libraryVersion = WORD(major * 256 + minor);
  state.initSocketLibrary = entryOf<InitSocketLibraryProc>(module, "INITSOCKETLIBRARY");
  state.deinitSocketLibrary = entryOf<DeinitSocketLibraryProc>(module, "DEINITSOCKETLIBRARY");
  return Binding::bound;
}

}  // namespace ftpwin
