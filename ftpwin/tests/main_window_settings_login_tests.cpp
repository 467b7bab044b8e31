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

#include "../settings_resources.h"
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

// Display Options and Server Directory Format list the server directory
// again when what they changed alters the listing, and only then; a file
// that came after the login shows whether the list was read again.
TEST_F(LoggedInSettings, FormatPagesListTheServerAgainWhenTheirChangeAltersTheListing) {
  struct Case {
    const char* what;
    int command;
    int box;          // the check box clicked on the page; 0 none
    bool autoUpdate;  // AUTO-SERVER-UPDATE
    bool autoDetect;  // AUTO-DETECT-SERVER: OK sets the detected type's fields anew
    bool listedAgain;
  };
  const Case cases[] = {
      {"dates like the PC's", kCmdDisplayOptions, IDC_SWITCH_FIRST + FTPB_SERVER_DATE_LIKE_CLIENT, true, true, true},
      {"display unchanged", kCmdDisplayOptions, 0, true, true, false},
      {"names only", kCmdServerFormat, IDC_SWITCH_FIRST + FTPB_FILENAMES_ONLY, true, true, true},
      {"names only, no updates", kCmdServerFormat, IDC_SWITCH_FIRST + FTPB_FILENAMES_ONLY, false, true, false},
      {"12-hour times", kCmdServerFormat, IDC_SWITCH_FIRST + FTPB_SERVER_DATE_AM_PM, true, false, true},
      // The server's detected date style is one the page's list does not
      // name: an unchanged page keeps it, and the listing with it.
      {"format unchanged", kCmdServerFormat, 0, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(logIn());
    driver->settings().booleans[FTPB_AUTO_SERVER_UPDATE] = c.autoUpdate;
    driver->settings().booleans[FTPB_AUTO_DETECT_SERVER] = c.autoDetect;
    char type[256] = "";
    FTPHOSTNAME(driver->session(), &driver->settings(), type, sizeof type);
    ASSERT_TRUE(driver->lists(kIdServerList, "first.txt"));
    writeFile(server->rootFile("pub/later.txt"), "two\n");
    std::string caption;
    driver->onBox = [&](HWND dialog) {
      char text[256] = "";
      GetWindowText(dialog, text, sizeof text);
      caption = text;
      if (c.box) PlatformClick(GetDlgItem(dialog, c.box));
      driver->pump();
      // A number the page found beyond its range is put at the nearer end
      // by the first OK, which keeps the page open: OK again.
      for (int tries = 0; tries < 2 && IsWindow(dialog) && IsWindowVisible(dialog); ++tries) {
        PlatformClick(GetDlgItem(dialog, IDOK));
        driver->pump();
      }
    };
    const WORD dateStyle = driver->settings().enums[FTPE_SERVER_DATE_STYLE];
    driver->chooseMenu(c.command);
    driver->onBox = nullptr;
    EXPECT_EQ(driver->lists(kIdServerList, "later.txt"), c.listedAgain);
    if (!c.box) {
      EXPECT_EQ(WORD(driver->settings().enums[FTPE_SERVER_DATE_STYLE]), dateStyle);
    }
    if (c.command == kCmdServerFormat) {
      // Logged in, the page names the server type it describes.
      EXPECT_EQ(caption, std::string("Server Directory Format - ") + type);
    }
    // OK on the format page without a new listing leaves the old one
    // unshown until the next refresh.
    EXPECT_EQ(IsWindowVisible(driver->control(kIdServerList)) != 0, c.command == kCmdDisplayOptions || c.listedAgain);
    std::filesystem::remove(server->rootFile("pub/later.txt"));
  }
}

// F1 in the main window opens the topic of the view it shows, logged in.
TEST_F(LoggedInSettings, HelpOpensTheConnectedTopicOfEachView) {
  ASSERT_NO_FATAL_FAILURE(logIn());
  struct Case {
    int viewCommand;
    DWORD context;
  };
  const Case cases[] = {{kCmdViewCommand, 1}, {kCmdViewSplit, 2}, {kCmdViewNormal, 3}};
  const std::string help = clientHelpFile(*mainWindow());
  for (const Case& c : cases) {
    driver->chooseMenu(c.viewCommand);
    PostMessage(driver->window(), WM_COMMAND, FTPHELP_COMMAND, 0);
    driver->pump();
    HWND viewer = PlatformHelpViewer(help.c_str());
    ASSERT_NE(viewer, HWND(0)) << help;
    DWORD context = 0;
    char title[128] = "";
    ASSERT_TRUE(PlatformHelpTopic(viewer, &context, title, sizeof title));
    EXPECT_EQ(context, c.context) << title;
    WINHELPQUIT(0, help.c_str());
  }
  EXPECT_TRUE(driver->settings().loggedIn);
}

}  // namespace
