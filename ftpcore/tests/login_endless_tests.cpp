// Replies that never end during the login (the greeting, its preliminary
// replies, the answer to PASS): a server trickling one line at a time meets
// the session timeout for the reply as a whole, and one streaming lines as
// fast as it can meets the bounds of a reply; the login fails either way
// and the connection is closed.
#include <gtest/gtest.h>

#include <platform/kernel.h>
#include <platform/testing.h>

#include <cstring>
#include <string>
#include <vector>

#include "control/control_channel.h"
#include "support/login_session.h"
#include "support/scripted_peer.h"

namespace ftptest {
namespace {

using Peer = ScriptedPeer;

struct EndlessCase {
  const char* name;
  std::vector<Peer::Step> opening;  // up to and with the reply's first line
  std::string line;                 // what keeps coming after it
};

std::vector<Peer::Step> untilPassword(const std::string& firstLine) {
  return {Peer::send("220 ready\r\n"), Peer::expect("USER"), Peer::send("331 Password required\r\n"),
          Peer::expect("PASS"), Peer::send(firstLine)};
}

const EndlessCase kEndlessCases[] = {
    {"GreetingContinuation", {Peer::send("220-Welcome\r\n")}, "220-still welcome\r\n"},
    {"PreliminaryGreetings", {Peer::send("120 Wait a moment\r\n")}, "120 Wait a moment more\r\n"},
    {"AnswerToPass", untilPassword("230-Welcome\r\n"), "230-and more\r\n"},
};

bool startsLike(const std::string& text, const std::string& line) { return text.compare(0, 4, line, 0, 4) == 0; }

size_t linesShown(const LoginSession& login, const std::string& like) {
  size_t shown = 0;
  for (const std::string& text : login.texts(FTPN_SERVER_REPLY)) shown += startsLike(text, like);
  return shown;
}

class EndlessLoginReply : public ::testing::TestWithParam<EndlessCase> {};

// Each line comes 20 s after the one before it, within the 30 s timeout of
// a single wait; the reply as a whole ends 30 s after it began.
TEST_P(EndlessLoginReply, OneLineAtATimeEndsAtTheSessionTimeout) {
  constexpr int kLines = 10;
  std::vector<Peer::Step> script = GetParam().opening;
  for (int i = 0; i < kLines; ++i) {
    script.push_back(Peer::awaitRelease());
    script.push_back(Peer::send(GetParam().line));
  }
  Peer peer(std::move(script));
  LoginSession login(peer.port());
  login.f.setTimeouts(30, 30);
  int released = 0;
  // Every line of the reply that is shown lets the next one come, 20 s on.
  login.f.onNotice = [&](const Notice& n) {
    if (n.code != FTPN_SERVER_REPLY || !startsLike(n.text, GetParam().line) || released == kLines) return;
    ++released;
    login.f.whenPumped([&] {
      peer.release();
      PlatformAdvanceClock(20000);
    });
  };
  EXPECT_EQ(login.login(FTPLOGIN_ALL, "joe", "pw"), 15);
  login.f.onNotice = nullptr;
  EXPECT_EQ(linesShown(login, GetParam().line), 2u);
  EXPECT_EQ(login.f.settings.connected, 0);
  EXPECT_EQ(LOBYTE(login.s().state), 1);
}

// The same lines streamed without pause: the bounds end the reply long
// before the stream does, with no timeout set at all.
TEST_P(EndlessLoginReply, AStreamIsCutAtTheBoundsOfAReply) {
  std::vector<Peer::Step> script = GetParam().opening;
  script.push_back(Peer::repeat(GetParam().line, size_t(1) << 20));
  script.push_back(Peer::close());  // far past the bounds
  Peer peer(std::move(script));
  LoginSession login(peer.port());
  login.f.setTimeouts(0, 0);
  char collection[1024];
  short result = FTPLOGIN(login.f.handle, &login.f.settings, FTPLOGIN_ALL, nullptr, nullptr, nullptr, nullptr, "joe",
                          "pw", nullptr, collection, sizeof collection, &login.f.notify);
  EXPECT_EQ(result, 53);
  EXPECT_LE(linesShown(login, GetParam().line), ftpcore::kReplyLinesMax + 1);
  EXPECT_GE(linesShown(login, GetParam().line), 1000u);
  EXPECT_EQ(login.f.settings.connected, 0);
  EXPECT_EQ(LOBYTE(login.s().state), 1);
  WORD used;
  std::memcpy(&used, collection, sizeof used);
  EXPECT_LE(used, sizeof collection);
}

INSTANTIATE_TEST_SUITE_P(Peer, EndlessLoginReply, ::testing::ValuesIn(kEndlessCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace ftptest
