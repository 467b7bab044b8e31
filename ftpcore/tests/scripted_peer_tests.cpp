// The control channel against a scripted peer: the reply rules, replies
// out of the usual order, a server that goes away, a reply that never
// comes, cancel and the escalation to "Disconnect", and bad input.
#include <gtest/gtest.h>

#include <platform/kernel.h>
#include <platform/testing.h>
#include <platform/user.h>
#include <uikit.h>

#include <cstring>
#include <string>
#include <vector>

#include "control/control_channel.h"
#include "session/bracket.h"
#include "session/engine_messages.h"
#include "settings/setting_access.h"
#include "support/scripted_peer.h"
#include "support/session_fixture.h"
#include "transport/control_connection.h"
#include "transport/data_connection.h"
#include "transport/dos_connection.h"
#include "transport/stack_calls.h"

namespace ftptest {
namespace {

using namespace ftpcore;
using Peer = ScriptedPeer;

// A session connected to a scripted peer, inside an operation bracket.
class PeerSession {
 public:
  PeerSession(std::vector<Peer::Step> script, Stack stack = Stack::Winsock) : peer(std::move(script)), f(stack) {
    f.setPort(peer.port());
    beginBracket(s(), &f.notify);
    connected = openControlConnection(s(), &f.settings, "127.0.0.1", &f.notify);
  }

  Session& s() { return *f.session; }

  short read(std::string* line, int capacity = kReplyLineSize) {
    std::vector<char> buffer(size_t(capacity) + 1, '#');  // one guard byte past the capacity
    int length = -1;
    short result = readReplyLine(s(), &f.settings, buffer.data(), capacity, &length, nullptr);
    EXPECT_EQ(buffer[size_t(capacity)], '#') << "written past the capacity";
    line->clear();
    if (result > 0) return result;  // no line stored
    *line = std::string(buffer.data(), size_t(length));
    EXPECT_EQ(buffer[size_t(length)], 0) << "not terminated";
    return result;
  }

  void advanceClockWhenPumped(DWORD milliseconds) {
    f.whenPumped([milliseconds] { PlatformAdvanceClock(milliseconds); });
  }

  Peer peer;  // outlives the session, so that the client closes first
  SessionFixture f;
  short connected;
};

struct Reply {
  short result;
  std::string line;
};

struct ReplyCase {
  const char* name;
  std::string bytes;
  std::vector<Reply> replies;
};

std::string longLine(char first, size_t length) { return std::string(1, first) + std::string(length - 1, 'a'); }

const ReplyCase kReplyCases[] = {
    {"MultiLineEndsOnCodeAndSpace",
     "230-Welcome\r\n230-more\r\n230 ok\r\n",
     {{-1, "230-Welcome"}, {-1, "230-more"}, {0, "230 ok"}}},
    {"AnyCodeEndsAnOpenReply", "150-x\r\n226 done\r\n", {{-1, "150-x"}, {0, "226 done"}}},
    {"IndentedLinesStayInside",
     "230-\r\n  230 inside\r\n230 end\r\n",
     {{-1, "230-"}, {-1, "  230 inside"}, {0, "230 end"}}},
    {"LoneLineFeedAndLoneReturnEndLines", "220 a\n221 b\r222 c\r\n", {{0, "220 a"}, {0, "221 b"}, {0, "222 c"}}},
    {"NulBytesAreRemoved",
     std::string("2\0"
                 "20 o\0k\r\n",
                 10),
     {{0, "220 ok"}}},
    {"TextWithoutCodeIsSkipped", "Hello there\r\nab\r\n220 ready\r\n", {{0, "220 ready"}}},
    {"LongLineIsCutAndTheNextFollows",
     "200 " + std::string(196, 'y') + "\r\n201 next\r\n",
     {{0, "200 " + std::string(127, 'y')}, {0, "201 next"}}},
    // 300 bytes without a line end: the full buffer is one line, the rest
    // (no code) is skipped.
    {"FullBufferWithoutLineEndIsOneLine",
     "500" + std::string(297, 'a') + "\r\n220 z\r\n",
     {{0, longLine('5', 131).replace(1, 2, "00")}, {0, "220 z"}}},
};

class ReplyRules : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyRules, LinesAndResults) {
  PeerSession p({Peer::send(GetParam().bytes)});
  ASSERT_EQ(p.connected, 0);
  for (const Reply& expected : GetParam().replies) {
    std::string line;
    EXPECT_EQ(p.read(&line), expected.result);
    EXPECT_EQ(line, expected.line);
  }
  EXPECT_EQ(p.s().pendingReplyCode[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Peer, ReplyRules, ::testing::ValuesIn(kReplyCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(ReplyCollection, ContinuationLinesGoToTheCollectionWhileTheyFit) {
  PeerSession p({Peer::send("220 hi\r\n"), Peer::expect("STAT"),
                 Peer::send("211-a\r\n211-bb\r\n211-ccc\r\n211 end\r\n")});
  std::string greeting;
  ASSERT_EQ(p.read(&greeting), 0);
  char collection[2 + 7 + 8 + 3] = {};  // room for the first two lines, not the third
  ASSERT_EQ(exchangeCommand(p.s(), &p.f.settings, "STAT\r", collection, sizeof collection, nullptr, 0), 0);
  WORD used;
  std::memcpy(&used, collection, 2);
  EXPECT_EQ(std::string(collection + 2, used - 2u), "211-a\r\n211-bb\r\n");
  EXPECT_STREQ(p.s().replyLine, "211 end");
}

TEST(ReplyDisplay, ErrorRepliesAndTheirContinuationsGoOutAsErrors) {
  PeerSession p({Peer::send("530-no\r\n230-x\r\n530 end\r\n200 fine\r\n")});
  std::string line;
  while (p.read(&line) == -1) {
  }
  ASSERT_EQ(p.read(&line), 0);
  std::vector<WORD> codes;
  for (const Notice& n : p.f.notices)
    if (n.code == FTPN_SERVER_ERROR || n.code == FTPN_SERVER_REPLY) codes.push_back(n.code);
  EXPECT_EQ(codes, (std::vector<WORD>{5, 5, 5, 4}));
}

// Server messages in HP Roman-8 become PC text when asked for.
TEST(ReplyTranslation, RomanEightRepliesBecomeWindowsText) {
  for (bool translate : {false, true}) {
    PeerSession p({Peer::send("220 caf\xC5 ouvert\r\n")});
    ftpcore::setSettingEnum(p.f.settings, FTPE_ASCII_SERVER_TYPE, 'R');
    p.f.settings.booleans[FTPB_TRANSLATE_SERVER_MESSAGES] = translate ? 1 : 0;
    std::string line;
    EXPECT_EQ(p.read(&line), 0);
    EXPECT_EQ(line, translate ? "220 caf\xE9 ouvert" : "220 caf\xC5 ouvert") << translate;
  }
}

class ServerGoesAway : public ::testing::TestWithParam<Stack> {};

TEST_P(ServerGoesAway, MidReplyTheSessionIsDropped) {
  PeerSession p({Peer::send("220-part one\r\n220-par"), Peer::close()}, GetParam());
  ASSERT_EQ(p.connected, 0);
  p.f.settings.connected = p.f.settings.loggedIn = 1;
  std::string line;
  EXPECT_EQ(p.read(&line), -1);
  EXPECT_EQ(p.read(&line), 22);
  // Seen at once, not when the idle wait's ceiling (the tick interval) ran out.
  EXPECT_FALSE(p.f.saw(FTPN_TICK));
  EXPECT_EQ(p.s().state, 0x7B01);
  EXPECT_EQ(p.s().controlSocket, -1);
  EXPECT_FALSE(dosControlOpen(p.s()));  // nor the DOS stack's connection
  EXPECT_EQ(p.s().pendingReplyCode[0], 0);
  EXPECT_EQ(p.f.settings.connected, 0);
  EXPECT_EQ(p.f.settings.loggedIn, 0);
  ASSERT_TRUE(p.f.saw(FTPN_DROPPED));
  EXPECT_EQ(p.f.notices.back().code, FTPN_DROPPED);
  EXPECT_EQ(p.f.notices.back().flag, 1u);  // it was logged in
}

INSTANTIATE_TEST_SUITE_P(BothModules, ServerGoesAway, ::testing::Values(Stack::Winsock, Stack::Jsb, Stack::Dos));

// The reply to NOOP never comes; it arrives after the timeout and must not
// be taken as the answer to PWD.
TEST(Timeout, TheLateReplyIsFlushedBeforeTheNextCommand) {
  PeerSession p({Peer::send("220 hi\r\n"), Peer::expect("NOOP"), Peer::awaitRelease(), Peer::send("200 late\r\n"),
                 Peer::expect("PWD"), Peer::send("257 \"/\"\r\n")});
  std::string line;
  ASSERT_EQ(p.read(&line), 0);
  p.advanceClockWhenPumped(21000);
  EXPECT_EQ(exchangeCommand(p.s(), &p.f.settings, "NOOP\r", nullptr, 0, nullptr, 0), 15);
  EXPECT_EQ(p.s().timedOut, 1);
  EXPECT_EQ(p.s().flushPending, 1);
  EXPECT_NE(p.s().controlSocket, -1);  // a timeout keeps the session
  p.peer.release();                    // the late reply is on its way
  p.advanceClockWhenPumped(600);       // the flush window passes
  EXPECT_EQ(exchangeCommand(p.s(), &p.f.settings, "PWD\r", nullptr, 0, nullptr, 0), 0);
  EXPECT_STREQ(p.s().replyLine, "257 \"/\"");
  EXPECT_EQ(p.s().flushPending, 0);
  EXPECT_TRUE(p.peer.followedScript());
}

TEST(Timeout, ControlBitTwoStopsAWaitWithoutDeadline) {
  PeerSession p({Peer::send("220 hi\r\n"), Peer::expect("NOOP")});
  std::string line;
  ASSERT_EQ(p.read(&line), 0);
  p.f.setTimeouts(0, 0);
  p.f.whenPumped([&] { p.f.settings.control |= FTPSETTINGS_CONTROL_STOP_WAIT; });
  EXPECT_EQ(exchangeCommand(p.s(), &p.f.settings, "NOOP\r", nullptr, 0, nullptr, 0), 15);
}

TEST(Cancel, AWaitingReplyIsCancelledAndTheSessionKept) {
  PeerSession p({Peer::send("220 hi\r\n"), Peer::expect("NOOP")});
  std::string line;
  ASSERT_EQ(p.read(&line), 0);
  p.f.whenPumped([&] { FTPSETVALUE(p.f.handle, nullptr, 3, 1); });
  size_t before = p.f.notices.size();
  EXPECT_EQ(exchangeCommand(p.s(), &p.f.settings, "NOOP\r", nullptr, 0, nullptr, 0), 26);
  EXPECT_EQ(p.s().flushPending, 1);
  EXPECT_NE(p.s().controlSocket, -1);
  bool ended = false;
  for (size_t i = before; i < p.f.notices.size(); ++i) ended |= p.f.notices[i].code == FTPN_ENDED;
  EXPECT_TRUE(ended);
}

// A cancel that the server does not answer escalates after ten seconds:
// "Disconnect" is offered, and choosing it drops the session.
TEST(Cancel, EscalationOffersDisconnectAndChoosingItDropsTheSession) {
  PeerSession p({Peer::send("220 hi\r\n"), Peer::expect("NOOP")});
  std::string line;
  ASSERT_EQ(p.read(&line), 0);
  int offers = 0;
  setDisconnectOfferHandler([&](Session& offered) {
    ++offers;
    EXPECT_EQ(&offered, &p.s());
    p.f.whenPumped([&] { FTPSETVALUE(p.f.handle, nullptr, 3, 1); });  // the user picks "Disconnect"
  });
  // A transfer's status window, its Cancel button taken away by the cancel.
  HWND status = STATUSWINDOWCREATE(p.f.notify.window, 1, 0, 0, nullptr, 0);
  ASSERT_NE(status, 0);
  HWND button = GetDlgItem(status, 2);
  STATUSWINDOWSET(status, 13, nullptr);
  ShowWindow(button, SW_HIDE);
  p.s().statusWindow = status;
  p.f.setTimeouts(60, 60);
  p.f.settings.connected = p.f.settings.loggedIn = 1;
  p.s().escalationTime = GetTickCount() + 10000;
  p.advanceClockWhenPumped(10001);
  EXPECT_EQ(exchangeCommand(p.s(), &p.f.settings, "NOOP\r", nullptr, 0, nullptr, 0), 26);
  setDisconnectOfferHandler(nullptr);
  char caption[32] = "";
  GetDlgItemText(status, 2, caption, sizeof caption);
  EXPECT_STREQ(caption, "Disconnect");
  EXPECT_TRUE(IsWindowEnabled(button));
  EXPECT_TRUE(GetWindowLong(button, GWL_STYLE) & WS_VISIBLE);
  p.s().statusWindow = 0;
  STATUSWINDOWDESTROY(status, nullptr, nullptr);
  EXPECT_EQ(offers, 1);
  EXPECT_EQ(p.s().escalated, 1);
  EXPECT_EQ(p.s().state, 0x7B01);
  EXPECT_EQ(p.s().controlSocket, -1);
  EXPECT_EQ(p.f.settings.loggedIn, 0);
  ASSERT_TRUE(p.f.saw(FTPN_DROPPED));
  EXPECT_EQ(p.f.notices.back().flag, 1u);
}

TEST(DataConnection, A425BeforeTheConnectionIsTheCallersToRead) {
  PeerSession p({Peer::send("220 hi\r\n"), Peer::expect("PORT"), Peer::send("200 ok\r\n"), Peer::expect("RETR"),
                 Peer::send("425 Can't open data connection.\r\n")});
  std::string line;
  ASSERT_EQ(p.read(&line), 0);
  ASSERT_EQ(openDataListener(p.s(), 0), 0);
  char port[64];
  std::snprintf(port, sizeof port, "PORT 127,0,0,1,%u,%u\r", p.s().dataPort >> 8, p.s().dataPort & 0xFF);
  ASSERT_EQ(exchangeCommand(p.s(), &p.f.settings, port, nullptr, 0, nullptr, 0), 0);
  ASSERT_EQ(sendCommand(p.s(), &p.f.settings, "RETR x\r", 7, nullptr), 0);
  EXPECT_EQ(acceptDataConnection(p.s(), &p.f.settings, nullptr), -1);
  EXPECT_EQ(p.read(&line), 0);
  EXPECT_EQ(line, "425 Can't open data connection.");
  EXPECT_TRUE(p.f.saw(FTPN_SERVER_ERROR));
}

// The peer connects for the data but never reads; the stalled send looks
// at the control connection after five seconds (moved on the clock).
TEST(DataConnection, A426WhileSendingEndsTheSendWithTheReplyBit) {
  PeerSession p({Peer::send("220 hi\r\n"), Peer::expect("PORT"), Peer::send("200 ok\r\n"), Peer::expect("STOR"),
                 Peer::send("150 go\r\n"), Peer::connectData(), Peer::awaitRelease(),
                 Peer::send("426 Connection closed; transfer aborted.\r\n")});
  std::string line;
  ASSERT_EQ(p.read(&line), 0);
  ASSERT_EQ(openDataListener(p.s(), 0), 0);
  char port[64];
  std::snprintf(port, sizeof port, "PORT 127,0,0,1,%u,%u\r", p.s().dataPort >> 8, p.s().dataPort & 0xFF);
  ASSERT_EQ(exchangeCommand(p.s(), &p.f.settings, port, nullptr, 0, nullptr, 0), 0);
  ASSERT_EQ(exchangeCommand(p.s(), &p.f.settings, "STOR x\r", nullptr, 0, nullptr, 0), 0);
  ASSERT_EQ(acceptDataConnection(p.s(), &p.f.settings, nullptr), 0);
  p.peer.release();
  std::memset(p.s().dataBuffer + 2, 'd', p.s().dataBufferSize);
  // Fill the connection until it takes nothing more, so that the send
  // below makes no progress from its first pass.
  const char* bytes = reinterpret_cast<const char*>(p.s().dataBuffer) + 2;
  StackResult filled{0, 0};
  for (int block = 0; block < 100000 && !filled.failed(); ++block)
    filled = stackSend(p.s(), p.s().dataSocket, bytes, p.s().dataBufferSize, false);
  ASSERT_TRUE(wouldBlock(p.s(), filled.error));
  // The kernel may still open the window a little; every call that finds
  // room again starts its five seconds afresh.
  short result = 0;
  for (int call = 0; call < 1000 && result == 0; ++call) {
    if (p.f.pumpedActions.empty()) p.advanceClockWhenPumped(6000);
    result = sendDataBlock(p.s(), &p.f.settings, p.s().dataBufferSize);
  }
  EXPECT_EQ(result, 0x4003);
  EXPECT_EQ(p.read(&line), 0);
  EXPECT_EQ(line, "426 Connection closed; transfer aborted.");
}

// Bad input on the control connection.
TEST(BadInput, AFloodOfTextWithoutLineEndsEndsAtTheReply) {
  PeerSession p({Peer::flood(1 << 20), Peer::send("\r\n220 after the flood\r\n")});
  std::string line;
  EXPECT_EQ(p.read(&line), 0);
  EXPECT_EQ(line, "220 after the flood");
  EXPECT_EQ(p.s().receiveCount, 0);
}

// A flood that does not stop still lets messages through and ends at the
// session timeout (a message handler moves the clock mid-flood).
TEST(BadInput, AnEndlessFloodTimesOut) {
  PeerSession p({Peer::flood(1 << 26)});
  p.advanceClockWhenPumped(30000);
  std::string line;
  EXPECT_EQ(p.read(&line), 15);
  EXPECT_EQ(p.s().timedOut, 1);
}

// A reply that never ends. Each line comes 20 s after the one before, well
// within the 30 s session timeout, but the reply as a whole is due within
// those 30 s: it ends after the second line instead of going on.
TEST(EndlessReply, ALineAtATimeEndsAtTheSessionTimeout) {
  std::vector<Peer::Step> script{Peer::send("220-Welcome\r\n")};
  for (int i = 0; i < 10; ++i) {
    script.push_back(Peer::awaitRelease());
    script.push_back(Peer::send("220-still more\r\n"));
  }
  PeerSession p(std::move(script));
  p.f.setTimeouts(30, 30);
  std::string line;
  ASSERT_EQ(p.read(&line), -1);
  short result = -1;
  int continuations = 1;
  for (int i = 0; i < 10 && result == -1; ++i) {
    p.f.whenPumped([&] {
      p.peer.release();
      PlatformAdvanceClock(20000);
    });
    result = p.read(&line);
    if (result == -1) ++continuations;
  }
  EXPECT_EQ(result, 15);
  EXPECT_EQ(continuations, 2);
  EXPECT_EQ(p.s().timedOut, 1);
  EXPECT_EQ(p.s().pendingReplyCode[0], 0);
  EXPECT_NE(p.s().controlSocket, -1);  // a timeout keeps the session
}

// The next reply after one that timed out starts its own time.
TEST(EndlessReply, TheNextCommandsReplyHasItsOwnTime) {
  PeerSession p({Peer::send("220-Welcome\r\n"), Peer::expect("NOOP"), Peer::send("200 ok\r\n")});
  p.f.setTimeouts(30, 30);
  std::string line;
  ASSERT_EQ(p.read(&line), -1);
  p.advanceClockWhenPumped(31000);
  EXPECT_EQ(p.read(&line), 15);
  p.advanceClockWhenPumped(600);  // the flush window after the timeout
  EXPECT_EQ(exchangeCommand(p.s(), &p.f.settings, "NOOP\r", nullptr, 0, nullptr, 0), 0);
  EXPECT_STREQ(p.s().replyLine, "200 ok");
}

struct StreamCase {
  const char* name;
  std::string line;  // sent over and over after the reply's first line
};

const StreamCase kStreamCases[] = {
    {"ShortLines", "211-x\r\n"},
    {"LongLines", "211-" + std::string(240, 'y') + "\r\n"},
    {"OverlongLines", "211-" + std::string(2000, 'z') + "\r\n"},
    {"BlankLinesInside", "\r\n"},
};

// A reply streamed without end as fast as the connection goes: it is cut
// at its bounds and the session dropped, before the timeout and before
// memory fills; nothing past the bound is delivered.
class EndlessStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(EndlessStream, IsCutAtItsBoundAndTheSessionDropped) {
  PeerSession p({Peer::send("220 hi\r\n"), Peer::expect("STAT"), Peer::send("211-status\r\n"),
                 Peer::repeat(GetParam().line, size_t(1) << 20), Peer::close()});
  std::string line;
  ASSERT_EQ(p.read(&line), 0);
  p.f.settings.connected = 1;
  p.f.setTimeouts(0, 0);  // no timeout at all: the bound alone ends it
  char collection[4096];
  EXPECT_EQ(exchangeCommand(p.s(), &p.f.settings, "STAT\r", collection, sizeof collection, nullptr, 0), 53);
  EXPECT_LE(p.s().reply.lines, kReplyLinesMax + 1);
  EXPECT_LE(p.s().reply.bytes, kReplyBytesMax + 2 * kReceiveBufferSize);
  EXPECT_EQ(p.s().state, 0x7B01);
  EXPECT_EQ(p.s().controlSocket, -1);
  EXPECT_EQ(p.s().pendingReplyCode[0], 0);
  EXPECT_EQ(p.f.settings.connected, 0);
  EXPECT_TRUE(p.f.saw(FTPN_DROPPED));
}

INSTANTIATE_TEST_SUITE_P(Peer, EndlessStream, ::testing::ValuesIn(kStreamCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A long reply that a real server may send (a status listing of a large
// folder) stays well within the bounds.
TEST(LongReply, ThousandsOfLinesStillEndNormally) {
  std::string reply = "211-status of /\r\n";
  for (int i = 0; i < 5000; ++i)
    reply += "-rw-r--r--   1 ftp ftp 12345 Jan 01 12:00 file" + std::to_string(i) + ".txt\r\n";
  reply += "211 End of status\r\n";
  PeerSession p({Peer::send("220 hi\r\n"), Peer::expect("STAT"), Peer::send(reply)});
  std::string line;
  ASSERT_EQ(p.read(&line), 0);
  EXPECT_EQ(exchangeCommand(p.s(), &p.f.settings, "STAT\r", nullptr, 0, nullptr, 0), 0);
  EXPECT_STREQ(p.s().replyLine, "211 End of status");
  EXPECT_NE(p.s().controlSocket, -1);
}

TEST(BadInput, ATinyDestinationGetsATerminatedPrefixAndTheRestIsDropped) {
  PeerSession p({Peer::send("220 a long greeting\r\n221 next\r\n")});
  std::string line;
  EXPECT_EQ(p.read(&line, 4), 0);
  EXPECT_EQ(line, "220");
  EXPECT_EQ(p.read(&line), 0);
  EXPECT_EQ(line, "221 next");
}

}  // namespace
}  // namespace ftptest

namespace ftptest {
namespace {

using namespace ftpcore;

// A name with a line break in it must not smuggle a second command to the
// server: the command is refused whole and nothing goes out.
TEST(BadInput, ACommandWithALineBreakInsideIsNotSent) {
  PeerSession p({Peer::send("220 hi\r\n"), Peer::expect("NOOP"), Peer::send("200 ok\r\n")});
  std::string line;
  ASSERT_EQ(p.read(&line), 0);
  for (const char* command : {"RETR a\r\nDELE b\r", "RETR a\nDELE b\r", "STOR x\rQUIT\r"}) {
    int length = int(std::strlen(command));
    EXPECT_EQ(sendCommand(p.s(), &p.f.settings, command, length, nullptr), 35) << command;
  }
  const char withNul[] = "RETR a\0DELE b\r";
  EXPECT_EQ(sendCommand(p.s(), &p.f.settings, withNul, int(sizeof withNul - 1), nullptr), 35);
  EXPECT_EQ(exchangeCommand(p.s(), &p.f.settings, "NOOP\r", nullptr, 0, nullptr, 0), 0);
  EXPECT_EQ(p.peer.received(), std::vector<std::string>{"NOOP"});
  EXPECT_TRUE(p.peer.followedScript());
}

}  // namespace
}  // namespace ftptest
