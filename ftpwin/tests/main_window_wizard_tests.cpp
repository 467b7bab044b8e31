// The server profile wizard opened from the main window's menu: a profile
// made there lands in qftp.ini's [FTP Server Profiles], and the next login
// to a server that sends its greeting reads the listing with the columns
// typed into the wizard. The server is scripted: no real one sends a
// listing that no built-in server type knows.
#include <gtest/gtest.h>
#include <platform/display.h>
#include <platform/kernel.h>
#include <uikit.h>

#include <string>
#include <utility>

#include "main_window/main_window_ids.h"
#include "support/main_window_driver.h"
#include "support/scripted_peer.h"
#include "test_home.h"

namespace {

using namespace ftpwin;
using ftpwintest::MainWindowDriver;
using Peer = ftptest::ScriptedPeer;

// The wizard's controls, as a person finds them on the form.
constexpr int kProfileList = 6208, kKey = 6261, kDisplayName = 6246, kGreeting = 6241, kGreetingAnywhere = 6244,
              kVersionAfter = 6242, kWildcards = 6251, kDateStyle = 6250;
constexpr const char* kProfileSection = "FTP Server Profiles";
constexpr const char* kProfileFile = "qftp.ini";

// A server no built-in type knows: fixed columns, numeric dates.
constexpr char kZephyrListing[] =
    "REPORT.TXT      4711  93/07/14 10:22  RW\r\n"
    "NOTES.DOC        815  94/01/02 18:05  R \r\n";

void settle() { PlatformPumpMessages(0); }

void typeInto(HWND dialog, int control, const char* text) {
  HWND field = GetDlgItem(dialog, control);
  PlatformClick(field);
  settle();
  SendMessage(field, EM_SETSEL, 0, MAKELONG(0, -1));
  PlatformPressKey(VK_DELETE, 0);
  PlatformTypeText(text);
  settle();
}

void clickIn(HWND dialog, int control) {
  PlatformClick(GetDlgItem(dialog, control));
  settle();
}

// The profile of the Zephyr server, typed in as a person would, then OK.
void fillInZephyr(HWND d) {
  typeInto(d, kKey, "Zephyr");
  typeInto(d, kDisplayName, "Zephyr Archive");
  typeInto(d, kGreeting, "Zephyr FTP");
  clickIn(d, kGreetingAnywhere);
  typeInto(d, kVersionAfter, "release ");
  typeInto(d, kWildcards, "*?");
  // Name, size, date and attribute columns: start and length of each.
  const std::pair<int, const char*> columns[] = {{6252, "1"},  {6253, "12"}, {6256, "15"}, {6257, "6"},
                                                 {6254, "23"}, {6255, "14"}, {6258, "39"}, {6259, "2"}};
  for (auto [control, value] : columns) typeInto(d, control, value);
  SendDlgItemMessage(d, kDateStyle, CB_SELECTSTRING, WPARAM(-1), LPARAM("yy/mm/dd hh:mm"));
  settle();
  for (int box : {6222, 6223, 6224}) clickIn(d, box);  // the listing has names, sizes and dates
  clickIn(d, IDOK);
}

TEST(WizardFromTheMenu, AProfileMadeThereIsStoredAndReadsTheNextLoginsListing) {
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client;
  Peer peer({Peer::send("220 zephyr.example Zephyr FTP release 3.1 ready\r\n"), Peer::expect("USER"),
             Peer::send("331 Password please\r\n"), Peer::expect("PASS"), Peer::send("230 Welcome\r\n"),
             Peer::expect("SYST"), Peer::send("500 SYST not understood\r\n"), Peer::expect("PWD"),
             Peer::send("257 \"ROOT\" is current\r\n"), Peer::expect("ABOR"), Peer::send("225 Nothing to abort\r\n"),
             // The window's listing asks where it is first.
             Peer::expect("PWD"), Peer::send("257 \"ROOT\" is current\r\n"), Peer::expect("PORT"),
             Peer::send("200 PORT fine\r\n"), Peer::expect("LIST"), Peer::send("150 Listing follows\r\n"),
             Peer::connectData(), Peer::sendData(kZephyrListing), Peer::closeData(), Peer::send("226 Done\r\n")});
  MainWindowDriver driver(peer.port(), client.path());
  ASSERT_TRUE(driver.ready());
  bool wizardShown = false;
  driver.onBox = [&](HWND dialog) {
    if (!GetDlgItem(dialog, kProfileList)) return;
    wizardShown = true;
    fillInZephyr(dialog);
  };
  driver.chooseMenu(kCmdServerWizard);
  ASSERT_TRUE(wizardShown);
  EXPECT_EQ(driver.boxes.size(), 1u) << "only the wizard; no refusal came up";

  char stored[256] = "";
  GetPrivateProfileString(kProfileSection, "Zephyr", "", stored, sizeof stored, kProfileFile);
  EXPECT_NE(std::string(stored), "") << "the profile is kept in qftp.ini";

  driver.boxes.clear();
  driver.login("joe", "pw");
  ASSERT_TRUE(driver.settings().loggedIn) << (driver.boxes.empty() ? "" : driver.boxes.front().text);
  // The greeting named the profile: the window shows its server type.
  EXPECT_EQ(driver.text(kIdServerType), "Zephyr Archive (version 3.1)");
  // The columns typed into the wizard cut the lines into names and sizes.
  struct Row {
    const char* name;
    DWORD size;
  };
  for (const Row& row : {Row{"REPORT.TXT", 4711}, Row{"NOTES.DOC", 815}}) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(driver.lists(kIdServerList, row.name));
    DWORD size = 0;
    ASSERT_TRUE(FILELISTGETITEM(driver.control(kIdServerList), row.name, FILELIST_MATCH_EXACT, nullptr, nullptr,
                                nullptr, nullptr, nullptr, &size, nullptr, nullptr));
    EXPECT_EQ(size, row.size);
  }
  EXPECT_EQ(driver.names(kIdServerList).size(), 2u);
  EXPECT_TRUE(peer.followedScript()) << [&] {
    std::string all;
    for (const std::string& line : peer.received()) all += line + " | ";
    return all;
  }();
}

}  // namespace
