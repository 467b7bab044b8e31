// How a command line reaches its command: the verb's login state and
// argument rules, the forms a verb may be typed in, what the command log
// shows of a line, and which commands a running transfer takes at once.
// The engine runs in-process with every log class on.
#include <gtest/gtest.h>

#include <platform/testing.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "server_client_socket.h"
#include "server_engine.h"

namespace servertest {

namespace {

const char* const kUsers =
    "[FTP Server Users]\nalice=0\nanonymous=0\n\n"
    "[alice]\nOndrel FTP=\nPASSWORD=wonder\nDEFAULT-DIRECTORY=C:\\ [rwdsl]\n\n"
    "[anonymous]\nOndrel FTP=\nANONYMOUS=1\nDEFAULT-DIRECTORY=C:\\ [rl]\n";

const std::string kNotLoggedIn = "530 You are not logged in";

std::string outOfSequence(const std::string& verb) { return "503 " + verb + ": Bad sequence of commands"; }
std::string argumentMissing(const std::string& verb) { return "501 Argument missing for command \"" + verb + "\""; }

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

enum class Login { none, afterUser, loggedIn };

void bringTo(ServerEngine& engine, Login state) {
  ASSERT_TRUE(engine.started());
  ASSERT_TRUE(engine.connect());
  ASSERT_TRUE(engine.expect("220"));
  if (state == Login::none) return;
  engine.send("USER alice");
  ASSERT_TRUE(engine.expect("331"));
  if (state == Login::afterUser) return;
  engine.send("PASS wonder");
  ASSERT_TRUE(engine.expect("230"));
}

// The start of the final reply line to the bare verb in each login state;
// empty: not sent in that state (LIST and NLST would wait for a data
// connection, a wrong PASS for the pause that follows it).
struct VerbRule {
  const char* verb;
  std::string beforeUser, afterUser, loggedIn;
};

const std::vector<VerbRule>& verbRules() {
  static const std::vector<VerbRule> rules = {
      {"ABOR", "200 ABOR command accepted", "200 ABOR command accepted", "200 ABOR command accepted"},
      {"ACCT", argumentMissing("ACCT"), argumentMissing("ACCT"), argumentMissing("ACCT")},
      {"ALLO", kNotLoggedIn, kNotLoggedIn, argumentMissing("ALLO")},
      {"APPE", kNotLoggedIn, kNotLoggedIn, argumentMissing("APPE")},
      {"CDUP", kNotLoggedIn, kNotLoggedIn, "250 \"c:\\\" is new current directory"},
      {"CWD", kNotLoggedIn, kNotLoggedIn, "250 \"c:\\\" is new current directory"},
      {"DELE", kNotLoggedIn, kNotLoggedIn, argumentMissing("DELE")},
      {"EPRT", kNotLoggedIn, kNotLoggedIn, argumentMissing("EPRT")},
      {"EPSV", kNotLoggedIn, kNotLoggedIn, "229 Entering Extended Passive Mode (|||"},
      {"FEAT", "211 End", "211 End", "211 End"},
      {"HELP", "214 ", "214 ", "214 "},
      {"LIST", kNotLoggedIn, kNotLoggedIn, ""},
      {"MKD", kNotLoggedIn, kNotLoggedIn, argumentMissing("MKD")},
      {"MDTM", kNotLoggedIn, kNotLoggedIn, argumentMissing("MDTM")},
      {"MLSD", kNotLoggedIn, kNotLoggedIn, ""},
      {"MLST", kNotLoggedIn, kNotLoggedIn, "250 End"},
      {"MODE", "504 ", "504 ", "504 "},
      {"NLST", kNotLoggedIn, kNotLoggedIn, ""},
      {"NOOP", "200 NOOP command accepted", "200 NOOP command accepted", "200 NOOP command accepted"},
      {"OPTS", argumentMissing("OPTS"), argumentMissing("OPTS"), argumentMissing("OPTS")},
      {"PASS", outOfSequence("PASS"), "", outOfSequence("PASS")},
      {"PASV", kNotLoggedIn, kNotLoggedIn, "227 Entering passive mode (127,0,0,1,"},
      {"PORT", kNotLoggedIn, kNotLoggedIn, argumentMissing("PORT")},
      {"PWD", kNotLoggedIn, kNotLoggedIn, "257 \"c:\\\" is current directory"},
      {"REST", kNotLoggedIn, kNotLoggedIn, argumentMissing("REST")},
      {"RETR", kNotLoggedIn, kNotLoggedIn, argumentMissing("RETR")},
      {"RMD", kNotLoggedIn, kNotLoggedIn, argumentMissing("RMD")},
      {"RNFR", kNotLoggedIn, kNotLoggedIn, argumentMissing("RNFR")},
      {"RNTO", kNotLoggedIn, kNotLoggedIn, argumentMissing("RNTO")},
      {"SITE", kNotLoggedIn, kNotLoggedIn, argumentMissing("SITE")},
      {"SIZE", kNotLoggedIn, kNotLoggedIn, argumentMissing("SIZE")},
      {"STAT", "211 End of status", "211 End of status", "211 End of status"},
      {"STOR", kNotLoggedIn, kNotLoggedIn, argumentMissing("STOR")},
      {"STRU", "504 ", "504 ", "504 "},
      {"SYST", "215 MSDOS Ondrel FTP Server", "215 MSDOS Ondrel FTP Server", "215 MSDOS Ondrel FTP Server"},
      {"TYPE", "504 Invalid TYPE parameter", "504 Invalid TYPE parameter", "504 Invalid TYPE parameter"},
      {"USER", argumentMissing("USER"), outOfSequence("USER"), outOfSequence("USER")},
      {"XCUP", kNotLoggedIn, kNotLoggedIn, "250 \"c:\\\" is new current directory"},
      {"XCWD", kNotLoggedIn, kNotLoggedIn, "250 \"c:\\\" is new current directory"},
      {"XMKD", kNotLoggedIn, kNotLoggedIn, argumentMissing("XMKD")},
      {"XPWD", kNotLoggedIn, kNotLoggedIn, "257 \"c:\\\" is current directory"},
      {"XRMD", kNotLoggedIn, kNotLoggedIn, argumentMissing("XRMD")},
  };
  return rules;
}

const std::string& expectedIn(const VerbRule& rule, Login state) {
  return state == Login::none ? rule.beforeUser : state == Login::afterUser ? rule.afterUser : rule.loggedIn;
}

class VerbRules : public ::testing::TestWithParam<Login> {};

TEST_P(VerbRules, RefuseOrRunEachBareVerb) {
  ServerEngine engine(kUsers, "");
  bringTo(engine, GetParam());
  for (const VerbRule& rule : verbRules()) {
    const std::string& expected = expectedIn(rule, GetParam());
    if (expected.empty()) continue;
    SCOPED_TRACE(rule.verb);
    engine.send(rule.verb);
    std::string got = engine.nextReply();
    EXPECT_TRUE(startsWith(got, expected)) << got;
  }
  // QUIT and REIN end what the state was; each is taken in every state.
  engine.send("QUIT");
  EXPECT_EQ(engine.nextReply(), "221 Service closing control connection");
  EXPECT_TRUE(engine.clientClosed());
  ServerEngine again(kUsers, "");
  bringTo(again, GetParam());
  again.send("REIN");
  EXPECT_EQ(again.nextReply(), "220 Service ready for new user");
  again.send("PWD");
  EXPECT_EQ(again.nextReply(), kNotLoggedIn);
}

INSTANTIATE_TEST_SUITE_P(LoginStates, VerbRules, ::testing::Values(Login::none, Login::afterUser, Login::loggedIn),
                         [](const ::testing::TestParamInfo<Login>& param) {
                           return param.param == Login::none        ? std::string("BeforeUser")
                                  : param.param == Login::afterUser ? std::string("AfterUser")
                                                                    : std::string("LoggedIn");
                         });

struct LineCase {
  const char* line;
  const char* reply;  // the start of the final reply
};

// Verbs are whole words in any case; the argument begins after the spaces
// that follow the verb; a line that is no command is shown only by the
// letters it begins with, at most as many as a verb has.
TEST(CommandForms, AreMatchedAsWholeWordsInAnyCase) {
  const LineCase cases[] = {
      {"noop", "200 NOOP command accepted"},
      {"NoOp  trailing words", "200 NOOP command accepted"},
      {"dele", "501 Argument missing for command \"DELE\""},
      {"DELE ", "501 Argument missing for command \"DELE\""},
      {"DELE    ", "501 Argument missing for command \"DELE\""},
      {"xmkd", "501 Argument missing for command \"XMKD\""},
      {"pwd ignored", "257 \"c:\\\" is current directory"},
      {"syst x", "215 MSDOS Ondrel FTP Server"},
      {"mode s", "200 Mode set to Stream"},
      {"MODE   S", "200 Mode set to Stream"},
      {"MODE B", "504 "},
      {"stru f", "200 File structure set to File"},
      {"STRU R", "504 "},
      {"type i", "200 Type set to Image"},
      {"user alice", "503 USER: Bad sequence of commands"},
      {"NOOPX", "500 Unrecognized command \"NOOP\""},
      {"NOO", "500 Unrecognized command \"NOO\""},
      {"STATUS", "500 Unrecognized command \"STAT\""},
      {"X1Y secret", "500 Unrecognized command \"X\""},
      {"1ABC", "500 Unrecognized command \"\""},
      {"DELE\tname", "500 Unrecognized command \"DELE\""},
      {"", "500 Unrecognized command \"\""},
  };
  ServerEngine engine(kUsers, "");
  bringTo(engine, Login::loggedIn);
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    engine.send(c.line);
    std::string got = engine.nextReply();
    EXPECT_TRUE(startsWith(got, c.reply)) << got;
  }
}

// A rename takes RNFR and RNTO one after the other: any other line between
// them, also one that is refused or is no command, cancels the RNFR.
TEST(RenamePairs, AnyLineBetweenCancelsTheRenameFrom) {
  const char* const between[] = {nullptr, "NOOP", "DELE", "XYZZY", "PASS x", "rnfr"};
  ServerEngine engine(kUsers, "");
  bringTo(engine, Login::loggedIn);
  platform::testing::writeFile(engine.root() + "/a.txt", "a");
  for (const char* line : between) {
    SCOPED_TRACE(line ? line : "(nothing)");
    engine.send("RNFR a.txt");
    ASSERT_TRUE(startsWith(engine.nextReply(), "350 "));
    if (line) {
      engine.send(line);
      engine.nextReply();
    }
    engine.send("rnto b.txt");
    std::string got = engine.nextReply();
    if (!line) {
      EXPECT_EQ(got, "250 File \"c:\\a.txt\" renamed to \"c:\\b.txt\"");
      EXPECT_TRUE(std::filesystem::exists(engine.root() + "/b.txt"));
      std::filesystem::rename(engine.root() + "/b.txt", engine.root() + "/a.txt");
    } else {
      EXPECT_TRUE(startsWith(got, "550 Rename of file")) << got;
      EXPECT_TRUE(std::filesystem::exists(engine.root() + "/a.txt"));
    }
  }
}

struct LogCase {
  const char* user;
  const char* line;
  const char* logged;  // the command's log line after the session's prefix
};

// A password never reaches the log; an anonymous user's e-mail address does.
TEST(CommandLog, ShowsEachLineWithoutItsSecrets) {
  const LogCase cases[] = {
      {"alice", "PASS wonder", "PASS ******"},         {"alice", "pass   wonder", "pass   ******"},
      {"ghost", "PASS guess", "PASS *****"},           {"anonymous", "PASS me@example.org", "PASS me@example.org"},
      {"alice", "PASSwonder", "PASS******"},           {"alice", "XYZZY secret", "XYZZ********"},
      {"alice", "NOOP some words", "NOOP some words"},
  };
  for (const LogCase& c : cases) {
    SCOPED_TRACE(c.line);
    ServerEngine engine(kUsers, "");
    ASSERT_TRUE(engine.started());
    ASSERT_TRUE(engine.connect());
    ASSERT_TRUE(engine.expect("220"));
    engine.send(std::string("USER ") + c.user);
    ASSERT_TRUE(engine.expect("331"));
    engine.log.clear();
    engine.send(c.line);
    engine.nextReply();
    ASSERT_FALSE(engine.log.empty());
    const std::string& first = engine.log.front();
    size_t text = first.find(") ");
    ASSERT_NE(text, std::string::npos) << first;
    EXPECT_EQ(first.substr(text + 2), c.logged);
  }
}

// HELP lists the verbs in the order of the command table, eight to a row.
TEST(HelpList, NamesEveryVerbInTableOrder) {
  const std::vector<std::vector<const char*>> rows = {
      {"ABOR", "ACCT", "ALLO", "APPE", "AUTH", "CDUP", "CWD", "DELE"},
      {"EPRT", "EPSV", "FEAT", "HELP", "LIST", "MDTM", "MKD", "MLSD"},
      {"MLST", "MODE", "NLST", "NOOP", "OPTS", "PASS", "PASV", "PBSZ"},
      {"PORT", "PROT", "PWD", "QUIT", "REIN", "REST", "RETR", "RMD"},
      {"RNFR", "RNTO", "SITE", "SIZE", "STAT", "STOR", "STRU", "SYST"},
      {"TYPE", "USER", "XCUP", "XCWD", "XMKD", "XPWD", "XRMD"},
  };
  ServerEngine engine(kUsers, "");
  bringTo(engine, Login::none);
  engine.send("HELP");
  ASSERT_EQ(engine.nextReply(), "214 ");
  ASSERT_EQ(engine.lines.size(), rows.size() + 3);  // greeting, heading, rows, end
  EXPECT_EQ(engine.lines[1], "214-Ondrel FTP Server recognizes the following commands:");
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string row = "214-   ";
    for (const char* verb : rows[i]) row += verb + std::string(8 - std::string(verb).size(), ' ');
    EXPECT_EQ(engine.lines[2 + i], row);
  }
}

struct TransferCase {
  const char* line;                 // sent while the upload runs
  std::vector<std::string> during;  // replies before the upload's data ends
  std::vector<std::string> after;   // replies once the data connection closed
};

// While an upload runs only STAT and ABOR are taken at once (in any case,
// as whole words); every other line waits for the transfer's end.
TEST(DuringATransfer, OnlyStatAndAborAreTakenAtOnce) {
  const TransferCase cases[] = {
      {"STAT", {"211 4 bytes received"}, {"226 Transfer complete"}},
      {"stat", {"211 4 bytes received"}, {"226 Transfer complete"}},
      {"ABOR", {"426 Data connection closed; transfer aborted", "200 ABOR command accepted"}, {}},
      {"abor", {"426 Data connection closed; transfer aborted", "200 ABOR command accepted"}, {}},
      {"NOOP", {}, {"226 Transfer complete", "200 NOOP command accepted"}},
      {"STATUS", {}, {"226 Transfer complete", "500 Unrecognized command \"STAT\""}},
      {"ABORT", {}, {"226 Transfer complete", "500 Unrecognized command \"ABOR\""}},
  };
  for (const TransferCase& c : cases) {
    SCOPED_TRACE(c.line);
    ServerEngine engine(kUsers, "");
    bringTo(engine, Login::loggedIn);
    engine.send("PASV");
    std::string passive = engine.nextReply();
    size_t open = passive.find('(');
    ASSERT_NE(open, std::string::npos) << passive;
    int numbers[6] = {};
    ASSERT_EQ(std::sscanf(passive.c_str() + open, "(%d,%d,%d,%d,%d,%d)", &numbers[0], &numbers[1], &numbers[2],
                          &numbers[3], &numbers[4], &numbers[5]),
              6)
        << passive;
    int data = connectLoopback(numbers[4] * 256 + numbers[5]);
    ASSERT_GE(data, 0);
    engine.send("STOR up.bin");
    ASSERT_TRUE(startsWith(engine.nextReply(), "150 "));
    sendText(data, "data");
    engine.turns(10);
    size_t before = engine.lines.size();
    engine.send(c.line);
    engine.turns(10);
    std::vector<std::string> during(engine.lines.begin() + long(before), engine.lines.end());
    EXPECT_EQ(during, c.during);
    closeSocket(data);
    before = engine.lines.size();
    engine.send("SYST");
    ASSERT_TRUE(engine.expect("215"));
    std::vector<std::string> after(engine.lines.begin() + long(before), engine.lines.end() - 1);
    EXPECT_EQ(after, c.after);
  }
}

}  // namespace

}  // namespace servertest
