// Runs FTPWIN in the test's process on the headless display, in a platform
// home of its own: each message box is recorded and answered with its
// default button, and the main window, when it waits for input, is handed
// to the test (by default it is closed).
#pragma once

#include <ftpwin.h>
#include <platform/user.h>

#include <functional>
#include <string>
#include <vector>

#include "test_home.h"

namespace ftpwin::testing {

// The stand-in socket library (standin/socket_standin.cpp) and its copies
// that carry a JSB version text, by the case name of tests/CMakeLists.txt.
std::string socketStandIn();
std::string jsbStandIn(const std::string& caseName);
// Companion font file stand-ins by version ("402", "401", "500") or
// "unversioned".
std::string fontStandIn(const std::string& caseName);

class FtpwinRun {
 public:
  FtpwinRun();
  ~FtpwinRun();
  FtpwinRun(const FtpwinRun&) = delete;
  FtpwinRun& operator=(const FtpwinRun&) = delete;

  // The program's exit code.
  int run(const std::string& commandLine = "", int showMode = SW_SHOWNORMAL, HINSTANCE previous = 0);

  // The same through the host's main with the process's arguments (after
  // the program's name).
  int runHost(const std::vector<std::string>& arguments);

  // Called once when the main window waits for input; the default closes it.
  std::function<void(HWND)> onMainWindow;

  // What the run showed: each box as "caption: text"; whether the start-up
  // picture was up while a box was; the main window's class and caption
  // (empty when no main window came up).
  std::vector<std::string> boxes;
  // Each box's icon as it looks: "stop" (red), "warning" (yellow) or "".
  std::vector<std::string> boxIcons;
  bool pictureWithBox = false;
  std::string mainWindowClass;
  std::string mainWindowText;
  std::string boxText(size_t index = 0) const;

  // qftp.ini's "FTP Initialize" keys for the next run.
  void setInitKey(const std::string& key, const std::string& value);
  // platform.ini's module map: a module name and the shared object it
  // stands for ("" for a module that cannot be found).
  void mapModule(const std::string& moduleName, const std::string& sharedObject);
  // The socket stand-in's answers and counts ([SocketStandIn]).
  void setStandIn(const std::string& key, const std::string& value);
  int standInCount(const std::string& key) const;
  // The companion font file in the Windows directory: a copy of a stand-in,
  // or none for an empty name. Each run starts with the 4.02 one.
  void useCompanionFont(const std::string& standIn);
  // vsl.ini naming a JSB transport carried by `moduleName`.
  void useJsbModule(const std::string& moduleName);

  const platform::testing::ScopedPlatformHome& home() const { return home_; }
  FTPWINTESTHOOKS hooks{};

 private:
  static void respond(HWND dialog, void* context);
  std::string platformIni() const;
  platform::testing::ScopedPlatformHome home_;
};

}  // namespace ftpwin::testing
