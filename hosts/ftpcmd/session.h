// The one session ftpcmd drives: the socket module, the engine's handle,
// the settings and the window that takes the engine's messages.
#pragma once

#include <ftpcore.h>

#include <string>

#include "options.h"

class CommandSession {
 public:
  CommandSession() = default;
  ~CommandSession();
  CommandSession(const CommandSession&) = delete;
  CommandSession& operator=(const CommandSession&) = delete;

  // False with a message on standard error.
  bool open(const Options& options);
  // The command's result. On a terminal, `progress` draws the progress
  // line while it runs.
  short run(const std::string& line);
  void showProgress(bool progress) { progress_ = progress; }

  bool connected() const { return settings_.connected != 0; }
  // The server the settings name (SERVERNAME), or "".
  std::string configuredServer() const;
  WORD port() const { return settings_.numbers[FTPNUM_PORT_NUMBER]; }
  void setPort(WORD port) { settings_.numbers[FTPNUM_PORT_NUMBER] = port; }

  // Called by the session window's timer while a command runs.
  void tick();

 private:
  bool loadStack(const std::string& stack);

  std::string stack_;
  HINSTANCE module_ = 0;
  HWND window_ = 0;
  FTPHANDLE handle_ = 0;
  FTPSETTINGS settings_{};
  FTPNOTIFY notify_{};
  bool progress_ = false;
};
