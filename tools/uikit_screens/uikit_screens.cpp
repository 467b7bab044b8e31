// Writes pictures of UIKIT's boxes and of a transfer in progress, drawn by
// the headless display, so that a person can judge them:
//   uikit_screens [folder]   (default: the current folder)
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <platform/display.h>
#include <platform/testing.h>
#include <uikit.h>

#include "control_screens.h"

namespace {

struct Shot {
  std::string path;
  bool saved = false;
};

void captureBox(HWND box, void* context) {
  auto* shot = static_cast<Shot*>(context);
  shot->saved = PlatformSaveScreenshot(box, shot->path.c_str());
  PlatformClick(GetDlgItem(box, IDCANCEL) ? GetDlgItem(box, IDCANCEL) : GetDlgItem(box, IDOK));
}

void noCancel(WORD) {}

const void* number(LONG value) { return reinterpret_cast<const void*>(intptr_t(value)); }

bool statusWindow(const std::string& path) {
  HWND window = STATUSWINDOWCREATE(0, 1, 40, 40, noCancel, 0);
  if (!window) return false;
  STATUSWINDOWRESET(window);
  STATUSWINDOWSET(window, 1, number(2));
  STATUSWINDOWSET(window, 2, number(2));
  STATUSWINDOWSET(window, 3, "c:\\incoming\\archive\\releases\\2024\\spring\\ondrel-suite-sources.tar");
  STATUSWINDOWSET(window, 4, "ftp.example.org");
  STATUSWINDOWSET(window, 6, number(48000000));
  STATUSWINDOWSET(window, 7, "Connected to ftp.example.org");
  STATUSWINDOWSET(window, 8, "Binary mode, 1,024-byte blocks");
  STATUSWINDOWSET(window, 12, "Cancel");
  for (int second = 1; second <= 42; ++second) {
    PlatformAdvanceClock(1000);
    STATUSWINDOWSET(window, 5, number(LONG(second) * 480000));
    PlatformPumpMessages(0);
  }
  bool saved = PlatformSaveScreenshot(window, path.c_str());
  STATUSWINDOWDESTROY(window, nullptr, nullptr);
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  std::error_code error;
  std::filesystem::create_directories(folder, error);  // a fresh folder is fine too
  Shot message{folder + "/uikit_message_box.png"};
  PlatformSetDialogResponder(captureBox, &message);
  _QMESSAGEBOXF(0, 0, 0x30010301, 0, "Ondrel FTP", "%s",
                "The file readme.txt already exists on the server.\nDo you want to replace it with the local copy "
                "c:\\docs\\readme.txt?");
  Shot accept{folder + "/uikit_accept_box.png"};
  PlatformSetDialogResponder(captureBox, &accept);
  char password[101] = "secret";
  _QACCEPTBOXF(0, 0, 0x34000001, 0, password, 100, "Login", "Password for %s on %s:", "jane", "ftp.example.org");
  PlatformSetDialogResponder(nullptr, nullptr);
  bool status = statusWindow(folder + "/uikit_status_window.png");
  std::printf("%s %s\n%s %s\n%s %s\n", message.path.c_str(), message.saved ? "written" : "FAILED", accept.path.c_str(),
              accept.saved ? "written" : "FAILED", (folder + "/uikit_status_window.png").c_str(),
              status ? "written" : "FAILED");
  std::vector<std::string> controls;
  bool controlsWritten = writeControlScreens(folder, controls);
  for (const std::string& line : controls)
    std::printf("%s%s\n", line.c_str(), line.rfind("FAILED", 0) == 0 ? "" : " written");
  return message.saved && accept.saved && status && controlsWritten ? 0 : 1;
}
