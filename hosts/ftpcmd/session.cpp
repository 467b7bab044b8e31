#include "session.h"

#include <platform/jsb.h>
#include <platform/kernel.h>
#include <platform/user.h>
#include <platform/winsock.h>

#include <cstdio>
#include <cstring>

#include "interrupt.h"
#include "progress_line.h"
#include "terminal.h"

namespace {

CommandSession* gSession = nullptr;
FTPHANDLE gHandle = 0;
ProgressLine* gProgress = nullptr;

// While a command runs the window's timer hands Ctrl-C to the engine and
// redraws the progress line; the engine dispatches it from its own loop.
constexpr UINT kTickTimer = 1;
constexpr UINT kTickMs = 250;

// Output lines, commands and replies to standard output; error lines and
// the server's errors to standard error. Any of them may carry a server's
// text (a reply, a file name), so none reaches the terminal raw.
void writeNotice(HWND, WORD code, WORD, void* data) {
  if (!data) return;
  const char* text = static_cast<const char*>(data);
  switch (code) {
    case FTPN_OUTPUT:
    case FTPN_COMMAND_ECHO:
    case FTPN_SERVER_REPLY:
      if (gProgress) gProgress->clear();
      std::printf("%s\n", shownOnTerminal(text).c_str());
      std::fflush(stdout);
      break;
    case FTPN_ERROR_LINE:
    case FTPN_SERVER_ERROR:
      if (gProgress) gProgress->clear();
      std::fflush(stdout);
      std::fprintf(stderr, "%s\n", shownOnTerminal(text).c_str());
      break;
    default: break;
  }
}

LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == FTPMSG_LOOKUP_DONE && gHandle) {
    WORD error = WSAGETASYNCERROR(lParam);
    FTPSETVALUE(gHandle, nullptr, FTPSV_LOOKUP_DONE, error ? WORD(error - FTPERR_WINSOCK_BIAS) : 0);
    return 0;
  }
  if (message == WM_TIMER && wParam == kTickTimer && gSession) {
    gSession->tick();
    return 0;
  }
  // The command language asks its command window how wide it is.
  if (message == FTPCWND_GET_WIDTH) return terminalColumns();
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

bool CommandSession::loadStack(const std::string& stack) {
  stack_ = stack;
  if (stack == "dos") {
    // The DOS-resident stack is no module: the engine finds it itself.
    handle_ = FTPGETHANDLE(FTPSTACK_DOS, 0, 0, 0, "", "");
  } else if (stack == "jsb") {
    module_ = LoadLibrary("JSBSOCK.DLL");
    if (module_ < 32) return false;
    reinterpret_cast<JSB_INITSOCKETLIBRARY>(GetProcAddress(module_, "INITSOCKETLIBRARY"))();
    handle_ = FTPGETHANDLE(FTPSTACK_JSB, 0x0201, module_, 0, "tcp", "JSBSOCK.DLL");
  } else {
    module_ = LoadLibrary("WINSOCK.DLL");
    if (module_ < 32) return false;
    WSADATA data{};
    reinterpret_cast<WSA_WSASTARTUP>(GetProcAddress(module_, "WSAStartup"))(MAKEWORD(1, 1), &data);
    handle_ = FTPGETHANDLE(FTPSTACK_WINSOCK, 0x0101, module_, 0, data.szDescription, "WINSOCK.DLL");
  }
  return handle_ != 0;
}

bool CommandSession::open(const Options& options) {
  gSession = this;
  WNDCLASS wc{};
  wc.lpfnWndProc = windowProc;
  wc.lpszClassName = "ftpcmdwindow";
  RegisterClass(&wc);
  window_ = CreateWindow("ftpcmdwindow", "ftpcmd", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
  if (!loadStack(options.stack)) {
    std::fprintf(stderr, "ftpcmd: cannot create a session over the %s socket module\n", options.stack.c_str());
    return false;
  }
  gHandle = handle_;
  if (short error = FTPCOMINITIALIZE(handle_)) {
    char text[160];
    FTPGETERRORSTRING(0, error, text, sizeof text);
    std::fprintf(stderr, "ftpcmd: the network stack did not start (error %d): %s\n", error, text);
    return false;
  }
  settings_.size = FTPSETTINGS_SIZE;
  const char* file = options.settingsFile.empty() ? nullptr : options.settingsFile.c_str();
  WORD flags = FTPCONFIG_QUIET | (file ? 0 : FTPCONFIG_DEFAULTS_ONLY);
  if (FTPREADCONFIG(handle_, &settings_, file, flags, 0) != 0) {
    std::fprintf(stderr, "ftpcmd: cannot read the settings file %s\n", options.settingsFile.c_str());
    return false;
  }
  if (!file) FTPREADCONFIGGLOBAL(handle_, &settings_, FTPCONFIG_QUIET, 0, 0x1F, -1);
  FTPREMEMBERSETTINGS(handle_, &settings_);
  notify_.window = window_;
  // The same window answers as the command window.
  notify_.commandWindow = window_;
  notify_.callback = writeNotice;
  return true;
}

std::string CommandSession::configuredServer() const {
  const char* text = settings_.texts[FTPS_SERVERNAME];
  return std::string(text, strnlen(text, sizeof settings_.texts[0]));
}

void CommandSession::tick() {
  if (takeCancelRequest()) XFRCANCELCALLBACK(handle_);
  if (gProgress) gProgress->update(handle_, &settings_);
}

short CommandSession::run(const std::string& line) {
  ProgressLine progress(progress_);
  gProgress = &progress;
  setCommandRunning(true);
  SetTimer(window_, kTickTimer, kTickMs, nullptr);
  short result = FTPDOCOMMAND(handle_, &settings_, 0, line.c_str(), &notify_);
  KillTimer(window_, kTickTimer);
  setCommandRunning(false);
  progress.clear();
  gProgress = nullptr;
  return result;
}

CommandSession::~CommandSession() {
  if (handle_) {
    if (settings_.connected) FTPDISCONNECT(handle_, &settings_, &notify_);
    FTPCLOSEHANDLE(handle_);
  }
  if (module_ >= 32) {
    if (stack_ == "jsb") reinterpret_cast<JSB_DEINITSOCKETLIBRARY>(GetProcAddress(module_, "DEINITSOCKETLIBRARY"))();
    else reinterpret_cast<WSA_WSACLEANUP>(GetProcAddress(module_, "WSACleanup"))();
    FreeLibrary(module_);
  }
  if (window_) DestroyWindow(window_);
  gHandle = 0;
  gSession = nullptr;
}
