// Writes pictures of the command window, drawn by the headless display, so
// that a person can judge them:
//   ftpcore_cmdwnd_screens [folder]   (default: the current folder)
// It starts vsftpd on 127.0.0.1 (the copy the tests use), types "open" and
// "dir" into the window as a person would, lets its owner run each line and
// feeds the output back in, then saves
//   ftpcore_command_window.png            the session with its kind prefixes
//   ftpcore_command_window_selection.png  three lines selected with the mouse
#include <ftpcore.h>
#include <platform/display.h>
#include <platform/gdi.h>
#include <platform/winsock.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/vsftpd_server.h"
#include "test_home.h"

namespace {

constexpr int kCommandWindowId = 1104;
constexpr WORD kLastForwardedCode = 7;
constexpr WORD kLookupCompleted = 21;  // FTPSETVALUE: the lookup's result
constexpr int kLookupErrorBase = 7952;

struct Client {
  FTPHANDLE handle = 0;
  FTPSETTINGS settings{};
  FTPNOTIFY notify{};
  HWND dialog = 0;
  HWND commandWindow = 0;
};
Client gClient;

void forward(HWND, WORD code, WORD, void* data) {
  if (code >= FTPN_OUTPUT && code <= kLastForwardedCode)
    SendMessage(gClient.commandWindow, FTPCWND_ADD_LINE, code, LPARAM(data));
  else if (code == FTPN_FINISHED) SendMessage(gClient.commandWindow, FTPCWND_COMMAND_FINISHED, 0, 0);
}

LRESULT dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && wParam == kCommandWindowId && HIWORD(lParam) == FTPCWND_ENTERED) {
    char line[256] = "";
    SendMessage(gClient.commandWindow, FTPCWND_TAKE_LINE, sizeof line, LPARAM(line));
    FTPDOCOMMAND(gClient.handle, &gClient.settings, 1, line, &gClient.notify);
    return 0;
  }
  if (message == FTPMSG_LOOKUP_DONE) {
    WORD error = WSAGETASYNCERROR(lParam);
    FTPSETVALUE(gClient.handle, nullptr, kLookupCompleted, error ? WORD(error - kLookupErrorBase) : 0);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

void type(const std::string& line) {
  SetFocus(gClient.commandWindow);
  PlatformTypeText(line.c_str());
  PlatformPressKey(VK_RETURN, 0);
  PlatformPumpMessages(0);
}

bool openClient(HINSTANCE* module) {
  *module = LoadLibrary("WINSOCK.DLL");
  if (!*module) return false;
  WSADATA data{};
  reinterpret_cast<WSA_WSASTARTUP>(GetProcAddress(*module, "WSAStartup"))(MAKEWORD(1, 1), &data);
  gClient.handle = FTPGETHANDLE(FTPSTACK_WINSOCK, 0x0101, *module, 0, "Windows Sockets", "WINSOCK.DLL");
  if (!gClient.handle) return false;
  gClient.settings.size = FTPSETTINGS_SIZE;
  FTPREADCONFIG(gClient.handle, &gClient.settings, nullptr, FTPCONFIG_DEFAULTS_ONLY | FTPCONFIG_QUIET, 0);
  for (int on : {FTPB_DISPLAY_USER_COMMANDS, FTPB_DISPLAY_SERVER_TEXT, FTPB_DISPLAY_SERVER_ERROR})
    gClient.settings.booleans[on] = 1;
  return true;
}

void makeWindows() {
  WNDCLASS wc{};
  wc.lpfnWndProc = dialogProc;
  wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
  wc.lpszClassName = "cmdwndscreensdialog";
  RegisterClass(&wc);
  gClient.dialog = CreateWindow("cmdwndscreensdialog", "Ondrel FTP - Commands",
                                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 20, 20, 640, 440, 0, 0, 0,
                                nullptr);
  RECT client;
  GetClientRect(gClient.dialog, &client);
  gClient.commandWindow = CreateWindow(FTPCWND_CLASS, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, client.right,
                                       client.bottom, gClient.dialog, HMENU(kCommandWindowId), 0, nullptr);
  gClient.notify.window = gClient.dialog;
  gClient.notify.callback = forward;
  gClient.notify.commandWindow = gClient.commandWindow;
}

void selectThreeLines() {
  HDC dc = GetDC(gClient.commandWindow);
  SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
  TEXTMETRIC m{};
  GetTextMetrics(dc, &m);
  ReleaseDC(gClient.commandWindow, dc);
  int line = m.tmHeight + m.tmExternalLeading;
  PlatformMouseDown(gClient.commandWindow, 5 + 4 * m.tmAveCharWidth, 5 + 2 * line + 2, MK_LBUTTON);
  PlatformMouseMove(gClient.commandWindow, 5 + 12 * m.tmAveCharWidth, 5 + 4 * line + 2, MK_LBUTTON);
  PlatformMouseUp(gClient.commandWindow, 5 + 12 * m.tmAveCharWidth, 5 + 4 * line + 2, 0);
  PlatformPumpMessages(0);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  platform::testing::ScopedPlatformHome home;
  ftptest::VsftpdServer server;
  if (!server.running()) {
    std::fprintf(stderr, "vsftpd did not start (scripts/install-deps unpacks it into build/deps)\n");
    return 1;
  }
  for (const char* name : {"readme.txt", "release-notes.txt", "ondrel-suite.tar.gz"})
    std::ofstream(server.rootFile(name)) << "sample file " << name << "\n";
  std::filesystem::create_directories(server.rootFile("incoming"), error);
  HINSTANCE module = 0;
  if (!openClient(&module)) {
    std::fprintf(stderr, "no Windows Sockets session\n");
    return 1;
  }
  gClient.settings.numbers[FTPNUM_PORT_NUMBER] = server.port();
  makeWindows();
  type("open 127.0.0.1 anonymous guest@example.invalid");
  type("dir");
  type("cd /no-such-directory");
  type("pwd");
  const std::string plain = folder + "/ftpcore_command_window.png";
  const std::string selected = folder + "/ftpcore_command_window_selection.png";
  bool wrotePlain = PlatformSaveScreenshot(gClient.dialog, plain.c_str());
  selectThreeLines();
  bool wroteSelected = PlatformSaveScreenshot(gClient.dialog, selected.c_str());
  type("quit");
  DestroyWindow(gClient.dialog);
  FTPCLOSEHANDLE(gClient.handle);
  reinterpret_cast<WSA_WSACLEANUP>(GetProcAddress(module, "WSACleanup"))();
  FreeLibrary(module);
  std::printf("%s %s\n%s %s\n", plain.c_str(), wrotePlain ? "written" : "FAILED", selected.c_str(),
              wroteSelected ? "written" : "FAILED");
  return wrotePlain && wroteSelected ? 0 : 1;
}
