// What no real server sends on demand: a refusal whose text holds the
// formatter's own characters, a server that drops the connection in the
// middle of a listing or a get, a peer that leaves its script.
#include <gtest/gtest.h>

#include <filesystem>

#include <platform/gdi.h>

#include "main_window/main_window_ids.h"
#include "support/main_window_driver.h"
#include "support/scripted_peer.h"
#include "test_home.h"
#include "transfer_peer.h"

namespace {

using namespace ftpwin;
using ftpwintest::MainWindowDriver;
using Peer = ftptest::ScriptedPeer;
using platform::testing::writeFile;

// A dropped server is noticed at once, well inside any timeout of the
// session's.
constexpr int kPromptlyMs = 10000;
// The bytes of a get that come before the drop.
constexpr size_t kPartSent = 30000;

// The server's reply is shown as it came: '%' and '!' are text, never
// conversions of the box's formatter.
TEST(PeerWindow, TheLoginFailureBoxShowsTheRepliesPercentAndBangAsTheyCame) {
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client;
  Peer peer({Peer::send("220 scripted\r\n"), Peer::expect("USER"), Peer::send("331 password please\r\n"),
             Peer::expect("PASS"), Peer::send("530 100% refused!1s %s %ld %Rs\r\n"), Peer::expect("QUIT"),
             Peer::send("221 bye\r\n"), Peer::close()});
  MainWindowDriver driver(peer.port(), client.path());
  ASSERT_TRUE(driver.ready());
  driver.login("someone", "secret-word");
  EXPECT_FALSE(driver.settings().loggedIn);
  ASSERT_EQ(driver.boxes.size(), 1u);
  EXPECT_EQ(driver.boxes[0].text.rfind("Login Failure", 0), 0u) << driver.boxes[0].text;
  EXPECT_NE(driver.boxes[0].text.find("100% refused!1s %s %ld %Rs"), std::string::npos) << driver.boxes[0].text;
  EXPECT_EQ(driver.boxes[0].text.find("secret-word"), std::string::npos);
  EXPECT_TRUE(IsWindowEnabled(driver.control(kIdOpen)));
}

// The font of a box's text: the child that shows `part`.
HFONT fontOfBoxText(HWND box, const std::string& part) {
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char text[512] = "";
    GetWindowText(child, text, sizeof text);
    if (std::string(text).find(part) != std::string::npos) return HFONT(SendMessage(child, WM_GETFONT, 0, 0));
  }
  return 0;
}

// The server's reply keeps its columns in the fixed font, in that box
// alone; the next box is in the font boxes had before.
TEST(PeerWindow, TheLoginFailureBoxShowsTheReplyInTheFixedFontAndOnlyThatBox) {
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client;
  Peer peer({Peer::send("220 scripted\r\n"), Peer::expect("USER"), Peer::send("331 password please\r\n"),
             Peer::expect("PASS"), Peer::send("530 Login   refused\r\n"), Peer::expect("QUIT"),
             Peer::send("221 bye\r\n"), Peer::close()});
  MainWindowDriver driver(peer.port(), client.path());
  ASSERT_TRUE(driver.ready());
  std::vector<HFONT> fonts;
  driver.onBox = [&](HWND box) {
    HFONT font = fontOfBoxText(box, "refused");
    if (!font) font = fontOfBoxText(box, "does not exist");
    fonts.push_back(font);
  };
  driver.type(kIdClientNames, "missing.txt");
  driver.clickTool(kToolInformation);
  driver.login("someone", "secret-word");
  driver.type(kIdClientNames, "missing.txt");
  driver.clickTool(kToolInformation);
  ASSERT_EQ(fonts.size(), 3u);
  const HFONT fixed = HFONT(GetStockObject(SYSTEM_FIXED_FONT));
  EXPECT_NE(fonts[0], HFONT(0));
  EXPECT_NE(fonts[0], fixed);
  EXPECT_EQ(fonts[1], fixed);
  EXPECT_NE(fonts[2], HFONT(0));
  EXPECT_NE(fonts[2], fixed);
}

// A user logged in to a Unix-style peer, the listing of its root holding
// `listing`; `after` follows.
std::vector<Peer::Step> loggedInWith(const std::string& listing, std::vector<Peer::Step> after) {
  std::vector<Peer::Step> script{Peer::send("220 scripted\r\n"),
                                 Peer::expect("USER"),
                                 Peer::send("331 password please\r\n"),
                                 Peer::expect("PASS"),
                                 Peer::send("230 in\r\n"),
                                 Peer::expect("SYST"),
                                 Peer::send("215 UNIX Type: L8\r\n"),
                                 Peer::expect("PWD"),
                                 Peer::send("257 \"/\" is the current directory\r\n"),
                                 Peer::expect("ABOR"),
                                 Peer::send("225 No transfer to abort\r\n"),
                                 Peer::expect("PWD"),
                                 Peer::send("257 \"/\" is the current directory\r\n"),
                                 Peer::expect("PORT"),
                                 Peer::send("200 ok\r\n"),
                                 Peer::expect("LIST"),
                                 Peer::send("150 Here it comes.\r\n"),
                                 Peer::connectData(),
                                 Peer::sendData(listing)};
  script.insert(script.end(), after.begin(), after.end());
  return script;
}

const std::string kListingLine = "-rw-r--r--   1 ftp      ftp      100000 Jan 01  2020 a.txt\r\n";

// Whether any box said `part`.
bool aBoxSaid(const MainWindowDriver& driver, const std::string& part) {
  for (const ftpwintest::SeenBox& box : driver.boxes)
    if (box.text.find(part) != std::string::npos) return true;
  return false;
}

std::string allBoxes(const MainWindowDriver& driver) {
  std::string out;
  for (const ftpwintest::SeenBox& box : driver.boxes) out += "[" + box.text + "] ";
  return out;
}

// After the drop the window is logged out, says so, and logs in again to
// a real server.
void expectUsableAfterADrop(MainWindowDriver& driver) {
  EXPECT_FALSE(driver.settings().loggedIn);
  EXPECT_FALSE(driver.settings().connected);
  EXPECT_TRUE(aBoxSaid(driver, "Connection reset by peer")) << allBoxes(driver);
  EXPECT_TRUE(IsWindowVisible(driver.control(kIdServerName)));
  EXPECT_TRUE(IsWindowEnabled(driver.control(kIdOpen)));
  ftptest::WritableVsftpd server;
  ASSERT_TRUE(server.running());
  writeFile(server.rootFile("after.txt"), "after");
  driver.boxes.clear();
  driver.settings().numbers[FTPNUM_PORT_NUMBER] = server.port();
  driver.loginAnonymous();
  EXPECT_TRUE(driver.settings().loggedIn) << allBoxes(driver);
  EXPECT_TRUE(driver.lists(kIdServerList, "after.txt"));
}

// A peer whose script expected another command hangs up there: the
// window notices at once instead of sitting out the session's timeout, and
// stays logged out.
TEST(PeerWindowDrop, APeerOffItsScriptEndsTheLoginAtOnce) {
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client;
  Peer peer({Peer::send("220 scripted\r\n"), Peer::expect("USER"), Peer::send("331 password please\r\n"),
             Peer::expect("PASS"), Peer::send("230 in\r\n"), Peer::expect("NOT-SENT")});
  MainWindowDriver driver(peer.port(), client.path());
  ASSERT_TRUE(driver.ready());
  const DWORD start = GetTickCount();
  driver.login("someone", "secret-word");
  EXPECT_LT(GetTickCount() - start, DWORD(kPromptlyMs));
  EXPECT_FALSE(peer.followedScript());
  EXPECT_FALSE(driver.settings().loggedIn);
  EXPECT_TRUE(IsWindowEnabled(driver.control(kIdOpen)));
}

// A server that goes away in the middle of a listing: one line, a reset
// of the data connection and the control connection closed. The window
// comes back at once, says what happened and takes the next login.
TEST(PeerWindowDrop, AServerDroppedInTheMiddleOfAListingLeavesTheWindowUsable) {
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client;
  Peer peer(loggedInWith(kListingLine, {Peer::resetData(), Peer::close()}));
  MainWindowDriver driver(peer.port(), client.path());
  ASSERT_TRUE(driver.ready());
  const DWORD start = GetTickCount();
  driver.login("someone", "secret-word");
  EXPECT_LT(GetTickCount() - start, DWORD(kPromptlyMs));
  EXPECT_TRUE(peer.followedScript());
  expectUsableAfterADrop(driver);
}

// The same in the middle of a get: the part that came is never left
// looking like the file. A file the get made goes; one it overwrote stays
// and the window says it holds only part.
TEST(PeerWindowDrop, AServerDroppedInTheMiddleOfAGetLeavesNoFileClaimedComplete) {
  struct Case {
    const char* name;
    const char* before;  // the client file before the get, or null
    bool leftBehind;
    const char* says;
  };
  const Case cases[] = {
      {"a new file", nullptr, false, "The get of a.txt did not finish; the part received was removed."},
      {"an overwritten file", "old contents", true, "The get of a.txt did not finish; the file holds only part of it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::testing::ScopedPlatformHome home;
    platform::testing::TempFolder client;
    if (c.before) writeFile(client.file("a.txt"), c.before);
    Peer peer(loggedInWith(kListingLine,
                           {Peer::closeData(), Peer::send("226 Directory send OK.\r\n"), Peer::expect("TYPE"),
                            Peer::send("200 ok\r\n"), Peer::expect("PORT"), Peer::send("200 ok\r\n"),
                            Peer::expect("RETR a.txt"),
                            Peer::send("150 Opening BINARY mode data connection (100000 bytes).\r\n"),
                            Peer::connectData(), Peer::sendData(kPartSent), Peer::resetData(), Peer::close()}));
    MainWindowDriver driver(peer.port(), client.path());
    ASSERT_TRUE(driver.ready());
    driver.settings().enums[FTPE_TRANSFER_METHOD] = 'I';
    driver.login("someone", "secret-word");
    ASSERT_TRUE(driver.settings().loggedIn) << allBoxes(driver);
    ASSERT_TRUE(driver.select(kIdServerList, {"a.txt"}));
    const DWORD start = GetTickCount();
    driver.clickTool(kToolGet);
    EXPECT_LT(GetTickCount() - start, DWORD(kPromptlyMs));
    EXPECT_TRUE(peer.followedScript());
    EXPECT_EQ(std::filesystem::exists(client.file("a.txt")), c.leftBehind);
    EXPECT_EQ(driver.lists(kIdClientList, "a.txt"), c.leftBehind);
    if (c.leftBehind) {
      EXPECT_EQ(std::filesystem::file_size(client.file("a.txt")), kPartSent);
    }
    EXPECT_TRUE(aBoxSaid(driver, c.says)) << allBoxes(driver);
    expectUsableAfterADrop(driver);
  }
}

}  // namespace
