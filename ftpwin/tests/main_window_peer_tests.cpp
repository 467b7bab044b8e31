// What no real server sends on demand: a refusal whose text holds the
// formatter's own characters.
#include <gtest/gtest.h>

#include "main_window/main_window_ids.h"
#include "support/main_window_driver.h"
#include "support/scripted_peer.h"
#include "test_home.h"

namespace {

using namespace ftpwin;
using ftpwintest::MainWindowDriver;
using Peer = ftptest::ScriptedPeer;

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

}  // namespace
