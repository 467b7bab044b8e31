// FTPWIN's shut-down: a close asked for while a transfer runs waits for
// it, and the end of the session (the test call, SIGTERM) is answered.
#include <gtest/gtest.h>

#include <ftpwin.h>
#include <platform/display.h>
#include <platform/dos.h>
#include <platform/kernel.h>

#include <csignal>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "ftpwin_fixture.h"
#include "support/vsftpd_server.h"

namespace {

using ftpwin::testing::FtpwinRun;

constexpr char kCaption[] = "Ondrel FTP: ";
constexpr size_t kFileSize = 16 << 20;  // long enough to be asked to close meanwhile

std::string randomBytes(size_t size) {
  std::mt19937 generator(20261221);
  std::string bytes(size, 0);
  for (char& c : bytes) c = char(generator());
  return bytes;
}

std::string hostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// What the transfer saw: the notification that asked to close, and the
// window's state when the transfer returned.
struct Transfer {
  unsigned short port = 0;
  std::string localFolder;
  short login = -1, result = -1;
  bool closeAsked = false;
  bool windowAliveAfter = false;
  BYTE controlAfter = 0;
  WORD timeoutAfter = 0;
  DWORD endedAt = 0;
  HWND window = 0;
};
Transfer* gTransfer = nullptr;

void askToCloseOnProgress(HWND window, WORD code, WORD, void*) {
  if (code != FTPN_STATUS_PROGRESS || gTransfer->closeAsked) return;
  gTransfer->closeAsked = true;
  PostMessage(window, WM_CLOSE, 0, 0);  // as a person closing the window would
}

void fetchWhileAskedToClose(HWND window, FTPHANDLE session, FTPSETTINGS* settings, void*) {
  Transfer& t = *gTransfer;
  FTPNOTIFY notify{window, 0, askToCloseOnProgress, 0};
  settings->numbers[FTPNUM_PORT_NUMBER] = t.port;
  settings->enums[FTPE_TRANSFER_METHOD] = 'I';
  // The test's port and method are not changes to offer for saving: the
  // offer's default answer would write settings.qfw into the test's folder,
  // where later runs would read it.
  FTPREMEMBERSETTINGS(session, settings);
  t.login = FTPLOGIN(session, settings, FTPLOGIN_ALL, nullptr, nullptr, nullptr, "127.0.0.1", "anonymous",
                     "guest@example.invalid", nullptr, nullptr, 0, &notify);
  if (t.login != 0 && t.login != FTPLOGIN_UNKNOWN_TYPE) return;
  char serverName[64] = "big.bin";
  LONG size = LONG(kFileSize);
  t.result = FTPRECEIVEFILE(session, settings, "BIG.BIN", nullptr, serverName, &size, &notify);
  t.windowAliveAfter = IsWindow(window) && IsWindowVisible(window);
  t.controlAfter = settings->control;
  t.timeoutAfter = settings->numbers[FTPNUM_TIMEOUT_SESSION];
  t.endedAt = GetTickCount();
}

TEST(FtpwinShutdown, ACloseDuringATransferWaitsUntilTheTransferEnds) {
  ftptest::VsftpdServer server;
  ASSERT_TRUE(server.running()) << "vsftpd did not start";
  const std::string bytes = randomBytes(kFileSize);
  {
    std::ofstream out(server.rootFile("big.bin"), std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  FtpwinRun program;
  platform::testing::TempFolder local;
  Transfer transfer;
  transfer.port = server.port();
  gTransfer = &transfer;
  program.onMainWindow = [&](HWND window) {
    ASSERT_TRUE(PlatformDosMapDrive(3, local.path().c_str()));
    ASSERT_EQ(DosSetDrive(3), DOSERR_NONE);
    transfer.window = window;
    FtpwinTestRunCommand(window, fetchWhileAskedToClose, nullptr);
    // Back in the main window's loop the close goes on from its retry timer;
    // a transfer that never got going still closes the window.
    if (!transfer.closeAsked) PostMessage(window, WM_CLOSE, 0, 0);
  };
  program.setInitKey("Socket", "winsock");
  program.setInitKey("Mountain", "no");
  EXPECT_EQ(program.run(), FTPWIN_EXIT_OK);
  const DWORD closedAt = GetTickCount();
  gTransfer = nullptr;
  ASSERT_TRUE(transfer.login == 0 || transfer.login == FTPLOGIN_UNKNOWN_TYPE) << transfer.login;
  EXPECT_TRUE(transfer.closeAsked);
  EXPECT_EQ(transfer.result, 0);
  EXPECT_TRUE(transfer.windowAliveAfter) << "the window closed under the transfer";
  EXPECT_TRUE(hostFile(local.file("big.bin")) == bytes) << "the file came in whole";
  // Closing made logging out quick and told the engine.
  EXPECT_EQ(transfer.controlAfter & 0x01, 0x01);
  EXPECT_EQ(transfer.timeoutAfter, 2);
  // The retry timer runs every 100 ms; a loaded machine may be late.
  EXPECT_LT(closedAt - transfer.endedAt, 2000u);
  EXPECT_TRUE(program.boxes.empty()) << program.boxText();
}

// The end of the session: asked, the program agrees and ends with 0.
TEST(FtpwinShutdown, TheSessionsEndClosesTheProgram) {
  FtpwinRun program;
  BOOL ended = FALSE;
  program.onMainWindow = [&ended](HWND) { ended = PlatformEndSession(); };
  program.setInitKey("Socket", "winsock");
  EXPECT_EQ(program.run(), FTPWIN_EXIT_OK);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(program.boxes.empty()) << program.boxText();
  EXPECT_EQ(PlatformFindWindow(0, "ftpwinmainwindow", -1, nullptr), HWND(0));
}

// While a server command runs the session may not end: the user is told to
// cancel it first, and the program goes on.
void askToEndSession(HWND, FTPHANDLE, FTPSETTINGS*, void* context) {
  *static_cast<BOOL*>(context) = PlatformEndSession();
}

TEST(FtpwinShutdown, TheSessionMayNotEndWhileACommandRuns) {
  FtpwinRun program;
  BOOL ended = TRUE;
  bool stillThere = false;
  program.onMainWindow = [&](HWND window) {
    FtpwinTestRunCommand(window, askToEndSession, &ended);
    stillThere = IsWindow(window) != FALSE;
    PostMessage(window, WM_CLOSE, 0, 0);
  };
  program.setInitKey("Socket", "winsock");
  EXPECT_EQ(program.run(), FTPWIN_EXIT_OK);
  EXPECT_FALSE(ended);
  EXPECT_TRUE(stillThere);
  ASSERT_EQ(program.boxes.size(), 1u);
  EXPECT_EQ(program.boxText(),
            std::string(kCaption) + "You must cancel the server command\nbefore you can exit Windows.");
}

// SIGTERM to a running program is the end of its session.
TEST(FtpwinShutdown, SigtermEndsTheSession) {
  FtpwinRun program;
  program.setInitKey("Socket", "winsock");
  FtpwinSetTestHooks(&program.hooks);
  bool seen = false;
  program.onMainWindow = [&seen](HWND) {
    seen = true;
    raise(SIGTERM);
  };
  char name[] = "ftpwin";
  char* argv[] = {name, nullptr};
  PlatformSetDialogResponder(
      [](HWND dialog, void* context) {
        auto* run = static_cast<FtpwinRun*>(context);
        char className[64] = "";
        GetClassName(dialog, className, sizeof className);
        if (std::string(className) == "ftpwinmainwindow") run->onMainWindow(dialog);
        else PlatformAnswerWithDefault(dialog, nullptr);
      },
      &program);
  EXPECT_EQ(PlatformRunProgram(FtpwinMain, FtpwinInstance(), 1, argv, PLATFORM_DEFAULT_SHOW), FTPWIN_EXIT_OK);
  PlatformSetDialogResponder(nullptr, nullptr);
  EXPECT_TRUE(seen);
  EXPECT_EQ(PlatformFindWindow(0, "ftpwinmainwindow", -1, nullptr), HWND(0));
}

}  // namespace
