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
  // The command's result.
  short run(const std::string& line);

 private:
  bool loadStack(const std::string& stack);

  std::string stack_;
  HINSTANCE module_ = 0;
  HWND window_ = 0;
  FTPHANDLE handle_ = 0;
  FTPSETTINGS settings_{};
  FTPNOTIFY notify_{};
};
