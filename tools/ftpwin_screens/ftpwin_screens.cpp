// Writes pictures of FTPWIN's main window, drawn by the headless display,
// so that a person can judge them:
//   ftpwin_screens [folder]   (default: the current folder)
// For each screen size (1024 x 768 and 800 x 600) it starts vsftpd on
// 127.0.0.1 with a few files, logs in as a person would and saves
//   ftpwin_WxH_before_login.png    the normal view with the login fields
//   ftpwin_WxH_logged_in.png       both panes filled
//   ftpwin_WxH_command_view.png    the command view after "dir"
//   ftpwin_WxH_split_view.png      the split view
//   ftpwin_WxH_menu_help.png       a menu item's help in the status line
//   ftpwin_WxH_transfer.png        the transfer status window during a get
//   ftpwin_WxH_file_information.png  the information box of one file
//   ftpwin_WxH_get_unfinished.png  the box after a get cancelled half-way
//   ftpwin_WxH_view_menu.png       the View menu opened by Alt+V
// With --interactive PORT it opens the main window for a server on
// 127.0.0.1 and PORT with the current folder as the client side and runs it
// until it is closed (with ONDREL_DISPLAY=sdl a person logs in and moves
// files).
#include <platform/display.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <platform/commdlg.h>

#include "main_window/main_window_ids.h"
#include "support/main_window_driver.h"
#include "test_home.h"
#include "transfer_peer.h"

namespace {

using namespace ftpwin;

struct Shots {
  std::vector<std::string> written, failed;
  void take(HWND window, const std::string& path) {
    PlatformPumpMessages(0);
    (PlatformSaveScreenshot(window, path.c_str()) ? written : failed).push_back(path);
  }
};

Shots gShots;
std::string gTransferShot;

void CALLBACK duringTransfer(HWND, UINT, UINT id, DWORD) {
  KillTimer(0, id);
  gShots.take(0, gTransferShot);
}

ftpwintest::MainWindowDriver* gCancelling = nullptr;
void CALLBACK cancelTransfer(HWND, UINT, UINT id, DWORD) {
  KillTimer(0, id);
  if (gCancelling) PlatformClick(gCancelling->toolButton(kToolCancel));
}

// PlatformPressKey's modifier bit for Alt.
constexpr UINT kAltKey = 0x10;

std::string gMenuShot;
UINT CALLBACK menuShown(HMENU, HWND, void*) {
  gShots.take(0, gMenuShot);
  return 0;
}

void settingsScreens(ftpwintest::MainWindowDriver& driver, const std::string& prefix);

void fillServer(const ftptest::WritableVsftpd& server) {
  const char* names[] = {"README",           "release-notes.txt", "ondrel-suite-2.0.tar.gz",
                         "100% & more!.txt", "a\\b c.txt",        "index.html"};
  int n = 1;
  for (const char* name : names)
    platform::testing::writeFile(server.rootFile(name), std::string(size_t(n++ * 1234), 'x'));
  platform::testing::writeFile(server.rootFile("large.bin"), std::string(3u << 20, 'L'));
  for (const char* dir : {"incoming", "pub", "docs"}) ::mkdir(server.rootFile(dir).c_str(), 0777);
}

void oneSize(int width, int height, const std::string& folder) {
  PLATFORMDISPLAYMETRICS metrics{};
  PlatformGetDisplayMetrics(&metrics);
  metrics.width = width;
  metrics.height = height;
  PlatformSetDisplayMetrics(&metrics);
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client;
  for (const char* name : {"autoexec.bat", "config.sys", "qftp.ini", "readme.txt"})
    platform::testing::writeFile(client.file(name), "client file\r\n");
  ::mkdir(client.file("src").c_str(), 0777);
  // Throttled, so that a get lasts long enough to be seen.
  ftptest::WritableVsftpd server(1u << 20);
  if (!server.running()) {
    std::fprintf(stderr, "vsftpd did not start (scripts/install-deps unpacks it into build/deps)\n");
    return;
  }
  fillServer(server);
  ftpwintest::MainWindowDriver driver(server.port(), client.path());
  if (!driver.ready()) return;
  const std::string prefix = folder + "/ftpwin_" + std::to_string(width) + "x" + std::to_string(height) + "_";
  MoveWindow(driver.window(), 0, 0, width, height - 40, TRUE);
  driver.pump();
  driver.type(kIdServerName, "127.0.0.1");
  driver.click(kIdAnonymous);
  driver.type(kIdPassword, "guest@example.invalid");
  gShots.take(driver.window(), prefix + "before_login.png");
  driver.click(kIdOpen);
  driver.select(kIdServerList, {"release-notes.txt", "index.html"});
  gShots.take(driver.window(), prefix + "logged_in.png");

  SendMessage(driver.window(), WM_MENUSELECT, kCmdRefresh, MAKELPARAM(0, GetMenu(driver.window())));
  gShots.take(driver.window(), prefix + "menu_help.png");
  SendMessage(driver.window(), WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));

  driver.onBox = [&](HWND box) { gShots.take(box, prefix + "file_information.png"); };
  driver.type(kIdServerNames, "release-notes.txt");
  driver.clickTool(kToolInformation);
  driver.onBox = nullptr;

  gTransferShot = prefix + "transfer.png";
  driver.type(kIdServerNames, "large.bin");
  SetTimer(0, 77, 700, duringTransfer);
  driver.clickTool(kToolGet);

  // A get cancelled half-way: the part that came is removed, and the box
  // says so.
  driver.onBox = [&](HWND box) {
    char text[512] = "";
    PlatformDescribeDialog(box, text, sizeof text);
    if (std::string(text).find("did not finish") != std::string::npos) gShots.take(box, prefix + "get_unfinished.png");
  };
  std::filesystem::remove(client.file("large.bin"));
  driver.type(kIdServerNames, "large.bin");
  SetTimer(0, 78, 700, cancelTransfer);
  gCancelling = &driver;
  driver.clickTool(kToolGet);
  gCancelling = nullptr;
  driver.onBox = nullptr;

  // The View menu opened from the keyboard, its first item's help below.
  gMenuShot = prefix + "view_menu.png";
  PlatformSetMenuResponder(menuShown, nullptr);
  SetFocus(driver.control(kIdServerNames));
  PlatformPressKey('V', kAltKey);
  PlatformPumpMessages(0);
  PlatformSetMenuResponder(nullptr, nullptr);

  driver.clickTool(kToolCommand);
  SetFocus(driver.control(kIdCommandWindow));
  PlatformTypeText("dir");
  PlatformPressKey(VK_RETURN, 0);
  driver.pump();
  gShots.take(driver.window(), prefix + "command_view.png");
  driver.clickTool(kToolSplit);
  gShots.take(driver.window(), prefix + "split_view.png");
  driver.clickTool(kToolNormal);
  settingsScreens(driver, prefix);
}

// The settings commands: a settings file saved so that the File menu lists
// it, the Open dialog over the folder's settings files, and an option page.

void settingsScreens(ftpwintest::MainWindowDriver& driver, const std::string& prefix) {
  platform::testing::TempFolder folder;
  const std::string dos = ftpwintest::dosNameOf(folder.path());
  for (const char* name : {"alpha.qfw", "beta.qfw"}) {
    driver.onBox = [&](HWND box) {
      if (HWND edit = GetDlgItem(box, edt1)) {
        SetWindowText(edit, (dos + "\\" + name).c_str());
        PlatformClick(GetDlgItem(box, IDOK));
        PlatformPumpMessages(0);
      }
    };
    driver.chooseMenu(kCmdSaveAs);
  }
  driver.onBox = [&](HWND box) {
    if (HWND list = GetDlgItem(box, lst1)) {
      SendMessage(list, LB_SETCURSEL, 0, 0);
      SendMessage(box, RegisterWindowMessage(LBSELCHSTRING), lst1, MAKELPARAM(0, CD_LBSELCHANGE));
    }
    gShots.take(box, prefix + "open_settings.png");
  };
  driver.answer = [](const std::string&) { return IDCANCEL; };
  driver.chooseMenu(kCmdOpenSettings);
  driver.onBox = [&](HWND box) { gShots.take(box, prefix + "display_options.png"); };
  driver.chooseMenu(kCmdDisplayOptions);
  driver.onBox = nullptr;
  driver.answer = nullptr;
  gMenuShot = prefix + "file_menu.png";
  PlatformSetMenuResponder(menuShown, nullptr);
  RECT item{};
  if (PlatformMenuItemRect(driver.window(), GetMenu(driver.window()), 0, &item)) {
    POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ScreenToClient(driver.window(), &at);
    PlatformClickAt(driver.window(), at.x, at.y, 0);
    PlatformPumpMessages(0);
  }
  PlatformSetMenuResponder(nullptr, nullptr);
}

int interactive(unsigned short port) {
  platform::testing::ScopedPlatformHome home;
  ftpwintest::MainWindowDriver driver(port, std::filesystem::current_path().string(), false);
  if (!driver.ready()) return 1;
  MSG msg;
  while (IsWindow(driver.window()) && IsWindowVisible(driver.window()) && GetMessage(&msg, 0, 0, 0)) {
    if (IsDialogMessage(driver.window(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--interactive") return interactive(WORD(std::atoi(argv[2])));
  const std::string folder = argc > 1 ? argv[1] : ".";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  oneSize(1024, 768, folder);
  oneSize(800, 600, folder);
  for (const std::string& p : gShots.written) std::printf("%s written\n", p.c_str());
  for (const std::string& p : gShots.failed) std::printf("%s FAILED\n", p.c_str());
  return gShots.failed.empty() && !gShots.written.empty() ? 0 : 1;
}
