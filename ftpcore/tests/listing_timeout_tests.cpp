// A listing whose data never ends: the wait gives up after TIMEOUT-SESSION
// (moved on the platform's clock) and the call ends cleanly.
#include <gtest/gtest.h>
#include <platform/testing.h>

#include <functional>
#include <string>

#include "control/control_channel.h"
#include "listing/server_layout.h"
#include "listing/session_state.h"
#include "session/bracket.h"
#include "settings/record_access.h"
#include "support/scripted_peer.h"
#include "support/session_fixture.h"
#include "transport/control_connection.h"

using namespace ftpcore;
using namespace ftptest;

namespace {

TEST(ListingTimeout, SilentDataConnectionEndsTheListingWithTheTimeout) {
  ScriptedPeer peer({ScriptedPeer::send("220 hi\r\n"), ScriptedPeer::expect("PORT"), ScriptedPeer::send("200 ok\r\n"),
                     ScriptedPeer::expect("LIST"), ScriptedPeer::send("150 Here it comes.\r\n"),
                     ScriptedPeer::connectData(), ScriptedPeer::awaitRelease(), ScriptedPeer::close()});
  SessionFixture f(Stack::Winsock);
  f.setPort(peer.port());
  f.setTimeouts(30, 30);
  Session& s = *f.session;
  beginBracket(s, &f.notify);
  ASSERT_EQ(openControlConnection(s, &f.settings, "127.0.0.1", &f.notify), 0);
  char line[132];
  int length = 0;
  ASSERT_EQ(readReplyLine(s, &f.settings, line, sizeof line, &length, nullptr), 0);
  endBracket(s);
  s.state = WORD(kLiveMarker | kLoggedIn);
  f.settings.connected = f.settings.loggedIn = 1;
  settings::setWordValue(f.settings, settings::Group::Boolean, FTPB_AUTO_DETECT_SERVER, 1);
  s.serverType = 1;
  listing::ListingSession state = listing::listingStateOf(s);
  listing::applyServerLayout(state, &f.settings, false, nullptr);
  listing::storeListingState(state, s);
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
