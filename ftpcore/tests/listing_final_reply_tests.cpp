// The reply that ends a listing is read to its end, however many lines it
// has within the reply bounds, so that the next command gets its own reply
// and not the rest of this one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "control/control_channel.h"
#include "listing_login.h"
#include "support/scripted_peer.h"
#include "support/session_fixture.h"

using namespace ftpcore;
using namespace ftptest;

namespace {

constexpr size_t kContinuationLines = 1500;

struct Case {
  const char* name;
  const char* command;  // the listing command the peer expects
  std::function<short(SessionFixture&)> call;
};

TEST(ListingFinalReply, ALongFinalReplyIsReadToItsEnd) {
  const Case cases[] = {
      {"directory", "LIST",
       [](SessionFixture& f) {
         return FTPGETHOSTDIRECTORY(f.handle, &f.settings, 0x0004 | 0x1000, nullptr, &f.notify);
       }},
      {"file information", "LIST -d README",
       [](SessionFixture& f) {
         FTPDIRENTRY entry{};
         return FTPHOSTFILEINFO(f.handle, &f.settings, 0, "README", nullptr, 0, &entry, &f.notify);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    using Peer = ScriptedPeer;
    Peer peer({Peer::send("220 hi\r\n"), Peer::expect("PORT"), Peer::send("200 ok\r\n"), Peer::expect(c.command),
               Peer::send("150 Here it comes.\r\n"), Peer::connectData(),
               Peer::sendData("-rw-r--r--   1 ftp      ftp          10 Jan 01  2020 README\r\n"), Peer::closeData(),
               Peer::send("226-Transfer complete; the mirror's news follows.\r\n"),
               Peer::repeat("226-news\r\n", kContinuationLines), Peer::send("226 Done.\r\n"), Peer::expect("NOOP"),
               Peer::send("200 NOOP fine.\r\n")});
    SessionFixture f(Stack::Winsock);
    ASSERT_NO_FATAL_FAILURE(listing_test::logInForListing(f, peer.port(), 1));
    EXPECT_EQ(c.call(f), 0);
    EXPECT_STREQ(f.session->replyLine, "226 Done.");
    ASSERT_EQ(exchangeCommand(*f.session, &f.settings, "NOOP\r", nullptr, 0, nullptr, 0), 0);
    EXPECT_STREQ(f.session->replyLine, "200 NOOP fine.");
    EXPECT_TRUE(peer.followedScript());
  }
}

}  // namespace
