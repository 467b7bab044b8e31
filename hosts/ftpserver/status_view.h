// The server's status window: its sessions in a user status list (user,
// activity, transfer gauge) and the names logged in now in a user list.
// Shown when a display is there or pictures are asked for; without either
// the server runs as before, with no window.
#pragma once

#include <platform/user.h>

#include <string>

#include "server_loop.h"

class StatusView {
 public:
  // `screenshotDir` empty: no pictures. Creates nothing on the headless
  // display unless pictures are asked for.
  StatusView(ServerLoop& loop, const std::string& screenshotDir);
  ~StatusView();
  StatusView(const StatusView&) = delete;
  StatusView& operator=(const StatusView&) = delete;

  bool shown() const { return window_ != 0; }
  // Brings the lists up to date with the engine's sessions.
  void refresh();

 private:
  void layout();
  void syncSessions();
  void syncUsers();
  void takePicture();
  std::string describe() const;
  static LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  ServerLoop& loop_;
  std::string screenshotDir_;
  HWND window_ = 0;
  HWND sessions_ = 0;
  HWND users_ = 0;
  std::string lastDescription_;
};
