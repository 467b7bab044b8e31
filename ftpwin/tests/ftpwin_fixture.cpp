#include "ftpwin_fixture.h"

#include <ftpwin.h>
#include <platform/display.h>
#include <platform/dos.h>
#include <uikit.h>

namespace ftpwin::testing {

FtpwinRun::FtpwinRun() {
  PlatformReloadHome();
  PlatformDosReset();
  onMainWindow = [](HWND window) { PostMessage(window, WM_CLOSE, 0, 0); };
}

FtpwinRun::~FtpwinRun() {
  PlatformSetDialogResponder(nullptr, nullptr);
  PlatformDosReset();
}

void FtpwinRun::setInitKey(const std::string& key, const std::string& value) {
  WritePrivateProfileString("FTP Initialize", key.c_str(), value.c_str(), "qftp.ini");
}

int FtpwinRun::run(const std::string& commandLine, int showMode, HINSTANCE previous) {
  PlatformSetDialogResponder(respond, this);
  std::string line = commandLine;
  int code = FtpwinMain(FtpwinInstance(), previous, line.data(), showMode);
  PlatformSetDialogResponder(nullptr, nullptr);
  return code;
}

void FtpwinRun::respond(HWND dialog, void* context) {
  auto* self = static_cast<FtpwinRun*>(context);
  char name[64] = "";
  GetClassName(dialog, name, sizeof name);
  if (std::string(name) == "ftpwinmainwindow") {
    self->mainWindowClass = name;
    char text[128] = "";
    PlatformWindowText(dialog, text, sizeof text);
    self->mainWindowText = text;
    if (self->onMainWindow) self->onMainWindow(dialog);
    return;
  }
  char caption[128] = "", text[1100] = "";
  PlatformWindowText(dialog, caption, sizeof caption);
  PlatformWindowText(GetDlgItem(dialog, QMB_TEXT_ID), text, sizeof text);
  self->boxes.push_back(std::string(caption) + ": " + text);
  PlatformAnswerWithDefault(dialog, nullptr);
}

}  // namespace ftpwin::testing
