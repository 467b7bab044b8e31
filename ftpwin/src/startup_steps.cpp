// Start-up's steps: the initialisation file's keys, the picture, the
// companion file, the transport and the engine; then the session and the
// start-up settings.
#include "startup_steps.h"

#include <filekit.h>
#include <ftpcore.h>
#include <ftpwin.h>

#include <cctype>
#include <cstring>
#include <string>

#include "../resources.h"
#include "command_line.h"
#include "companion_check.h"
#include "init_file.h"
#include "messages.h"
#include "program_state.h"
#include "socket_libraries.h"
#include "startup_paths.h"
#include "startup_picture.h"
#include "text_copy.h"
#include "three_d_controls.h"

namespace ftpwin {
namespace {

// FTPGETERRORSTRING fills this much.
constexpr WORD kErrorTextSize = 80;
constexpr char kDefaultSettingsFile[] = "settings.qfw";
constexpr char kEngineLibrary[] = "FTPCORE.DLL";
// A JSB library's start result n (negative) has message kJsbErrorBase + n.
constexpr short kJsbMissingEntry = -3;

// The window's own defaults for a settings file that leaves them out.
constexpr WORD kDefaultWindowWidth = 640, kDefaultWindowHeight = 350;
constexpr WORD kDefaultSplitPosition = 70, kSplitPositionLimit = 100;
constexpr WORD kDefaultTransferMethod = 'A', kDefaultDisposition = 'D';

struct Transports {
  bool dos = false, winsock = false, jsb = false;
  bool only(bool kind) const { return kind && int(dos) + int(winsock) + int(jsb) == 1; }
};

// Step 5: the "Socket" key; a value that names no transport is reported
// and all three are tried.
Transports chooseTransports() {
  const std::string socket = readInitValue("Socket", "");
  const bool windowsNt = program().windowsNt;
  if (sameWord(socket, "none") && !windowsNt) return {true, false, false};
  if (sameWord(socket, "WINSOCK")) return {false, true, false};
  if (sameWord(socket, "JSB")) return {false, false, true};
  if (!socket.empty()) showMessage(MB_ICONEXCLAMATION, IDS_INVALID_ENTRY, ("socket=" + socket).c_str(), kInitFile);
  return {true, true, true};
}

void readConnectKeys() {
  const std::string async = readInitValue("AsynchConnect", "");
  program().asyncConnectMode = sameWord(async, "YES")  ? FTPOPTION_ASYNC
                               : sameWord(async, "NO") ? FTPOPTION_ASYNC_OFF
                                                       : 0;
  program().delayComInit = sameWord(readInitValue("DelayComInit", ""), "YES");
}

struct Attempts {
  short dosError = 0;
  short jsbError = 0;
};

// Steps 7 to 9; Binding::bound when a transport was found.
Binding tryTransports(const Transports& allowed, Attempts& attempts) {
  ProgramState& state = program();
  if (allowed.dos && !state.windowsNt) {
    attempts.dosError = FTPCOMINSTALLED(state.stackDescription, kStackDescriptionSize - 1);
    if (attempts.dosError == 0) {
      state.stackKind = FTPSTACK_DOS;
      return Binding::bound;
    }
  }
  if (allowed.winsock) {
    const Binding winsock = bindWinsock(allowed.only(allowed.winsock));
    if (winsock == Binding::bound) {
      state.stackKind = FTPSTACK_WINSOCK;
      return winsock;
    }
    if (winsock == Binding::failedHard) return winsock;
    state.delayComInit = false;
  }
  if (allowed.jsb) {
    const Binding jsb = bindJsb(allowed.only(allowed.jsb));
    if (jsb == Binding::failedHard) return jsb;
    if (jsb == Binding::bound) {
      attempts.jsbError = state.initSocketLibrary ? short(state.initSocketLibrary()) : kJsbMissingEntry;
      if (attempts.jsbError == 0) {
        state.stackKind = FTPSTACK_JSB;
        return jsb;
      }
      // A library that would not start is not kept.
      FreeLibrary(state.libraryModule);
      state.libraryModule = 0;
      state.deinitSocketLibrary = nullptr;
    }
    state.delayComInit = false;
  }
  return Binding::failedQuietly;
}

// Step 11: one message for the transport that was asked for, then the end.
void reportNoTransport(const Transports& allowed, const Attempts& attempts) {
  const ProgramState& state = program();
  if (allowed.only(allowed.dos)) {
    char text[kErrorTextSize] = "";
    if (attempts.dosError) FTPGETERRORSTRING(0, attempts.dosError, text, sizeof text);
    showText(MB_ICONHAND, text);
  } else if (allowed.only(allowed.winsock)) {
    if (state.socketStartError)
      showCodeMessage(MB_ICONHAND, state.socketStartError, state.socketStartError, kWinsockLibrary);
    else showMessage(MB_ICONHAND, IDS_WINSOCK_NOT_FOUND, kWinsockLibrary);
  } else if (allowed.only(allowed.jsb)) {
    if (attempts.jsbError < 0)
      showCodeMessage(MB_ICONHAND, UINT(IDS_JSB_ERROR_BASE + attempts.jsbError), attempts.jsbError, state.libraryName);
    else showMessage(MB_ICONHAND, IDS_JSB_NOT_FOUND, state.libraryName);
  } else {
    showMessage(MB_ICONHAND, IDS_NO_NETWORK);
  }
}

int giveUp() {
  releaseEarly();
  return FTPWIN_EXIT_FAILED;
}

// The current directory, cut and lower-cased.
void takeWorkingDirectory(MainWindowRecord& record) {
  char path[QFILE_PATH_BUFFER] = "";
  QFILEGETPATH(path);
  copyCut(record.workingDirectory, sizeof record.workingDirectory, path);
  for (char* c = record.workingDirectory; *c; ++c) *c = char(std::tolower(static_cast<unsigned char>(*c)));
}

std::string inWorkingDirectory(const MainWindowRecord& record, const std::string& name) {
  std::string path = record.workingDirectory;
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + name;
}

bool hasDirectoryPart(const std::string& name) {
  char directory[QFILE_NAME_MAX] = "";
  if (name.size() >= QFILE_NAME_MAX) return true;  // too long to be a bare name; the read reports it
  return QFILEEXTRACTPATH(name.c_str(), directory) && directory[0] != '\0';
}

// Step 18: the file the command line names, else settings.qfw when it
// exists, else untitled. TRUE when the read must be quiet.
bool chooseSettingsFile(MainWindowRecord& record, LPCSTR commandLine) {
  const std::vector<std::string> arguments = splitCommandLine(commandLine);
  if (!arguments.empty()) {
    const std::string& name = arguments.front();
    copyCut(record.settingsFile, sizeof record.settingsFile,
            hasDirectoryPart(name) ? name : inWorkingDirectory(record, name));
    return false;
  }
  const std::string fallback = inWorkingDirectory(record, kDefaultSettingsFile);
  copyCut(record.settingsFile, sizeof record.settingsFile, QFILEEXISTS(fallback.c_str()) ? fallback : "");
  return true;
}

// The record is packed: its numbers are reached by index, never by pointer.
void putWindowDefaults(FTPSETTINGS& settings) {
  if (!settings.numbers[FTPNUM_WINDOW_WIDTH]) settings.numbers[FTPNUM_WINDOW_WIDTH] = kDefaultWindowWidth;
  if (!settings.numbers[FTPNUM_WINDOW_HEIGHT]) settings.numbers[FTPNUM_WINDOW_HEIGHT] = kDefaultWindowHeight;
  const WORD split = settings.numbers[FTPNUM_WINDOW_SPLIT_POSITION];
  if (!split || split >= kSplitPositionLimit) settings.numbers[FTPNUM_WINDOW_SPLIT_POSITION] = kDefaultSplitPosition;
  if (!settings.enums[FTPE_TRANSFER_METHOD]) settings.enums[FTPE_TRANSFER_METHOD] = kDefaultTransferMethod;
  if (!settings.enums[FTPE_TRANSFER_DISPOSITION]) settings.enums[FTPE_TRANSFER_DISPOSITION] = kDefaultDisposition;
}

}  // namespace

int chooseTransport(int showMode) {
  ProgramState& state = program();
  loadThreeDControls(sameWord(readInitValue("3D", "YES"), "YES"));
  if (sameWord(readInitValue("UseSystemFont", "NO"), "YES")) state.systemFontInLists = state.systemFontInDialogs = true;
  state.windowsNt = runningOnWindowsNt();
  if (state.firstInstance && sameWord(readInitValue("Mountain", "YES"), "YES")) showStartupPicture(showMode);
  if (!checkCompanionFont()) return giveUp();
  const Transports allowed = chooseTransports();
  readConnectKeys();
  Attempts attempts;
  const Binding found = tryTransports(allowed, attempts);
  if (found == Binding::failedHard) return giveUp();
  if (found != Binding::bound) {
    if (!state.delayComInit) {
      reportNoTransport(allowed, attempts);
      return giveUp();
    }
    state.stackKind = FTPSTACK_DOS;  // on without a transport; the stack is not initialised
  }
  if (FTPGETVERSION() != FTPCORE_VERSION) {
    showMessage(MB_ICONHAND, IDS_ENGINE_VERSION, kEngineLibrary, "4", "00");
    return giveUp();
  }
  return kStartupGoesOn;
}

bool openSession(MainWindowRecord& record) {
  ProgramState& state = program();
  const char* description = state.stackKind == FTPSTACK_WINSOCK ? state.stackDescription : state.transportName;
  record.session = FTPGETHANDLE(state.stackKind, state.libraryVersion, state.libraryModule, state.asyncConnectMode,
                                description, state.libraryName);
  if (!record.session) return false;
  if (state.delayComInit) return true;
  const short initialised = FTPCOMINITIALIZE(record.session);
  if (initialised == 0) return true;
  char text[kErrorTextSize] = "";
  FTPGETERRORSTRING(record.session, initialised, text, sizeof text);
  showText(MB_ICONHAND, text);
  return false;
}

bool loadStartupSettings(MainWindowRecord& record, LPCSTR commandLine, int showMode) {
  std::memset(&record.settings, 0, sizeof record.settings);
  record.settings.size = FTPSETTINGS_SIZE;
  record.showMode = showMode;
  takeWorkingDirectory(record);
  const bool quiet = chooseSettingsFile(record, commandLine);
  record.loadingSettings = true;
  const short read = FTPREADCONFIG(record.session, &record.settings, record.settingsFile, quiet ? FTPCONFIG_QUIET : 0,
                                   record.notify.window);
  FTPREADCONFIGGLOBAL(record.session, &record.settings, 0, record.notify.window,
                      FTPCONFIG_TEXTS | FTPCONFIG_STATUS | FTPCONFIG_BOOLEANS | FTPCONFIG_NUMBERS |
                          FTPCONFIG_ENUMERATIONS,
                      -1);
  record.loadingSettings = false;
  if (read != 0 && read != FTPCONFIG_NOT_READ) return false;
  putWindowDefaults(record.settings);
  freeSelectionTexts(record);
  return true;
}

}  // namespace ftpwin
