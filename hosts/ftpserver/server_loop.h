// The server loop: socket messages (or, with EVENT-DRIVEN off, a poll of
// every session each round) become engine calls, sessions with work left
// are called again, and the loop blocks in the platform's idle wait when
// nothing is due.
#pragma once

#include <ftpcore.h>

#include <functional>

#include "log_file.h"

struct ServerLoop {
  FTPSERVERHANDLE server = 0;
  FTPNOTIFY sink{};
  LogFile* log = nullptr;
  bool quit = false;
  // Set by the engine's session events; the loop then calls refreshStatus
  // (when there is one) between engine calls, never from inside one.
  bool statusDirty = false;
  std::function<void()> refreshStatus;
};

// Calls `visit` with every live session.
void forEachSession(const std::function<void(FTPSERVERSESSION)>& visit);

// Runs until SIGINT, SIGTERM or SITE SHUTDOWN; then stops every session.
void runServerLoop(ServerLoop& loop);
// The window procedure of the server's hidden window.
LRESULT serverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void serverSink(HWND window, WORD code, WORD extra, void* data);
ServerLoop& currentLoop();
