// The main window against our own ftpserver on loopback: a user login, files
// both ways with names that hold '&', '%' and '!', and the keep-alive that
// notices the server is gone.
#include <gtest/gtest.h>
#include <platform/display.h>
#include <platform/testing.h>

#include <filesystem>

#include "main_window/main_window_ids.h"
#include "server_process.h"
#include "support/main_window_driver.h"
#include "test_home.h"

namespace {

using namespace ftpwin;
using ftpwintest::MainWindowDriver;
using platform::testing::readFile;
using platform::testing::writeFile;

// The clock is moved on by this much instead of being waited for, once with the server alive and
// once after it has stopped.
constexpr DWORD kPastKeepAlive = 6000;

// Gives each test its own server, holding two files in pub, and a ready window that is not yet
// logged in, so every test makes its own login.
class FtpserverWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<servertest::ServerProcess>(servertest::kAliceUsers);
    // A failed assertion here skips the test body but not TearDown, which may then find the driver
    // still null; resetting an empty pointer does nothing.
    ASSERT_TRUE(server->started());
    std::filesystem::create_directories(server->rootFile("pub/sub"));
    writeFile(server->rootFile("pub/a&%!.txt"), servertest::randomBytes(5000, 1));
    writeFile(server->rootFile("pub/plain.bin"), servertest::randomBytes(100000, 2));
    // The window needs the server's port, so the server has to be running first.
    driver = std::make_unique<MainWindowDriver>(WORD(server->port()), client.path());
    ASSERT_TRUE(driver->ready());
    // 'I' is FTP's image type: the files hold random bytes, which a text transfer could alter at
    // line ends.
    driver->settings().enums[FTPE_TRANSFER_METHOD] = 'I';
  }
  void TearDown() override {
    // The window goes before the server it may still be logged in to.
    driver.reset();
    server.reset();
  }
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client;
  std::unique_ptr<servertest::ServerProcess> server;
  std::unique_ptr<MainWindowDriver> driver;
};

TEST_F(FtpserverWindow, AUserLogsInMovesFilesWithOddNamesAndLogsOut) {
  driver->login("alice", "wonder");
  ASSERT_TRUE(driver->settings().loggedIn);
  EXPECT_TRUE(driver->boxes.empty()) << driver->boxes.front().text;
  // The password edit never shows the password.
  EXPECT_EQ(SendMessage(driver->control(kIdPassword), EM_GETPASSWORDCHAR, 0, 0), '*');
  EXPECT_TRUE(driver->lists(kIdServerList, "a&%!.txt"));
  // A blank parts the two names, so one Get fetches both; '&', '%' and '!' need no quotes.
  driver->type(kIdServerNames, "a&%!.txt plain.bin");
  driver->clickTool(kToolGet);
  EXPECT_TRUE(driver->boxes.empty()) << driver->boxes.front().text;
  EXPECT_EQ(readFile(client.file("a&%!.txt")), readFile(server->rootFile("pub/a&%!.txt")));
  EXPECT_EQ(readFile(client.file("plain.bin")).size(), 100000u);
  // Comparing inside EXPECT_TRUE keeps a failure from printing 100,000 bytes; the size check above
  // tells a short file from a wrong one.
  EXPECT_TRUE(readFile(client.file("plain.bin")) == readFile(server->rootFile("pub/plain.bin")));

  writeFile(client.file("up&%.dat"), servertest::randomBytes(33333, 3));
  // The put goes to the folder the server pane shows, so the window enters pub/sub first and the
  // path is checked before anything is sent.
  driver->doubleClickTreeItem(kIdServerDirList, "sub");
  EXPECT_NE(driver->text(kIdServerPath).find("sub"), std::string::npos) << driver->text(kIdServerPath);
  driver->type(kIdClientNames, "up&%.dat");
  driver->clickTool(kToolPut);
  EXPECT_TRUE(driver->boxes.empty()) << driver->boxes.front().text;
  EXPECT_TRUE(readFile(server->rootFile("pub/sub/up&%.dat")) == readFile(client.file("up&%.dat")));
  EXPECT_TRUE(driver->lists(kIdServerList, "up&%.dat"));

  // The typed login changed the settings: Close offers them for saving.
  driver->answer = [](const std::string& text) { return text.find("Save changes") != std::string::npos ? IDNO : IDOK; };
  // The box comes up while the command runs, so its answer is set beforehand: No to saving, OK to
  // any other.
  driver->chooseMenu(kCmdClose);
  EXPECT_FALSE(driver->settings().connected);
  EXPECT_TRUE(IsWindowVisible(driver->control(kIdServerName)));
}

TEST_F(FtpserverWindow, AWrongPasswordShowsTheLoginFailureAndLeavesOpenUsable) {
  driver->login("alice", "not the password");
  EXPECT_FALSE(driver->settings().loggedIn);
  ASSERT_FALSE(driver->boxes.empty());
  EXPECT_EQ(driver->boxes[0].text.rfind("Login Failure", 0), 0u) << driver->boxes[0].text;
  EXPECT_EQ(driver->boxes[0].text.find("not the password"), std::string::npos);  // no secret in a box
  EXPECT_TRUE(IsWindowEnabled(driver->control(kIdOpen)));
  EXPECT_FALSE(IsWindowEnabled(driver->control(kIdClose)));
  // The same window logs in again, which shows that the refused login left nothing behind to block
  // it.
  driver->boxes.clear();
  driver->login("alice", "wonder");
  EXPECT_TRUE(driver->settings().loggedIn);
}

// The first round is the control: without it, a box that came up with the server alive would pass
// for the notice.
TEST_F(FtpserverWindow, TheKeepAliveNoticesThatTheServerWasKilled) {
  driver->login("alice", "wonder");
  ASSERT_TRUE(driver->settings().loggedIn);
  SetActiveWindow(driver->window());
  // Nothing is wrong while the server lives.
  PlatformAdvanceClock(kPastKeepAlive);
  driver->pump();
  EXPECT_TRUE(driver->boxes.empty()) << driver->boxes.front().text;
  // Unless the server has really stopped, the second round would prove nothing.
  ASSERT_TRUE(server->stop());
  PlatformAdvanceClock(kPastKeepAlive);
  driver->pump();
  ASSERT_FALSE(driver->boxes.empty());
  EXPECT_FALSE(driver->settings().connected);
  EXPECT_FALSE(IsWindowVisible(driver->control(kIdServerList)));
  EXPECT_TRUE(IsWindowVisible(driver->control(kIdServerName)));  // ready to log in again
  EXPECT_TRUE(IsWindowEnabled(driver->control(kIdOpen)));
}

}  // namespace
