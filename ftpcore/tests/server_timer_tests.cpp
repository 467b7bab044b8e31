// The inactivity limits count in minutes: the engine runs in-process and
// the platform's clock is moved between its calls instead of waiting.
#include <gtest/gtest.h>

#include <platform/testing.h>

#include <cctype>
#include <string>

#include "server_engine.h"

namespace servertest {

namespace {

constexpr DWORD kMinute = 60000;

const char* const kUsers =
    "[FTP Server Users]\nalice=0\n\n"
    "[alice]\nOndrel FTP=\nPASSWORD=wonder\nDEFAULT-DIRECTORY=C:\\ [rwdsl]\n";

struct LimitCase {
  const char* name;
  const char* globalKeys;
  bool logIn;
  // The clock is moved by `step` minutes `steps` times, with a NOOP in
  // between that keeps the session active.
  DWORD steps;
  DWORD step;
  const char* reply;  // the closing reply; none: the session lives on
};

const LimitCase kLimits[] = {
    {"idle after login", "MAX-IDLE-TIME=2\n", true, 1, 2, "421 Logged out due to inactivity - 2 minutes"},
    {"idle just before the limit", "MAX-IDLE-TIME=2\n", true, 1, 1, nullptr},
    {"no idle limit", "MAX-IDLE-TIME=0\nMAX-LOGGING-IN-TIME=0\n", true, 1, 600, nullptr},
    {"not logging in", "MAX-LOGGING-IN-TIME=1\n", false, 1, 1, "421 Disconnected due to inactivity"},
    {"logging in, limit not reached", "MAX-LOGGING-IN-TIME=3\n", false, 1, 2, nullptr},
    {"login time, though active", "MAX-LOGIN-TIME=3\nMAX-IDLE-TIME=2\n", true, 3, 1,
     "421 Logged out, maximum login time exceeded - 3 minutes"},
};

class ServerLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ServerLimits, EndTheSessionWithTheirReply) {
  const LimitCase& c = GetParam();
  ServerEngine engine(kUsers, c.globalKeys);
  ASSERT_TRUE(engine.started());
  ASSERT_TRUE(engine.connect());
  ASSERT_TRUE(engine.expect("220"));
  if (c.logIn) {
    engine.send("USER alice");
    ASSERT_TRUE(engine.expect("331"));
    engine.send("PASS wonder");
    ASSERT_TRUE(engine.expect("230"));
  }
  for (DWORD i = 0; i < c.steps; ++i) {
    PlatformAdvanceClock(c.step * kMinute);
    engine.turns(3);
    if (i + 1 < c.steps) {
      engine.send("NOOP");
      ASSERT_TRUE(engine.expect("200"));
    }
  }
  if (!c.reply) {
    engine.send("NOOP");
    EXPECT_TRUE(engine.expect("200"));
    EXPECT_TRUE(engine.sessionLive());
    return;
  }
  EXPECT_TRUE(engine.clientClosed());
  EXPECT_FALSE(engine.sessionLive()) << "the slot was not freed";
  ASSERT_FALSE(engine.lines.empty());
  EXPECT_EQ(engine.lines.back(), c.reply);
}

INSTANTIATE_TEST_SUITE_P(Minutes, ServerLimits, ::testing::ValuesIn(kLimits),
                         [](const ::testing::TestParamInfo<LimitCase>& param) {
                           std::string name;
                           for (const char* p = param.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// A client that never logs in keeps its slot only for MAX-LOGGING-IN-TIME
// from its connection, whatever it sends meanwhile: bytes that never end a
// line (more than the receive buffer holds by the limit), or whole commands
// that do not log it in.
struct DripCase {
  const char* name;
  const char* bytes;  // sent every `every` seconds
  DWORD every;
};

const DripCase kDrips[] = {
    {"one byte a second", "A", 1},
    {"a NOOP every half minute", "NOOP\r\n", 30},
    {"a USER every half minute", "USER alice\r\n", 30},
};

constexpr DWORD kLoggingInMinutes = 5;
constexpr DWORD kSecond = 1000;

class LoggingInLimit : public ::testing::TestWithParam<DripCase> {};

TEST_P(LoggingInLimit, CountsFromTheConnection) {
  const DripCase& c = GetParam();
  ServerEngine engine(kUsers, "MAX-LOGGING-IN-TIME=" + std::to_string(kLoggingInMinutes) + "\n");
  ASSERT_TRUE(engine.started());
  ASSERT_TRUE(engine.connect());
  ASSERT_TRUE(engine.expect("220"));
  DWORD limit = kLoggingInMinutes * 60;
  // The moved clock also runs in real time, which a loaded machine stretches
  // by seconds over the hundreds of turns; the session must live until then.
  const DWORD kRealTimeSlack = 20;
  for (DWORD second = 0; second + c.every < limit; second += c.every) {
    engine.sendRaw(c.bytes);
    PlatformAdvanceClock(c.every * kSecond);
    engine.turns(1);
    if (second + c.every + kRealTimeSlack < limit) {
      ASSERT_TRUE(engine.sessionLive()) << "dropped after " << second + c.every << " s";
    }
  }
  engine.sendRaw(c.bytes);
  PlatformAdvanceClock(c.every * kSecond);
  EXPECT_TRUE(engine.clientClosed()) << "still connected at the limit";
  EXPECT_FALSE(engine.sessionLive()) << "the slot was not freed";
  ASSERT_FALSE(engine.lines.empty());
  EXPECT_EQ(engine.lines.back(), "421 Disconnected due to inactivity");
}

INSTANTIATE_TEST_SUITE_P(Drips, LoggingInLimit, ::testing::ValuesIn(kDrips),
                         [](const ::testing::TestParamInfo<DripCase>& param) {
                           std::string name;
                           for (const char* p = param.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// REIN ends the login and starts a new logging-in period: a user logged in
// for longer than the limit is not dropped for REIN, but the period after
// it has the limit again.
TEST(LoggingInLimit, StartsAgainAfterRein) {
  ServerEngine engine(kUsers, "MAX-LOGGING-IN-TIME=2\n");
  ASSERT_TRUE(engine.started());
  ASSERT_TRUE(engine.connect());
  ASSERT_TRUE(engine.expect("220"));
  engine.send("USER alice");
  ASSERT_TRUE(engine.expect("331"));
  engine.send("PASS wonder");
  ASSERT_TRUE(engine.expect("230"));
  PlatformAdvanceClock(10 * kMinute);
  engine.send("REIN");
  ASSERT_TRUE(engine.expect("220"));
  PlatformAdvanceClock(kMinute);
  engine.send("NOOP");
  EXPECT_TRUE(engine.expect("200")) << "dropped right after REIN";
  PlatformAdvanceClock(kMinute);
  EXPECT_TRUE(engine.clientClosed());
  ASSERT_FALSE(engine.lines.empty());
  EXPECT_EQ(engine.lines.back(), "421 Disconnected due to inactivity");
}

}  // namespace

}  // namespace servertest
