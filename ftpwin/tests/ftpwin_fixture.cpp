#include "ftpwin_fixture.h"

#include <platform/display.h>
#include <platform/dos.h>
#include <uikit.h>

#include <filesystem>

namespace ftpwin::testing {
namespace {

// The start-up picture's window class (the engine's picture pop-up).
constexpr char kPictureClass[] = "picture";

// Tells the box's icon by its colours: the stop sign is red, the warning
// yellow. Only the left part of the box, where the icon sits, is looked at.
std::string iconLook(HWND box) {
  RECT area{};
  GetClientRect(box, &area);
  bool red = false, yellow = false;
  for (int y = 0; y < area.bottom; y += 2)
    for (int x = 0; x < area.right / 4; x += 2) {
      const LONG colour = PlatformWindowPixel(box, x, y);
      if (colour < 0) continue;
      const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
      red |= r >= 200 && g <= 60 && b <= 60;
      yellow |= r >= 200 && g >= 200 && b <= 60;
    }
  return red ? "stop" : yellow ? "warning" : "";
}

}  // namespace

std::string socketStandIn() { return SOCKET_STANDIN; }

std::string fontStandIn(const std::string& caseName) {
  return std::string(STANDIN_FOLDER) + "/libftpwin_font_standin_" + caseName + ".so";
}

std::string jsbStandIn(const std::string& caseName) {
  return std::string(STANDIN_FOLDER) + "/libftpwin_jsb_standin_" + caseName + ".so";
}

FtpwinRun::FtpwinRun() {
  PlatformReloadHome();
  useCompanionFont(fontStandIn("402"));
  onMainWindow = [](HWND window) { PostMessage(window, WM_CLOSE, 0, 0); };
}

FtpwinRun::~FtpwinRun() {
  PlatformSetDialogResponder(nullptr, nullptr);
  FtpwinSetTestHooks(nullptr);
  PlatformReloadHome();
}

std::string FtpwinRun::platformIni() const { return home_.path() + "/platform.ini"; }

void FtpwinRun::setInitKey(const std::string& key, const std::string& value) {
  WritePrivateProfileString("FTP Initialize", key.c_str(), value.c_str(), "qftp.ini");
}

void FtpwinRun::mapModule(const std::string& moduleName, const std::string& sharedObject) {
  const std::string target = sharedObject.empty() ? home_.path() + "/no-such-module.so" : sharedObject;
  WritePrivateProfileString("Modules", moduleName.c_str(), target.c_str(), platformIni().c_str());
}

void FtpwinRun::useCompanionFont(const std::string& standIn) {
  const std::filesystem::path file = home_.windowsFile("q_ftp.fon");
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::remove(file);
  if (!standIn.empty()) std::filesystem::copy_file(standIn, file);
}

void FtpwinRun::setStandIn(const std::string& key, const std::string& value) {
  WritePrivateProfileString("SocketStandIn", key.c_str(), value.c_str(), platformIni().c_str());
}

int FtpwinRun::standInCount(const std::string& key) const {
  return int(GetPrivateProfileInt("SocketStandIn", key.c_str(), 0, platformIni().c_str()));
}

void FtpwinRun::useJsbModule(const std::string& moduleName) {
  WritePrivateProfileString("vsl-default", "transport", "standin", "vsl.ini");
  WritePrivateProfileString("vsl-transports", "standin", "Stand-in JSB transport", "vsl.ini");
  WritePrivateProfileString("standin-transport", "dllmodule", moduleName.c_str(), "vsl.ini");
}

std::string FtpwinRun::boxText(size_t index) const { return index < boxes.size() ? boxes[index] : ""; }

int FtpwinRun::run(const std::string& commandLine, int showMode, HINSTANCE previous) {
  PlatformDosReset();
  FtpwinSetTestHooks(&hooks);
  PlatformSetDialogResponder(respond, this);
  std::string line = commandLine;
  const int code = FtpwinMain(FtpwinInstance(), previous, line.data(), showMode);
  PlatformSetDialogResponder(nullptr, nullptr);
  return code;
}

int FtpwinRun::runHost(const std::vector<std::string>& arguments) {
  PlatformDosReset();
  FtpwinSetTestHooks(&hooks);
  PlatformSetDialogResponder(respond, this);
  std::vector<std::string> kept = arguments;
  std::vector<char*> argv{const_cast<char*>("ftpwin")};
  for (std::string& argument : kept) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int code = FtpwinHostMain(int(argv.size() - 1), argv.data());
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
  self->boxIcons.push_back(iconLook(dialog));
  if (HWND picture = PlatformFindWindow(0, kPictureClass, -1, nullptr); picture && IsWindowVisible(picture))
    self->pictureWithBox = true;
  PlatformAnswerWithDefault(dialog, nullptr);
}

}  // namespace ftpwin::testing
