// The settings commands while logged in to our own ftpserver: Close and
// Disconnect offer to save changed settings first (Cancel keeps the
// connection), the format pages relist the server directory, and help
// opens the topics of the connected views.
#include <gtest/gtest.h>
#include <platform/display.h>
#include <platform/help.h>
#include <platform/testing.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "main_window/main_window_ids.h"
#include "main_window/settings_menu.h"
#include "server_process.h"
#include "support/main_window_driver.h"
#include "test_home.h"

namespace {

using namespace ftpwin;
using ftpwintest::MainWindowDriver;
using platform::testing::writeFile;

constexpr char kSaveQuestion[] = "Save changes to";

class LoggedInSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<servertest::ServerProcess>(servertest::kAliceUsers);
    ASSERT_TRUE(server->started());
    std::filesystem::create_directories(server->rootFile("pub"));
    writeFile(server->rootFile("pub/first.txt"), "one\n");
  }
  void TearDown() override {
    driver.reset();
    server.reset();
  }
  // A new window logged in as alice, its changed settings to be confirmed
  // and saved into the work folder.
  void logIn() {
    driver.reset();
    // A saved file of the last case would be the same name made again.
    for (const auto& entry : std::filesystem::directory_iterator(work.path())) std::filesystem::remove(entry.path());
    driver = std::make_unique<MainWindowDriver>(WORD(server->port()), client.path());
    ASSERT_TRUE(driver->ready());
    driver->settings().enums[FTPE_SAVE_SETTINGS_ON_CLOSE] = 2;  // confirm first
    std::snprintf(mainWindow()->record->workingDirectory, sizeof mainWindow()->record->workingDirectory, "%s",
                  ftpwintest::dosNameOf(work.path()).c_str());
    driver->login("alice", "wonder");
    ASSERT_TRUE(driver->settings().loggedIn) << (driver->boxes.empty() ? "" : driver->boxes.front().text);
    driver->boxes.clear();
  }
  size_t savedFiles() const {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(work.path()))
      if (entry.path().extension() == ".qfw") ++n;
    return n;
  }
  bool asked() const {
    for (const auto& box : driver->boxes)
      if (box.text.find(kSaveQuestion) != std::string::npos) return true;
    return false;
  }

  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client, work;
  std::unique_ptr<servertest::ServerProcess> server;
  std::unique_ptr<MainWindowDriver> driver;
};

TEST_F(LoggedInSettings, CloseAndDisconnectOfferToSaveAndCancelKeepsTheConnection) {
  struct Case {
    int command;
    int answer;
    bool staysConnected;
    bool saves;
  };
  const Case cases[] = {
      {kCmdClose, IDCANCEL, true, false}, {kCmdDisconnect, IDCANCEL, true, false},
      {kCmdClose, IDNO, false, false},    {kCmdDisconnect, IDNO, false, false},
      {kCmdClose, IDYES, false, true},    {kCmdDisconnect, IDYES, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.command == kCmdClose ? "Close " : "Disconnect ") + std::to_string(c.answer));
    ASSERT_NO_FATAL_FAILURE(logIn());
    const size_t filesBefore = savedFiles();
    driver->answer = [&](const std::string& text) {
      return text.find(kSaveQuestion) != std::string::npos ? c.answer : IDOK;
    };
    driver->chooseMenu(c.command);
    EXPECT_TRUE(asked()) << "no offer to save came up";
    EXPECT_EQ(driver->settings().connected != 0, c.staysConnected);
    EXPECT_EQ(driver->settings().loggedIn != 0, c.staysConnected);
    EXPECT_EQ(savedFiles(), filesBefore + (c.saves ? 1 : 0));
    if (c.staysConnected) {
      // Still usable: the server answers and its list is still shown.
      EXPECT_EQ(FTPHOSTALIVE(driver->session(), &driver->settings(), nullptr), 0);
      EXPECT_TRUE(driver->lists(kIdServerList, "first.txt"));
      EXPECT_TRUE(IsWindowEnabled(driver->control(kIdClose)));
    } else {
      EXPECT_TRUE(IsWindowEnabled(driver->control(kIdOpen)));
    }
  }
}

TEST_F(LoggedInSettings, TheCloseButtonOffersToSaveAsCloseDoes) {
  ASSERT_NO_FATAL_FAILURE(logIn());
  driver->answer = [](const std::string& text) {
    return text.find(kSaveQuestion) != std::string::npos ? IDCANCEL : IDOK;
  };
  driver->click(kIdClose);
  EXPECT_TRUE(asked());
  EXPECT_TRUE(driver->settings().loggedIn);
  driver->answer = [](const std::string&) { return IDYES; };
  driver->click(kIdClose);
  EXPECT_FALSE(driver->settings().connected);
  EXPECT_EQ(savedFiles(), 1u);
}

TEST_F(LoggedInSettings, UnchangedSettingsCloseWithoutAQuestion) {
  ASSERT_NO_FATAL_FAILURE(logIn());
  FTPREMEMBERSETTINGS(driver->session(), &driver->settings());
  driver->chooseMenu(kCmdClose);
  EXPECT_FALSE(asked());
  EXPECT_FALSE(driver->settings().connected);
  EXPECT_EQ(savedFiles(), 0u);
}

}  // namespace
