// A listing whose data never ends: the wait gives up after TIMEOUT-SESSION
// (moved on the platform's clock) and the call ends cleanly.
#include <gtest/gtest.h>
#include <platform/testing.h>

#include <functional>
#include <string>

#include "listing_login.h"
#include "support/scripted_peer.h"
#include "support/session_fixture.h"

using namespace ftpcore;
using namespace ftptest;

namespace {

TEST(ListingTimeout, SilentDataConnectionEndsTheListingWithTheTimeout) {
  ScriptedPeer peer({ScriptedPeer::send("220 hi\r\n"), ScriptedPeer::expect("PORT"), ScriptedPeer::send("200 ok\r\n"),
                     ScriptedPeer::expect("LIST"), ScriptedPeer::send("150 Here it comes.\r\n"),
                     ScriptedPeer::connectData(), ScriptedPeer::awaitRelease(), ScriptedPeer::close()});
  SessionFixture f(Stack::Winsock);
  f.setTimeouts(30, 30);
  ASSERT_NO_FATAL_FAILURE(listing_test::logInForListing(f, peer.port(), 1));
  Session& s = *f.session;
  // Once the data connection is there, every wait that pumps finds the
  // clock a minute further on.
  std::function<void()> advance = [&] {
    if (s.dataAccepted) PlatformAdvanceClock(60000);
    f.whenPumped(advance);
  };
  f.whenPumped(advance);
  const short result = FTPGETHOSTDIRECTORY(f.handle, &f.settings, 0x0004 | 0x1000, nullptr, &f.notify);
  f.pumpedActions.clear();
  peer.release();
  EXPECT_EQ(result & ~0x4000, 15);
  const auto commands = peer.received();
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands[1], "LIST");
  EXPECT_EQ(s.busy, 0);
  EXPECT_TRUE(f.saw(39));
}

}  // namespace
