// The 227 reply read without trusting the server: the numbers wherever
// the text puts them, each within a byte, a port that is not 0, and the
// control connection's peer as the host whatever the reply names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "transport/passive_reply.h"

namespace {

using ftpcore::PassiveTarget;
using ftpcore::readPassiveReply;

const BYTE kPeer[4] = {127, 0, 0, 1};

struct Accepted {
  const char* reply;
  unsigned port;
  bool replaced;
};

TEST(PassiveReply, ReadsThePortAndKeepsTheControlPeerAsHost) {
  const Accepted cases[] = {
      {"227 Entering Passive Mode (127,0,0,1,195,80).", 195 * 256 + 80, false},
      {"227 Entering Passive Mode 127,0,0,1,4,1", 1025, false},  // no parentheses
      {"227 =127,0,0,1,0,21", 21, false},
      // A server behind NAT names its private address; a hostile one a
      // third host. Neither is ever connected to.
      {"227 Entering Passive Mode (10,0,0,7,195,80).", 195 * 256 + 80, true},
      {"227 Entering Passive Mode (8,8,8,8,0,25).", 25, true},
      {"227 Entering Passive Mode (0,0,0,0,255,255).", 65535, true},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.reply);
    PassiveTarget target{};
    ASSERT_TRUE(readPassiveReply(c.reply, kPeer, &target));
    EXPECT_EQ(target.port, c.port);
    EXPECT_EQ(target.replaced, c.replaced);
    EXPECT_EQ(std::memcmp(target.host, kPeer, 4), 0);
  }
}

TEST(PassiveReply, RefusesWhatNamesNoUsableAddress) {
  const std::string padded = "227 " + std::string(300, ' ') + "(127,0,0,1,4,1)";
  const char* cases[] = {
      "500 PASV not understood",
      "2270 (127,0,0,1,4,1)",
      "227 Entering Passive Mode.",
      "227 Entering Passive Mode (127,0,0,1,4).",       // five numbers
      "227 Entering Passive Mode (127,0,0,1,256,1).",   // port byte out of range
      "227 Entering Passive Mode (127,0,0,1,4,1000).",  // four digits
      "227 Entering Passive Mode (300,0,0,1,4,1).",     // host byte out of range
      "227 Entering Passive Mode (127,0,0,1,0,0).",     // port 0
      "227 Entering Passive Mode (127,0,0,1,-4,1).",    // a sign
      "227 Entering Passive Mode (127,0,0,1,4 ,1).",    // a space inside
      "227 Entering Passive Mode (0001,0,0,1,4,1).",    // padded digits
      padded.c_str(),                                   // numbers past the search bound
      "",
  };
  for (const char* reply : cases) {
    SCOPED_TRACE(reply);
    PassiveTarget target{};
    EXPECT_FALSE(readPassiveReply(reply, kPeer, &target));
  }
  PassiveTarget target{};
  EXPECT_FALSE(readPassiveReply(nullptr, kPeer, &target));
}

}  // namespace
