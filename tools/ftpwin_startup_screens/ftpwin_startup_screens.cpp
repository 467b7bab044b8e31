// Writes pictures of FTPWIN as it starts, so that a person can judge them:
//   ftpwin_startup_screens [folder]   (default: the current folder)
// ftpwin_startup_picture.png: the start-up picture while start-up works
// (caught while the warning about an invalid "Socket" value waits), and
// ftpwin_startup_screen.png: the whole screen at that moment;
// ftpwin_main_window.png: the first main window, once the picture is gone.
#include <cstdio>
#include <filesystem>
#include <string>

#include <ftpwin.h>
#include <platform/display.h>
#include <platform/kernel.h>

#include "test_home.h"

namespace {

// The engine's picture pop-up.
constexpr char kPictureClass[] = "picture";

struct Shots {
  std::string folder;
  bool picture = false, screen = false, mainWindow = false;
};

bool save(HWND window, const std::string& path) {
  const bool written = PlatformSaveScreenshot(window, path.c_str());
  std::printf("%s %s\n", written ? "wrote" : "could not write", path.c_str());
  return written;
}

void shoot(HWND dialog, void* context) {
  auto* shots = static_cast<Shots*>(context);
  char name[64] = "";
  GetClassName(dialog, name, sizeof name);
  if (std::string(name) == "ftpwinmainwindow") {
    shots->mainWindow = save(dialog, shots->folder + "/ftpwin_main_window.png");
    PostMessage(dialog, WM_CLOSE, 0, 0);
    return;
  }
  if (HWND picture = PlatformFindWindow(0, kPictureClass, -1, nullptr)) {
    shots->picture = save(picture, shots->folder + "/ftpwin_startup_picture.png");
    shots->screen = save(0, shots->folder + "/ftpwin_startup_screen.png");
  }
  PlatformAnswerWithDefault(dialog, nullptr);
}

// The companion font file comes with the program; until it lies beside it
// a stand-in with its version takes its place.
void provideCompanionFont(const platform::testing::ScopedPlatformHome& home) {
  const std::filesystem::path beside = std::filesystem::path(PROGRAM_FOLDER) / "q_ftp.fon";
  if (std::filesystem::exists(beside)) return;
  std::filesystem::create_directories(home.windowsFile(""));
  std::filesystem::copy_file(FONT_STANDIN, home.windowsFile("q_ftp.fon"));
}

}  // namespace

int main(int argc, char** argv) {
  Shots shots;
  shots.folder = argc > 1 ? argv[1] : ".";
  std::filesystem::create_directories(shots.folder);
  platform::testing::ScopedPlatformHome home;
  PlatformReloadHome();
  WritePrivateProfileString("FTP Initialize", "Socket", "show-the-picture", "qftp.ini");
  provideCompanionFont(home);
  PlatformSetDialogResponder(shoot, &shots);
  char commandLine[] = "";
  const int code = FtpwinMain(FtpwinInstance(), 0, commandLine, SW_SHOWNORMAL);
  PlatformSetDialogResponder(nullptr, nullptr);
  if (code != FTPWIN_EXIT_OK || !shots.picture || !shots.screen || !shots.mainWindow) {
    std::fprintf(stderr, "ftpwin_startup_screens: FTPWIN ended with %d before every picture was taken\n", code);
    return 1;
  }
  return 0;
}
