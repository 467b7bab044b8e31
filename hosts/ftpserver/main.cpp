// ftpserver: serves FTP clients with the engine's server, from the drives
// given on the command line.
#include <ftpcore.h>
#include <platform/display.h>
#include <platform/dos.h>
#include <platform/kernel.h>
#include <platform/user.h>
#include <platform/winsock.h>
#include <uikit.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include <ondrel_version.h>

#include "log_file.h"
#include "options.h"
#include "run_settings.h"
#include "server_loop.h"
#include "status_view.h"

namespace {

int gSignalPipe[2] = {-1, -1};

// The handler only passes the signal's number down the pipe; the loop
// decides what it means.
void onSignal(int number) {
  char byte = char(number);
  (void)!write(gSignalPipe[1], &byte, 1);
}

void onSignalReadable(int fd, UINT, void*) {
  char bytes[16];
  ssize_t got = read(fd, bytes, sizeof bytes);
  for (ssize_t i = 0; i < got; ++i) {
    if (bytes[i] == SIGHUP) {
      if (LogFile* log = currentLoop().log) log->reopen();
    } else {
      currentLoop().quit = true;
    }
  }
}

void watchSignals() {
  if (pipe(gSignalPipe) != 0) return;
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  PlatformAddWatch(gSignalPipe[0], PLATFORM_WATCH_READ, onSignalReadable, nullptr);
}

// The platform home and the served drives (C: current, at its root).
void prepare(const Options& options) {
  if (!options.home.empty()) setenv("ONDREL_HOME", options.home.c_str(), 1);
  PlatformReloadHome();
  PlatformDosReset();
  for (const auto& [letter, root] : options.drives) {
    const BYTE drive = BYTE(letter - 'A');
    if (PlatformDosMapDrive(drive, root.c_str()) && !options.shortNames) PlatformDosSetLongNames(drive, TRUE);
  }
  if (!options.drives.empty()) {
    DosSetDrive(BYTE(options.drives.front().first - 'A'));
    DosChangeDir("\\");
  }
}

// Without a screen nobody would answer the engine's boxes: each goes to the
// log as "caption: text" and takes its default button.
void logBox(HWND box, void* context) {
  char caption[128] = "", text[1100] = "";
  PlatformWindowText(box, caption, sizeof caption);
  PlatformWindowText(GetDlgItem(box, QMB_TEXT_ID), text, sizeof text);
  static_cast<LogFile*>(context)->write((std::string(caption) + ": " + text).c_str());
  const LRESULT answer = SendMessage(box, DM_GETDEFID, 0, 0);
  HWND button = HIWORD(answer) == DC_HASDEFID ? GetDlgItem(box, LOWORD(answer)) : 0;
  if (!button) button = GetDlgItem(box, IDOK);
  PlatformClick(button ? button : GetDlgItem(box, IDCANCEL));
}

HWND createMessageWindow() {
  WNDCLASS wc{};
  wc.lpfnWndProc = serverWindowProc;
  wc.lpszClassName = "ftpserverwindow";
  RegisterClass(&wc);
  return CreateWindow("ftpserverwindow", "ftpserver", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  switch (parseOptions(argc, argv, &options)) {
    case ParseOutcome::bad: return 2;
    case ParseOutcome::help: printUsage(stdout); return 0;
    case ParseOutcome::version: std::printf("ftpserver, Ondrel FTP suite %s\n", ONDREL_SUITE_VERSION); return 0;
    case ParseOutcome::run: break;
  }
  prepare(options);
  LogFile log;
  log.configure();
  if (usersWhoCanLogIn() == 0)
    std::fprintf(stderr,
                 "ftpserver: warning: no user can log in: %s/QFTPUSER.INI names no user with a password or "
                 "ANONYMOUS=1 (see docs/server.md)\n",
                 PlatformWindowsDirectory());
  if (std::strcmp(PlatformDisplayName(), "headless") == 0) PlatformSetDialogResponder(logBox, &log);
  HINSTANCE winsock = LoadLibrary("WINSOCK.DLL");
  if (winsock < 32) {
    std::fprintf(stderr, "ftpserver: cannot load WINSOCK.DLL\n");
    return 1;
  }
  WSADATA data{};
  reinterpret_cast<WSA_WSASTARTUP>(GetProcAddress(winsock, "WSAStartup"))(MAKEWORD(1, 1), &data);
  FTPHANDLE listening = FTPGETHANDLE(FTPSTACK_WINSOCK, 0x0101, winsock, 0, data.szDescription, "WINSOCK.DLL");
  HWND window = createMessageWindow();
  ServerLoop& loop = currentLoop();
  loop.log = &log;
  loop.sink.window = window;
  loop.sink.callback = serverSink;
  watchSignals();
  short error = 0;
  WORD socket = 0;
  RunSettings runOnly;
  if (!options.address.empty()) runOnly.set("LISTEN-ADDRESS", options.address);
  if (!options.port.empty()) runOnly.set("LISTEN-PORT", options.port);
  if (!options.passiveAddress.empty()) runOnly.set("PASSIVE-ADDRESS", options.passiveAddress);
  if (!options.passivePorts.empty()) runOnly.set("PASSIVE-PORTS", options.passivePorts);
  loop.server = listening ? FTPSERVERSTART(listening, window, &loop.sink, &error, &socket) : 0;
  // The engine has read the address and port; the files keep their own.
  std::string address = options.address, port = options.port;
  if (address.empty()) {
    char configured[64] = "";
    SERVERPROFILEGETSTRING("FTP Server Global Data", "LISTEN-ADDRESS", "0.0.0.0", configured, sizeof configured);
    address = configured;
  }
  if (port.empty())
    port = std::to_string(GetPrivateProfileInt("FTP Server Global Data", "LISTEN-PORT", 21, "QNAPPS.INI"));
  runOnly.restore();
  int status = 0;
  if (!loop.server) {
    std::fprintf(stderr, "ftpserver: cannot start the server (error %d)\n", error);
    status = 1;
  } else {
    // An IPv6 address is bracketed, as in a URL, so that its port stands apart.
    bool v6 = address.find(':') != std::string::npos;
    std::printf("listening on %s%s%s:%s\n", v6 ? "[" : "", address.c_str(), v6 ? "]" : "", port.c_str());
    std::fflush(stdout);
    StatusView view(loop, options.screenshotDir);
    runServerLoop(loop);
    FTPSERVERSTOP(loop.server, &loop.sink);
  }
  if (listening) FTPCLOSEHANDLE(listening);
  reinterpret_cast<WSA_WSACLEANUP>(GetProcAddress(winsock, "WSACleanup"))();
  FreeLibrary(winsock);
  DestroyWindow(window);
  log.close();
  return status;
}
