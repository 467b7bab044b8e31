// A session over one of the socket modules or the DOS-resident stack's
// stand-in (installed in the fixture's platform home), with a settings record, a
// notification record that records what arrives, and a hidden window that
// completes asynchronous lookups the way the client's window does.
#pragma once

#include <ftpcore.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "session/session.h"
#include "test_home.h"

namespace ftptest {

struct Notice {
  WORD code;
  std::string text;
  uintptr_t flag;
};

enum class Stack { Winsock, Jsb, Dos };

// Installs the DOS-resident stack's stand-in in the platform home at
// `home`, with further [DOS Network] settings.
void installDosStack(const std::string& home, const std::vector<std::pair<const char*, const char*>>& settings = {});

class SessionFixture {
 public:
  explicit SessionFixture(Stack stack, const char* description = "Windows Sockets over POSIX");
  ~SessionFixture();

  FTPHANDLE handle = 0;
  ftpcore::Session* session = nullptr;
  FTPSETTINGS settings{};
  FTPNOTIFY notify{};
  std::vector<Notice> notices;

  bool saw(WORD code) const;
  void setPort(unsigned short port);
  void setTimeouts(WORD connectSeconds, WORD sessionSeconds);
  // Runs `action` from the message pump of the engine's next wait, the way
  // a user's click arrives (a cancel, a moved clock).
  void whenPumped(std::function<void()> action);
  std::deque<std::function<void()>> pumpedActions;
  // Called with each notice as it arrives (to act in step with the lines a
  // peer sends, for one).
  std::function<void(const Notice&)> onNotice;

 private:
  platform::testing::ScopedPlatformHome home_;
  Stack stack_;
  HINSTANCE module_ = 0;
  HWND window_ = 0;
};

}  // namespace ftptest
