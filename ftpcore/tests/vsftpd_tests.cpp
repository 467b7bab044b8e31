// The control channel and the stream operations against Debian's vsftpd,
// over both socket modules, by host name and by dotted address.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "control/control_channel.h"
#include "control/data_steps.h"
#include "session/bracket.h"
#include "support/session_fixture.h"
#include "support/vsftpd_server.h"
#include "transport/control_connection.h"
#include "transport/data_connection.h"
#include "transport/dos_connection.h"

namespace ftptest {
namespace {

using namespace ftpcore;

const char* stackName(Stack stack) { return stack == Stack::Winsock ? "Winsock" : stack == Stack::Jsb ? "Jsb" : "Dos"; }

// The control connection is there: a socket, or the DOS stack's block A.
bool controlConnected(const Session& s) { return s.stackKind == kStackDos ? dosControlOpen(s) : s.controlSocket != -1; }

struct Route {
  Stack stack;
  const char* host;
};

std::string portCommand(const Session& s) {
  char text[64];
  std::snprintf(text, sizeof text, "PORT %u,%u,%u,%u,%u,%u\r", s.localAddress[0], s.localAddress[1], s.localAddress[2],
                s.localAddress[3], s.dataPort >> 8, s.dataPort & 0xFF);
  return text;
}

class Vsftpd : public ::testing::TestWithParam<Route> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.running()) << "vsftpd did not start";
    ASSERT_NE(f.handle, 0);
    f.setPort(server.port());
    beginBracket(s(), &f.notify);
  }

  // Connects, reads the greeting and logs in anonymously.
  void login() {
    ASSERT_EQ(openControlConnection(s(), &f.settings, GetParam().host, &f.notify), 0);
    char line[132];
    int length = 0;
    EXPECT_EQ(readReplyLine(s(), &f.settings, line, sizeof line, &length, nullptr), -1);
    EXPECT_STREQ(line, "220-Welcome line one");
    EXPECT_EQ(readReplyLine(s(), &f.settings, line, sizeof line, &length, nullptr), -1);
    EXPECT_EQ(readReplyLine(s(), &f.settings, line, sizeof line, &length, nullptr), 0);
    EXPECT_EQ(std::string(line, 3), "220");
    ASSERT_EQ(exchangeCommand(s(), &f.settings, "USER anonymous\r", nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(std::string(s().replyLine, 3), "331");
    ASSERT_EQ(exchangeCommand(s(), &f.settings, "PASS guest@example.invalid\r", nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(std::string(s().replyLine, 3), "230");
  }

  void announceListener() {
    ASSERT_EQ(openDataListener(s(), 0), 0);
    ASSERT_EQ(exchangeCommand(s(), &f.settings, portCommand(s()).c_str(), nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(std::string(s().replyLine, 3), "200");
  }

  Session& s() { return *f.session; }

  VsftpdServer server;
  SessionFixture f{GetParam().stack};
};

TEST_P(Vsftpd, LogsInAndReceivesAListingThroughAPortListener) {
  login();
  EXPECT_TRUE(f.saw(FTPN_SERVER_REPLY));
  // The lookup's completion ends its wait at once, not when the idle wait's
  // ceiling (the tick interval) runs out.
  EXPECT_FALSE(f.saw(FTPN_TICK));
  announceListener();
  ASSERT_EQ(sendCommand(s(), &f.settings, "LIST\r", 5, nullptr), 0);
  ASSERT_EQ(acceptDataConnection(s(), &f.settings, nullptr), 0);
  std::string listing;
  short got;
  while ((got = receiveDataBlock(s(), &f.settings, nullptr)) == 0)
    listing.append(reinterpret_cast<char*>(s().dataBuffer) + 2, dataBlockCount(s()));
  EXPECT_EQ(got, 3);  // the server closed the data connection
  EXPECT_NE(listing.find("small.txt"), std::string::npos);
  EXPECT_NE(listing.find("big.bin"), std::string::npos);
  closeDataConnection(s(), &f.settings, 0);
  char line[132];
  int length = 0;
  short reply;
  std::string replies;
  while ((reply = readReplyLine(s(), &f.settings, line, sizeof line, &length, nullptr)) <= 0) {
    replies += std::string(line, 3) + " ";
    if (std::strncmp(line, "226", 3) == 0) break;
  }
  EXPECT_EQ(replies, "150 226 ");

  // An idle, healthy session stays as it is.
  WORD state = s().state;
  EXPECT_EQ(FTPHOSTALIVE(f.handle, &f.settings, &f.notify), 0);
  EXPECT_EQ(s().state, state);
  EXPECT_TRUE(controlConnected(s()));
}

INSTANTIATE_TEST_SUITE_P(BothModules, Vsftpd,
                         ::testing::Values(Route{Stack::Winsock, "localhost"}, Route{Stack::Winsock, "127.0.0.1"},
                                           Route{Stack::Jsb, "localhost"}, Route{Stack::Jsb, "127.0.0.1"},
                                           Route{Stack::Dos, "localhost"}, Route{Stack::Dos, "127.0.0.1"}),
                         [](const auto& routeInfo) {
                           return std::string(stackName(routeInfo.param.stack)) +
                                  (routeInfo.param.host[0] == 'l' ? "ByName" : "ByAddress");
                         });

class VsftpdAbort : public Vsftpd {};

// A cancel during a large RETR, the way a transfer meets it: the receive
// aborts, the transfer reads its final reply, and the next command gets
// its own answer.
TEST_P(VsftpdAbort, ACancelledRetrieveLeavesTheSessionUsable) {
  login();
  ASSERT_EQ(setTransferType(s(), &f.settings, 'I', nullptr), 0);
  EXPECT_EQ(s().transferParams[0], 'I');
  announceListener();
  ASSERT_EQ(exchangeCommand(s(), &f.settings, "RETR big.bin\r", nullptr, 0, nullptr, 0), 0);
  EXPECT_EQ(std::string(s().replyLine, 3), "150");
  ASSERT_EQ(acceptDataConnection(s(), &f.settings, nullptr), 0);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(receiveDataBlock(s(), &f.settings, nullptr), 0);
  s().serverTraits |= 0x0020 | 0x0040;  // learned at login: ABOR works, with urgent signalling
  FTPSETVALUE(f.handle, nullptr, 3, 1);
  EXPECT_EQ(receiveDataBlock(s(), &f.settings, nullptr), 26);
  EXPECT_EQ(s().dataSetUp, 0);
  EXPECT_EQ(s().flushPending, 1);
  EXPECT_EQ(s().cancelRequested, 0);
  char line[132];
  int length = 0;
  EXPECT_EQ(readReplyLine(s(), &f.settings, line, sizeof line, &length, nullptr), 0);
  EXPECT_EQ(line[0], '2') << line;  // ABOR's answer; the transfer's 426 went to the abort
  ASSERT_EQ(exchangeCommand(s(), &f.settings, "NOOP\r", nullptr, 0, nullptr, 0), 0);
  EXPECT_EQ(std::string(s().replyLine, 3), "200");
  EXPECT_EQ(FTPHOSTALIVE(f.handle, &f.settings, &f.notify), 0);
  EXPECT_TRUE(controlConnected(s()));
}

INSTANTIATE_TEST_SUITE_P(BothModules, VsftpdAbort,
                         ::testing::Values(Route{Stack::Winsock, "127.0.0.1"}, Route{Stack::Jsb, "127.0.0.1"},
                                           Route{Stack::Dos, "127.0.0.1"}),
                         [](const auto& routeInfo) { return stackName(routeInfo.param.stack); });

}  // namespace
}  // namespace ftptest
