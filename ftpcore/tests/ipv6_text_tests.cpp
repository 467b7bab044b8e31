// What IPv6 brings in as text, read without trusting it: the host a user
// types (brackets, port, zone), the EPSV reply a server sends, and the
// address literals both sides parse and print. Reached through the
// internal copy.
#include <gtest/gtest.h>

#include <string>

#include "transport/extended_passive_reply.h"
#include "transport/host_text.h"
#include "transport/net_address.h"

namespace {

using ftpcore::HostText;
using ftpcore::HostTextFault;
using ftpcore::NetAddress;

TEST(HostTextTyped, LiteralsBracketsAndPortsAreReadStrictly) {
  struct Case {
    const char* text;
    HostTextFault fault;
    bool literal;
    bool v6;
    unsigned port;
    const char* address;
  };
  const Case cases[] = {
      {"ftp.example.invalid", HostTextFault::None, false, false, 0, ""},
      {"127.0.0.1", HostTextFault::None, false, false, 0, ""},  // left to the IPv4 path
      {"::1", HostTextFault::None, true, true, 0, "::1"},
      {"2001:DB8::7", HostTextFault::None, true, true, 0, "2001:db8::7"},
      {"[::1]", HostTextFault::None, true, true, 0, "::1"},
      {"[::1]:2121", HostTextFault::None, true, true, 2121, "::1"},
      {"[::ffff:127.0.0.1]", HostTextFault::None, true, false, 0, "127.0.0.1"},  // IPv4-mapped: its IPv4 self
      {"[::1", HostTextFault::Bracket, false, false, 0, ""},
      {"::1]", HostTextFault::Bracket, false, false, 0, ""},
      {"[[::1]]", HostTextFault::Bracket, false, false, 0, ""},
      {"[::1]]:21", HostTextFault::Bracket, false, false, 0, ""},
      {"host[1]", HostTextFault::Bracket, false, false, 0, ""},
      {"[::1]:", HostTextFault::Port, false, false, 0, ""},
      {"[::1]:0", HostTextFault::Port, false, false, 0, ""},
      {"[::1]:65536", HostTextFault::Port, false, false, 0, ""},
      {"[::1]:21x", HostTextFault::Port, false, false, 0, ""},
      {"[::1]21", HostTextFault::Port, false, false, 0, ""},
      {"[::1]:+21", HostTextFault::Port, false, false, 0, ""},
      {"[fe80::1%eth0]", HostTextFault::Zone, false, false, 0, ""},
      {"fe80::1%eth0", HostTextFault::Zone, false, false, 0, ""},
      {"fe80::1%25eth0", HostTextFault::Zone, false, false, 0, ""},
      {"host%eth0", HostTextFault::Zone, false, false, 0, ""},
      {"[127.0.0.1]", HostTextFault::Address, false, false, 0, ""},
      {"[ftp.example.invalid]", HostTextFault::Address, false, false, 0, ""},
      {"[]", HostTextFault::Address, false, false, 0, ""},
      {"1::2::3", HostTextFault::Address, false, false, 0, ""},
      {"::1::", HostTextFault::Address, false, false, 0, ""},
      {"1:2:3:4:5:6:7:8:9", HostTextFault::Address, false, false, 0, ""},
      {"12345::1", HostTextFault::Address, false, false, 0, ""},
      {"::g", HostTextFault::Address, false, false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HostText typed;
    EXPECT_EQ(ftpcore::readHostText(c.text, &typed), c.fault);
    if (c.fault != HostTextFault::None) continue;
    EXPECT_EQ(typed.literal, c.literal);
    EXPECT_EQ(typed.port, c.port);
    if (!c.literal) continue;
    EXPECT_EQ(typed.address.v6, c.v6);
    EXPECT_EQ(ftpcore::addressText(typed.address), c.address);
  }
}

// The address fields must be empty (the data connection goes to the
// control connection's peer whatever the reply says), the delimiters
// alike, the port within 1..65535 and written in at most five digits.
TEST(ExtendedPassiveReply, OnlyAPortBetweenMatchingDelimitersIsTaken) {
  struct Case {
    const char* reply;
    bool read;
    unsigned port;
  };
  const Case cases[] = {
      {"229 Entering Extended Passive Mode (|||6446|)", true, 6446},
      {"229 EPSV ok (!!!1025!)", true, 1025},
      {"229 (|||65535|)", true, 65535},
      {"229 (|||1|)", true, 1},
      {"229 Entering Extended Passive Mode (|||0|)", false, 0},
      {"229 Entering Extended Passive Mode (|||65536|)", false, 0},
      {"229 Entering Extended Passive Mode (|||099999|)", false, 0},
      {"229 Entering Extended Passive Mode (|||-1|)", false, 0},
      {"229 Entering Extended Passive Mode (|||+21|)", false, 0},
      {"229 Entering Extended Passive Mode (||||)", false, 0},
      {"229 Entering Extended Passive Mode (|2|::2|6446|)", false, 0},  // an address: refused
      {"229 Entering Extended Passive Mode (|||6446!)", false, 0},
      {"229 Entering Extended Passive Mode (|||6446|", false, 0},
      {"229 Entering Extended Passive Mode (1116446|)", false, 0},
      {"229 Entering Extended Passive Mode (   6446 )", false, 0},
      {"229 Entering Extended Passive Mode", false, 0},
      {"227 Entering Passive Mode (127,0,0,1,4,1)", false, 0},
      {"500 EPSV not understood", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    WORD port = 0;
    EXPECT_EQ(ftpcore::readExtendedPassiveReply(c.reply, &port), c.read);
    if (c.read) {
      EXPECT_EQ(port, c.port);
    }
  }
  EXPECT_FALSE(ftpcore::readExtendedPassiveReply(nullptr, nullptr));
}

TEST(NetAddressText, PrintsTheShortFormAndFoldsMappedAddresses) {
  struct Case {
    const char* text;
    const char* printed;
  };
  const Case cases[] = {
      {"0:0:0:0:0:0:0:1", "::1"},
      {"::", "::"},
      {"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"},     // the first of two equal runs
      {"2001:db8:0:1:1:1:1:1", "2001:db8:0:1:1:1:1:1"},  // one zero group stays
      {"FE80::A:B", "fe80::a:b"},
      {"1::", "1::"},
      {"::ffff:192.0.2.1", "192.0.2.1"},
      {"::1.2.3.4", "::102:304"},
      {"10.0.0.1", "10.0.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    NetAddress address;
    ASSERT_TRUE(ftpcore::parseLiteral(c.text, &address));
    EXPECT_EQ(ftpcore::addressText(address), c.printed);
  }
  for (const char* bad : {"01.2.3.4", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.4 ", "::1%lo", "[::1]", ""}) {
    NetAddress address;
    EXPECT_FALSE(ftpcore::parseLiteral(bad, &address)) << bad;
  }
  NetAddress mapped, four;
  ASSERT_TRUE(ftpcore::parseLiteral("::ffff:127.0.0.1", &mapped));
  ASSERT_TRUE(ftpcore::parseLiteral("127.0.0.1", &four));
  EXPECT_TRUE(ftpcore::sameHost(mapped, four));
  NetAddress six;
  ASSERT_TRUE(ftpcore::parseLiteral("::1", &six));
  EXPECT_FALSE(ftpcore::sameHost(six, four));
  EXPECT_TRUE(ftpcore::isLoopback(six));
}

}  // namespace
