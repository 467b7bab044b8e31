// Runs FTPWIN in the test's process on the headless display: each message
// box is recorded and answered with its default button, and the main window,
// when it appears, is handed to the test (by default it is closed).
#pragma once

#include <platform/user.h>

#include <functional>
#include <string>
#include <vector>

#include "test_home.h"

namespace ftpwin::testing {

class FtpwinRun {
 public:
  FtpwinRun();
  ~FtpwinRun();
  FtpwinRun(const FtpwinRun&) = delete;
  FtpwinRun& operator=(const FtpwinRun&) = delete;

  // The program's exit code.
  int run(const std::string& commandLine = "", int showMode = SW_SHOWNORMAL, HINSTANCE previous = 0);

  // Called once when the main window waits for input; the default closes it.
  std::function<void(HWND)> onMainWindow;

  // What the run showed: each box as "caption: text", and the main window's
  // class name (empty when no main window came up).
  std::vector<std::string> boxes;
  std::string mainWindowClass;
  std::string mainWindowText;

  // qftp.ini's "FTP Initialize" keys for the next run.
  void setInitKey(const std::string& key, const std::string& value);
  const platform::testing::ScopedPlatformHome& home() const { return home_; }

 private:
  static void respond(HWND dialog, void* context);
  platform::testing::ScopedPlatformHome home_;
};

}  // namespace ftpwin::testing
