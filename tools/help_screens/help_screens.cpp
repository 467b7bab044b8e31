// Writes pictures of the help viewer on the suite's help file, drawn by the
// headless display, so that a person can judge them:
//   help_screens [folder]      (default: the current folder)
//   help_screens --interactive (ONDREL_DISPLAY=sdl: the viewer stays up)
// help_f1_from_box.png: a message box whose F1 opened the viewer at the
// box's keyword; help_search.png: the keyword search after typing "pre";
// help_links.png: a topic with its links, the second one chosen by Tab;
// help_commands.png: the list of typed commands; help_server_format.png and
// help_save_changes.png: the topics F1 opens in those dialogs of the client.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <platform/display.h>
#include <platform/gdi.h>
#include <platform/help.h>
#include <platform/kernel.h>
#include <platform/module.h>
#include <uikit.h>

namespace {

constexpr UINT kConnectingKeyword = 1;
constexpr DWORD kTextsStyle = 0x30000000;  // title and format are texts
constexpr DWORD kNormalViewConnected = 3;
constexpr DWORD kCommandsList = 100;

// The client's help file, which the build puts beside the programs.
std::string helpFile() {
  char name[260] = "";
  GetModuleFileName(PlatformModuleInstance(), name, sizeof name);
  std::string path = name;
  return path.substr(0, path.find_last_of('\\') + 1) + "QFTP.HLP";
}

struct BoxShot {
  std::string path;
  bool saved = false;
};

void pressF1AndShoot(HWND box, void* context) {
  auto* shot = static_cast<BoxShot*>(context);
  PlatformPressKey(VK_F1, 0);
  PlatformPumpMessages(0);
  shot->saved = PlatformSaveScreenshot(0, shot->path.c_str());
  PlatformClick(GetDlgItem(box, IDOK));
}

LRESULT CALLBACK ownerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

HWND makeOwner() {
  WNDCLASS wc{};
  wc.lpfnWndProc = ownerProc;
  wc.hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = "helpScreensOwner";
  RegisterClass(&wc);
  return CreateWindow("helpScreensOwner", "Ondrel FTP", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 4, 60, 300, 200, 0, 0, 0,
                      nullptr);
}

bool report(const std::string& path, bool saved) {
  std::printf("%s %s\n", saved ? "wrote" : "could not write", path.c_str());
  return saved;
}

bool shootViewer(const std::string& file, const std::string& path) {
  PlatformPumpMessages(0);
  return report(path, PlatformSaveScreenshot(PlatformHelpViewer(file.c_str()), path.c_str()));
}

int interactive(const std::string& file) {
  if (!WinHelp(0, file.c_str(), HELP_CONTENTS, 0)) return 1;
  MSG msg;
  while (PlatformHelpViewer(file.c_str()) && GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string file = helpFile();
  if (argc > 1 && std::strcmp(argv[1], "--interactive") == 0) return interactive(file);
  const std::string folder = argc > 1 ? argv[1] : ".";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  bool ok = true;

  HWND owner = makeOwner();
  QMBASSOCIATEHELP(owner, file.c_str());
  BoxShot box{folder + "/help_f1_from_box.png"};
  PLATFORMDIALOGRESPONDER previous = PlatformSetDialogResponder(pressF1AndShoot, &box);
  _QMESSAGEBOXF(owner, PlatformModuleInstance(), kTextsStyle | 0x0400, kConnectingKeyword, "Ondrel FTP", "%s",
                "The server did not answer in time.");
  PlatformSetDialogResponder(previous, nullptr);
  ok &= report(box.path, box.saved);
  DestroyWindow(owner);

  WinHelp(0, file.c_str(), HELP_PARTIALKEY, uintptr_t(""));
  PlatformTypeText("pre");
  ok &= shootViewer(file, folder + "/help_search.png");

  WinHelp(0, file.c_str(), HELP_CONTEXT, kNormalViewConnected);
  PlatformPressKey(VK_TAB, 0);
  PlatformPressKey(VK_TAB, 0);
  ok &= shootViewer(file, folder + "/help_links.png");

  WinHelp(0, file.c_str(), HELP_CONTEXT, kCommandsList);
  ok &= shootViewer(file, folder + "/help_commands.png");
  WinHelp(0, file.c_str(), HELP_KEY, uintptr_t("Server Directory Format"));
  ok &= shootViewer(file, folder + "/help_server_format.png");
  WinHelp(0, file.c_str(), HELP_KEY, uintptr_t("Save changes"));
  ok &= shootViewer(file, folder + "/help_save_changes.png");
  WinHelp(0, file.c_str(), HELP_QUIT, 0);
  return ok ? 0 : 1;
}
