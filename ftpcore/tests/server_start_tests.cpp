// Starting the server where it cannot listen: the start fails with the
// socket library's own error, over either library, and the server program
// is told the error's text.
#include <gtest/gtest.h>

#include <ftpcore.h>
#include <platform/kernel.h>
#include <platform/user.h>

#include <filesystem>
#include <string>
#include <vector>

#include "server_client_socket.h"
#include "support/session_fixture.h"
#include "test_home.h"

namespace servertest {

namespace {

std::vector<std::string> gErrors;

void recordError(HWND, WORD code, WORD, void* data) {
  if (code == FTPSRVN_ERROR && data) gErrors.emplace_back(static_cast<const char*>(data));
}

TEST(ServerStart, APortInUseIsReportedInTheLibrarysNumbering) {
  int port = 0;
  int holder = listenLoopback(&port);
  ASSERT_GE(holder, 0);
  const struct {
    const char* name;
    ftptest::Stack stack;
    short error;  // "address in use", folded
  } cases[] = {
      {"Windows Sockets", ftptest::Stack::Winsock, 10048 - 7952},
      {"JSB", ftptest::Stack::Jsb, 48 + 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ftptest::SessionFixture f(c.stack);
    std::string windows = std::string(PlatformHomeDirectory()) + "/windows";
    std::filesystem::create_directories(windows);
    platform::testing::writeFile(windows + "/QNAPPS.INI",
                                 "[FTP Server Global Data]\nLISTEN-ADDRESS=127.0.0.1\n"
                                 "LISTEN-PORT=" +
                                     std::to_string(port) + "\n");
    PlatformReloadHome();
    gErrors.clear();
    FTPNOTIFY sink{};
    sink.callback = recordError;
    short error = 0;
    WORD socket = 0;
    FTPSERVERHANDLE server = FTPSERVERSTART(f.handle, 0, &sink, &error, &socket);
    EXPECT_EQ(server, 0);
    EXPECT_EQ(error, c.error);
    ASSERT_EQ(gErrors.size(), 1u);
    EXPECT_NE(gErrors[0].find("Address already in use"), std::string::npos) << gErrors[0];
    if (server) FTPSERVERSTOP(server, &sink);
  }
  closeSocket(holder);
}

// The server program's command window hears when the server starts and
// stops; the socket window only gets socket messages.
TEST(ServerStart, StartAndStopAreToldToTheCommandWindow) {
  ftptest::SessionFixture f(ftptest::Stack::Winsock);
  std::string windows = std::string(PlatformHomeDirectory()) + "/windows";
  std::filesystem::create_directories(windows);
  platform::testing::writeFile(windows + "/QNAPPS.INI",
                               "[FTP Server Global Data]\nLISTEN-ADDRESS=127.0.0.1\nLISTEN-PORT=0\n");
  PlatformReloadHome();
  HWND socketWindow = CreateWindow("static", "sockets", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
  HWND commandWindow = CreateWindow("static", "commands", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
  FTPNOTIFY sink{};
  sink.window = socketWindow;
  sink.commandWindow = commandWindow;
  auto stateMessages = [](HWND window) {
    std::vector<LPARAM> values;
    MSG msg;
    while (PeekMessage(&msg, window, FTPSRVMSG_STATE, FTPSRVMSG_STATE, PM_REMOVE)) {
      EXPECT_EQ(msg.wParam, 0);
      values.push_back(msg.lParam);
    }
    return values;
  };
  short error = 0;
  WORD socket = 0;
  FTPSERVERHANDLE server = FTPSERVERSTART(f.handle, socketWindow, &sink, &error, &socket);
  ASSERT_NE(server, 0) << error;
  EXPECT_EQ(stateMessages(commandWindow), std::vector<LPARAM>{FTPSRV_STATE_STARTED});
  EXPECT_EQ(stateMessages(socketWindow), std::vector<LPARAM>{});
  EXPECT_EQ(FTPSERVERSTOP(server, &sink), 0);
  EXPECT_EQ(stateMessages(commandWindow), std::vector<LPARAM>{FTPSRV_STATE_STOPPED});
  EXPECT_EQ(stateMessages(socketWindow), std::vector<LPARAM>{});
  DestroyWindow(socketWindow);
  DestroyWindow(commandWindow);
}

}  // namespace

}  // namespace servertest
