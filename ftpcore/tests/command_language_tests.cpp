// The command language without a server: tokenising, the lookup with its
// abbreviations, the state checks, and the commands that stay on the
// client (display, continue, set, verify, help, typing and client files).
#include <gtest/gtest.h>

#include <platform/kernel.h>
#include <platform/module.h>
#include <platform/user.h>

#include <string>
#include <vector>

#include "command/command_table.h"
#include "command/preview_window.h"
#include "command/tokenizer.h"
#include "command_fixture.h"
#include "settings/record_access.h"
#include "settings/setting_access.h"
#include <strings.h>

namespace ftptest {

namespace {

using ftpcore::command::lookupCommand;
using ftpcore::command::tokenize;

// A line and what tokenize must give for it. The tokens are compared on failure too: after result
// 37 the words read before the bad quote are still in the list.
struct TokenCase {
  const char* line;
  short result;
  std::vector<std::string> tokens;
};

// Inside quotes, both a backslash and a doubled quote mark yield one quote mark, and two
// backslashes yield one. A quote mark in the middle of a bare word is an ordinary character, but
// text directly after a closing quote gives 37. At most ten tokens are kept: the line with eleven
// numbers stops after "10", so the open quote behind them is never reached and the result is 0.
TEST(CommandTokens, SplitsQuotesAndEscapes) {
  const TokenCase cases[] = {
      {"get  a   b", 0, {"get", "a", "b"}},
      {"put \"my file.txt\" x", 0, {"put", "my file.txt", "x"}},
      {"cd \"a\\\"b\"", 0, {"cd", "a\"b"}},
      {"cd \"a\"\"b\"", 0, {"cd", "a\"b"}},
      {"cd \"\\\\\"", 0, {"cd", "\\"}},
      {"cd \"\"", 0, {"cd", ""}},
      {"cd a\"b", 0, {"cd", "a\"b"}},
      {"cd \"open", 37, {"cd"}},
      {"cd \"a\"b", 37, {"cd"}},
      {"1 2 3 4 5 6 7 8 9 10 11 \"open", 0, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (const TokenCase& c : cases) {
    std::vector<std::string> tokens;
    EXPECT_EQ(tokenize(c.line, &tokens), c.result) << c.line;
    EXPECT_EQ(tokens, c.tokens) << c.line;
  }
  // rawRest drops the first word and the blanks after it but keeps the spacing further on, which a
  // command passed through to the server needs.
  EXPECT_EQ(ftpcore::command::rawRest("quote  SITE   x  y"), "SITE   x  y");
  EXPECT_EQ(ftpcore::command::rawRest("dir"), "");
}

// A typed word with the table index it must resolve to; `error` is compared only for the refused
// words.
struct LookupCase {
  const char* word;
  int entry;  // -1: refused with `error`
  short error;
};

// Refusals come in two kinds: 36 when several names fit and 30 when none does. "dis" fits both
// display and disconnect, so it gives 36, while "qui" and "quo" are just long enough to tell quit
// from quote. Case does not matter. The parenthesised name must be typed in full: "(new" is
// unknown, though it begins only one name.
TEST(CommandLookup, AbbreviationsResolveOnlyWhenUnique) {
  using namespace ftpcore::command;
  const LookupCase cases[] = {
      {"c", -1, 36},
      {"cd", cmCd, 0},
      {"CD", cmCd, 0},
      {"q", -1, 36},
      {"qui", cmQuit, 0},
      {"quo", cmQuote, 0},
      {"l", -1, 36},
      {"ldi", cmLdir, 0},
      {"get", cmGet, 0},
      {"g", cmGet, 0},
      {"xyz", -1, 30},
      {"getx", -1, 30},
      {"(new", -1, 30},
      {"(newservers)", cmNewServers, 0},
      {"(NewServers)", cmNewServers, 0},
      {"()", -1, 36},
      {"(", -1, 36},
      {"verify", cmVerify, 0},
      {"ve", cmVerify, 0},
      {"disconnect", cmDisconnect, 0},
      {"di", -1, 36},
      {"dis", -1, 36},
  };
  for (const LookupCase& c : cases) {
    short error = 0;
    EXPECT_EQ(lookupCommand(c.word, &error), c.entry) << c.word;
    if (c.entry < 0) {
      EXPECT_EQ(error, c.error) << c.word;
    }
  }
  // No name is a prefix of another, so every full name finds itself.
  for (int i = 0; i < kEntryCount; ++i) {
    if (i == cmReserved) continue;
    short error = 0;
    // A new command whose name begins another one breaks this check, because its full name would
    // then fit two entries.
    EXPECT_EQ(lookupCommand(commandEntry(i).name, &error), i) << commandEntry(i).name;
  }
}

// The test framework builds a new fixture for each test, so continue mode, changed settings and
// the current directory do not carry over from one test to the next.
class CommandLanguage : public ::testing::Test {
 protected:
  CommandSession c;
};

// `promptUser` is put into the settings before the line runs; `message` is the expected error text
// without its line end.
struct StateCase {
  const char* line;
  bool promptUser;
  short result;
  const char* message;
};

// The cases pin the order of the checks: quoting, then lookup, then the number of arguments, and
// the login last. "get" alone gives 31 although nobody is logged in, while "get a b" gets as far
// as 2. With prompting on, "account" without a name passes the argument check and is stopped by
// the login check. The messages quote the word as typed, so "us" is not expanded to "user".
TEST_F(CommandLanguage, StateChecksRefuseBeforeAnythingRuns) {
  const StateCase cases[] = {
      {"get", false, 31, "Command 'get' needs one or more arguments."},
      {"mput", false, 31, "Command 'mput' needs one or more arguments."},
      {"quote", false, 31, "Command 'quote' needs one or more arguments."},
      {"open", false, 31, "Command 'open' needs one or more arguments."},
      {"us", false, 31, "Command 'us' needs one or more arguments."},
      {"bin x", false, 33, "Command 'bin' does not take an argument."},
      {"pwd now", false, 33, "Command 'pwd' does not take an argument."},
      {"(newservers) x", false, 33, "Command '(newservers)' does not take an argument."},
      {"dir", false, 2, "You are not logged in."},
      {"get a b", false, 2, "You are not logged in."},
      {"cd /", false, 2, "You are not logged in."},
      {"quit", false, 2, "You are not logged in."},
      {"quote NOOP", false, 2, "You are not logged in."},
      {"account", true, 2, "You are not logged in."},
      {"frobnicate", false, 30, "Unknown command 'frobnicate'. Type 'help' for a list of valid commands."},
      {"c", false, 36, "Command 'c' is not unique."},
      {"()", false, 36, "Command '()' is not unique."},
      {"c:x", false, 30, "Unknown command 'c:x'. Type 'help' for a list of valid commands."},
      {"cd \"open", false, 37, "Unterminated quoted string."},
  };
  for (const StateCase& sc : cases) {
    c.setBoolean(FTPB_PROMPT_USER, sc.promptUser);
    EXPECT_EQ(c.run(sc.line), sc.result) << sc.line;
    EXPECT_EQ(c.errors(), std::string(sc.message) + "\n") << sc.line;
    // Notice 20 must arrive for a refused line as well, so a caller can wait for it whatever the
    // outcome.
    EXPECT_TRUE(c.saw(20)) << sc.line;
    // Even with prompting switched on, no question may appear for a command that is going to be
    // refused.
    EXPECT_TRUE(c.asked.empty()) << sc.line;
    // The refusal is also kept in the settings record, where a caller can read it after the call.
    EXPECT_EQ(int32_t(ftpcore::settings::statusValue(c.f.settings, FTPV_ERROR_CODE)), sc.result) << sc.line;
  }
  // Logged in, open and user are refused; the data session's flag refuses transfers.
  c.f.settings.loggedIn = 1;
  EXPECT_EQ(c.run("open host"), 42);
  EXPECT_EQ(c.run("user bob"), 42);
  // The flags are set by hand, as there is no server here. With the login flag already on, "get a"
  // passes the earlier checks and only the data session's flag can produce 29.
  c.f.session->dataSetUp = 1;
  EXPECT_EQ(c.run("get a"), 29);
  c.f.session->dataSetUp = 0;
}

// A blank line counts as a success and still ends with notice 20. display prints the rest of the
// line rather than its tokens: inner spacing and quote marks survive, and only the blanks at both
// ends go.
TEST_F(CommandLanguage, EmptyLinesDisplayAndEcho) {
  EXPECT_EQ(c.run("   "), 0);
  EXPECT_TRUE(c.saw(20));
  EXPECT_EQ(c.run("  display   two   spaced \"words\"  "), 0);
  EXPECT_EQ(c.output(), "two   spaced \"words\"\n");
  // The next call bypasses run(), so the old notices are emptied first; otherwise front() could
  // belong to an earlier command.
  c.f.notices.clear();
  // The 1 asks for the line to be echoed, which arrives as notice 6 ahead of the command's own
  // output.
  EXPECT_EQ(FTPDOCOMMAND(c.f.handle, &c.f.settings, 1, "   disp hello", &c.f.notify), 0);
  ASSERT_GE(c.f.notices.size(), 2u);
  EXPECT_EQ(c.f.notices.front().code, 6);
  EXPECT_EQ(c.f.notices.back().code, 20);
  // A handle that belongs to no session is turned away with 19 before the line is looked at.
  EXPECT_EQ(FTPDOCOMMAND(0x7777, &c.f.settings, 0, "display x", &c.f.notify), 19);
}

// A line that arrives while a command runs is turned away and the first
// command goes on undisturbed.
CommandSession* gNested = nullptr;
// Starts at a value no command is expected to return, so a sink that was never called cannot pass
// for a refusal.
short gNestedResult = -1;
// Sends a second line on the same handle from inside the first one's text notice, when display has
// not yet returned. The nested call gets no notify record and so cannot come back into this sink.
void nestedSink(HWND, WORD code, WORD, void*) {
  if (code == 1 && gNested)
    gNestedResult = FTPDOCOMMAND(gNested->f.handle, &gNested->f.settings, 0, "display no", nullptr);
}

TEST_F(CommandLanguage, ASecondLineWhileOneRunsIsRefused) {
  gNested = &c;
  FTPNOTIFY sink{};
  sink.callback = nestedSink;
  EXPECT_EQ(FTPDOCOMMAND(c.f.handle, &c.f.settings, 0, "display yes", &sink), 0);
  EXPECT_EQ(gNestedResult, 39);
  // The pointer must not outlive the fixture's session. The run after it shows that the busy state
  // ended with the first command: a leftover one would give 39 again.
  gNested = nullptr;
  EXPECT_EQ(c.run("display again"), 0);
}

// A bare continue covers just the next command, while ON holds until off. In this mode a failure
// is reported as ordinary output and the result is 0, so "help nosuch cd" goes on to print the
// help for cd. A refused "continue maybe" does not switch the mode on, as the 30 right after it
// shows.
TEST_F(CommandLanguage, ContinueModeLastsOneCommandOrUntilOff) {
  EXPECT_EQ(c.run("continue maybe"), 35);
  EXPECT_EQ(c.run("help nosuch"), 30);
  EXPECT_EQ(c.errors(), "Unknown command 'nosuch'. Type 'help' for a list of valid commands.\n");
  EXPECT_EQ(c.run("continue"), 0);
  EXPECT_EQ(c.run("help nosuch cd"), 0);
  EXPECT_NE(c.output().find("Unknown command 'nosuch'"), std::string::npos);
  EXPECT_NE(c.output().find("cd        <server directory>"), std::string::npos);
  EXPECT_EQ(c.run("help nosuch"), 30);
  EXPECT_EQ(c.run("continue ON"), 0);
  EXPECT_EQ(c.run("help nosuch"), 0);
  EXPECT_EQ(c.run("help nosuch"), 0);
  EXPECT_EQ(c.run("continue off"), 0);
  EXPECT_EQ(c.run("help nosuch"), 30);
}

// For a named command help prints a description and then the syntax line, and it takes
// abbreviations such as "acc". It treats "(newservers)" as unknown, although the command lookup
// finds that name.
TEST_F(CommandLanguage, HelpShowsNamedCommandsAndTheList) {
  EXPECT_EQ(c.run("help get"), 0);
  EXPECT_EQ(c.output(),
            "Receives one server file.\nget       <serverfile> [to] <clientfile> [overwrite | append | cancel]\n");
  EXPECT_EQ(c.run("help acc"), 0);
  EXPECT_NE(c.output().find("\naccount   <accountname>\n"), std::string::npos);
  EXPECT_EQ(c.run("help (newservers)"), 30);
  EXPECT_EQ(c.errors(), "Unknown command '(newservers)'. Type 'help' for a list of valid commands.\n");
  // Without a command window the list has one column.
  EXPECT_EQ(c.run("help"), 0);
  std::vector<std::string> lines = c.texts(1);
  // Three heading lines, 38 names and four closing lines. The names therefore fill indexes 3 to
  // 40, each padded to 13 characters. Adding or removing a listed command changes both the 38 and
  // the index 40 below.
  ASSERT_EQ(lines.size(), 3u + 38u + 4u);
  EXPECT_EQ(lines[1], "List of valid commands:");
  EXPECT_EQ(lines[3], "account      ");
  EXPECT_EQ(lines[40], "verify       ");
  EXPECT_EQ(lines.back(), "Type 'help help' for help on argument quoting.");
}

// A wrong number of arguments, an unknown keyword and an unsuitable value all give the same 35. A
// change is announced by a notice for the setting's group: 30 for the transfer method, 37 for the
// server name.
TEST_F(CommandLanguage, SetChangesOneSettingAndTellsTheGroup) {
  EXPECT_EQ(c.run("set transfer-method"), 35);
  EXPECT_EQ(c.run("set transfer-method binary extra"), 35);
  EXPECT_EQ(c.run("set no-such-keyword 1"), 35);
  EXPECT_EQ(c.run("set transfer-method sideways"), 35);
  EXPECT_EQ(c.run("set transfer-method binary"), 0);
  EXPECT_EQ(c.enumeration(FTPE_TRANSFER_METHOD), 'I');
  EXPECT_TRUE(c.saw(30));
  EXPECT_FALSE(c.saw(31));
  EXPECT_EQ(c.run("set servername example.invalid"), 0);
  EXPECT_TRUE(c.saw(37));
  // Setting a value that is already in place must give the same result as setting it the first
  // time. Only the two results are compared, not their value.
  EXPECT_EQ(c.run("set client-sort-order size"), c.run("set client-sort-order size"));
}

// The TLS settings live beside the record: set takes them by name (and
// refuses what does not fit), verify shows them, the session values agree.
TEST_F(CommandLanguage, SetAndVerifyTheTlsSettings) {
  const std::string fingerprint(64, 'A');
  struct Case {
    const char* line;
    short result;
  };
  const Case cases[] = {
      {"set tls-level required", 0},
      {"set tls-level sometimes", 35},
      {"set tls-fingerprint not-hex", 35},
      {"set tls-certificate-file /etc/ssl/certs/ca-certificates.crt", 0},
  };
  for (const Case& k : cases) EXPECT_EQ(c.run(k.line), k.result) << k.line;
  // The fingerprint is 64 hex digits built at run time, so it is set here and not from the table
  // of fixed lines.
  EXPECT_EQ(c.run("set tls-fingerprint " + fingerprint), 0);
  // The refused "sometimes" came after "required" in the table, so this also proves that a bad
  // value leaves the old one standing.
  EXPECT_EQ(FTPGETVALUE(c.f.handle, nullptr, FTPGV_TLS_LEVEL), FTPTLS_REQUIRED);
  EXPECT_EQ(std::string(FTPGETSTRING(c.f.handle, nullptr, FTPGS_TLS_FINGERPRINT)), fingerprint);
  EXPECT_EQ(c.run("verify tls-*"), 0);
  std::string shown = c.output();
  EXPECT_NE(shown.find("TLS-LEVEL"), std::string::npos) << shown;
  EXPECT_NE(shown.find("required"), std::string::npos) << shown;
  EXPECT_NE(shown.find(fingerprint), std::string::npos) << shown;
  EXPECT_NE(shown.find("ca-certificates.crt"), std::string::npos) << shown;
}

// Every line starts with a ten-character field, blank in the plain form and "set" in the commands
// form. An unknown keyword is an error, while a pattern picks the settings whose names fit it.
TEST_F(CommandLanguage, VerifyListsSortedSettings) {
  EXPECT_EQ(c.run("verify transfer-method"), 0);
  ASSERT_EQ(c.texts(1).size(), 1u);
  EXPECT_EQ(c.texts(1)[0].substr(0, 10), "          ");
  EXPECT_NE(c.texts(1)[0].find("TRANSFER-METHOD"), std::string::npos);
  EXPECT_EQ(c.run("verify no-such-keyword"), 35);
  EXPECT_EQ(c.run("verify commands"), 0);
  std::vector<std::string> lines = c.texts(1);
  ASSERT_GT(lines.size(), 20u);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, 10), "set       ") << lines[i];
    if (i) {
      // Comparing neighbours is enough to prove the whole list sorted. All lines share the same
      // first ten characters, so it is the setting names that decide.
      EXPECT_LE(strcasecmp(lines[i - 1].c_str(), lines[i].c_str()), 0) << lines[i];
    }
  }
  EXPECT_EQ(c.run("verify timeout-*"), 0);
  for (const std::string& line : c.texts(1)) EXPECT_NE(line.find("TIMEOUT-"), std::string::npos) << line;
  // Against the remembered settings only what changed is shown.
  FTPREMEMBERSETTINGS(c.f.handle, &c.f.settings);
  EXPECT_EQ(c.run("set spaces-per-tab 5"), 0);
  EXPECT_EQ(c.run("verify * changed"), 0);
  EXPECT_NE(c.output().find("SPACES-PER-TAB"), std::string::npos);
  EXPECT_EQ(c.output().find("TRANSFER-METHOD"), std::string::npos);
  EXPECT_LE(c.texts(1).size(), 2u) << c.output();  // a clock value may have moved too
}

TEST_F(CommandLanguage, ActiveModeIsSetAndShownLikeTheOthers) {
  EXPECT_EQ(c.run("verify active-mode"), 0);
  ASSERT_EQ(c.texts(1).size(), 1u);
  EXPECT_NE(c.texts(1)[0].find("ACTIVE-MODE"), std::string::npos);
  EXPECT_NE(c.texts(1)[0].find("NO"), std::string::npos);
  EXPECT_EQ(c.run("set active-mode yes"), 0);
  // The unary plus promotes the stored value to int for the comparison and for the failure
  // message.
  EXPECT_EQ(+c.f.settings.booleans[FTPB_ACTIVE_MODE], 1);
  EXPECT_EQ(c.run("verify commands active-*"), 0);
  ASSERT_EQ(c.texts(1).size(), 1u);
  EXPECT_NE(c.texts(1)[0].find("YES"), std::string::npos);
  EXPECT_EQ(c.run("set active-mode maybe"), 35);
  // The refused "maybe" must leave the earlier yes in place.
  EXPECT_EQ(+c.f.settings.booleans[FTPB_ACTIVE_MODE], 1);
}

// The protocol additions' switches live in the session; set and verify
// take them like the record's keywords, and verify * lists them.
TEST_F(CommandLanguage, SessionSettingsAreSetAndShownLikeTheOthers) {
  // `byDefault` is the value a fresh session must start with, as the first verify in the loop
  // checks.
  struct Switch {
    const char* name;
    WORD id;
    WORD byDefault;
  };
  const Switch switches[] = {
      {"ASK-FEATURES", FTPGV_ASK_FEATURES, 1},      {"EXTENDED-PASSIVE", FTPGV_EXTENDED_PASSIVE, 1},
      {"SIZE-AND-DATE", FTPGV_SIZE_AND_DATE, 1},    {"RESUME-FULL-ON-REFUSAL", FTPGV_RESUME_FULL_ON_REFUSAL, 1},
      {"KEEP-SERVER-DATES", FTPGV_SERVER_DATES, 0},
  };
  auto word = [](WORD on) { return std::string(on ? " yes" : " no"); };
  for (const Switch& sw : switches) {
    SCOPED_TRACE(sw.name);
    EXPECT_EQ(c.run(std::string("verify ") + sw.name), 0);
    ASSERT_EQ(c.texts(1).size(), 1u);
    EXPECT_NE(c.texts(1)[0].find(sw.name), std::string::npos);
    EXPECT_NE(c.texts(1)[0].find(sw.byDefault ? "YES" : "NO"), std::string::npos);
    // Going to the opposite value first makes each set a real change, whichever way the default
    // lies. ASK-FEATURES starts at 1, so it is set to no, reads 0, still reads 0 after the refused
    // "maybe", and goes back to 1.
    const WORD other = sw.byDefault ? 0 : 1;
    EXPECT_EQ(c.run(std::string("set ") + sw.name + word(other)), 0);
    EXPECT_EQ(FTPGETVALUE(c.f.handle, &c.f.settings, sw.id), other);
    // Nothing was remembered beforehand in this test, yet a switch moved off its default must
    // already count as changed.
    EXPECT_EQ(c.run("verify * changed"), 0);
    EXPECT_NE(c.output().find(sw.name), std::string::npos);
    EXPECT_EQ(c.run(std::string("set ") + sw.name + " maybe"), 35);
    EXPECT_EQ(FTPGETVALUE(c.f.handle, &c.f.settings, sw.id), other);
    EXPECT_EQ(c.run(std::string("set ") + sw.name + word(sw.byDefault)), 0);
    EXPECT_EQ(FTPGETVALUE(c.f.handle, &c.f.settings, sw.id), sw.byDefault);
  }
  EXPECT_EQ(c.run("verify *"), 0);
  for (const Switch& sw : switches) EXPECT_NE(c.output().find(sw.name), std::string::npos) << sw.name;
}

// CR LF, a lone CR and a lone LF each end a line, and a last line without an ending is still
// shown. With tab stops every 4 columns, the first tab becomes four spaces and puts x in column 4;
// the next fills columns 5 to 7, giving three spaces before yz.
TEST_F(CommandLanguage, TypingCutsLinesExpandsTabsAndStopsAtTheLimit) {
  writeHostFile(c.clientFile("t.txt"), "one\r\ntwo\rthree\n\tx\tyz\nlast");
  c.setNumber(FTPNUM_SPACES_PER_TAB, 4);
  EXPECT_EQ(c.run("ltype t.txt"), 0);
  EXPECT_EQ(c.output(), "one\ntwo\nthree\n    x   yz\nlast\n");
  EXPECT_TRUE(c.saw(32));
  EXPECT_TRUE(c.saw(33));
  // With a width of 0 there are no stops to move to, and each tab becomes a single space.
  c.setNumber(FTPNUM_SPACES_PER_TAB, 0);
  writeHostFile(c.clientFile("tabs.txt"), "\ta\t\tb\n");
  EXPECT_EQ(c.run("ltype tabs.txt"), 0);
  EXPECT_EQ(c.output(), " a  b\n");
  std::string lines;
  for (int i = 0; i < 5; ++i) lines += "line " + std::to_string(i) + "\n";
  writeHostFile(c.clientFile("five.txt"), lines);
  // With five lines and a limit of 3, an empty line and a note follow the third line. A limit of 5
  // fits the file exactly, so no note may appear.
  c.setNumber(FTPNUM_MAX_LINES_TO_TYPE, 3);
  EXPECT_EQ(c.run("ltype five.txt"), 0);
  EXPECT_EQ(c.output(), "line 0\nline 1\nline 2\n\n<Only the first 3 lines in the file displayed>\n");
  c.setNumber(FTPNUM_MAX_LINES_TO_TYPE, 5);
  EXPECT_EQ(c.run("ltype five.txt"), 0);
  EXPECT_EQ(c.texts(1).size(), 5u);
  EXPECT_EQ(c.run("ltype missing.txt"), 0x2004);
  EXPECT_FALSE(c.errors().empty());
}

// The steps build on each other: the folder is made, entered and left again before the files are
// written, so that the relative patterns below work in the root of d: and lrd does not meet the
// current directory.
TEST_F(CommandLanguage, ClientFilesAndDirectories) {
  EXPECT_EQ(c.run("lcd"), 0);
  EXPECT_EQ(c.output(), "d:\\\n");
  EXPECT_EQ(c.run("lmd Sub"), 0);
  EXPECT_TRUE(c.saw(25));
  EXPECT_TRUE(hostExists(c.clientFile("sub")));
  EXPECT_EQ(c.run("lcd sub"), 0);
  EXPECT_EQ(c.run("lcd"), 0);
  EXPECT_EQ(c.output(), "d:\\sub\n");
  EXPECT_EQ(c.run("lcd d:\\"), 0);
  EXPECT_EQ(c.run("lcd nowhere"), 0x2004);
  writeHostFile(c.clientFile("a.tmp"), "a");
  writeHostFile(c.clientFile("b.tmp"), "b");
  writeHostFile(c.clientFile("keep.txt"), "k");
  EXPECT_EQ(c.run("ldir *.tmp"), 0);
  EXPECT_NE(c.output().find("a.tmp"), std::string::npos);
  EXPECT_EQ(c.output().find("keep.txt"), std::string::npos);
  EXPECT_EQ(c.run("ldel *.tmp"), 0);
  EXPECT_FALSE(hostExists(c.clientFile("a.tmp")));
  EXPECT_FALSE(hostExists(c.clientFile("b.tmp")));
  EXPECT_TRUE(hostExists(c.clientFile("keep.txt")));
  // The same pattern now matches nothing, which is an error (48) and not an empty success.
  EXPECT_EQ(c.run("ldel *.tmp"), 48);
  EXPECT_EQ(c.errors(), "File not found.\n");
  EXPECT_EQ(c.run("lrd sub"), 0);
  EXPECT_FALSE(hostExists(c.clientFile("sub")));
  EXPECT_EQ(c.run("lrd sub"), 48);
  // A drive letter alone changes the drive without a lookup.
  EXPECT_EQ(c.run("c:"), 0);
  EXPECT_EQ(c.run("lcd"), 0);
  // Only the drive is compared, since the current directory on c: is not set up by this test.
  EXPECT_EQ(c.output().substr(0, 2), "c:");
  EXPECT_EQ(c.run("D:"), 0);
  EXPECT_EQ(c.run("lcd"), 0);
  EXPECT_EQ(c.output(), "d:\\\n");
}

TEST_F(CommandLanguage, TransferTypesWithoutAServerOnlyChangeTheSetting) {
  struct TypeCase {
    const char* line;
    WORD method;
  };
  for (TypeCase t : {TypeCase{"bin", 'I'}, TypeCase{"tenex", 'L'}, TypeCase{"as", 'A'}}) {
    EXPECT_EQ(c.run(t.line), 0) << t.line;
    EXPECT_EQ(c.enumeration(FTPE_TRANSFER_METHOD), t.method) << t.line;
    EXPECT_TRUE(c.saw(30)) << t.line;
  }
}

// A word of 5000 characters must come back uncut from display, and as a command it is simply
// unknown.
TEST_F(CommandLanguage, OverlongLinesAndTokensAreHandledWhole) {
  std::string word(5000, 'x');
  EXPECT_EQ(c.run("display " + word), 0);
  EXPECT_EQ(c.output(), word + "\n");
  EXPECT_EQ(c.run(word), 30);
  // A long row of stars followed by a letter is the hard case for a pattern matcher that tries
  // each star at every position; the run has to finish with 0.
  EXPECT_EQ(c.run("verify " + std::string(3000, '*') + "x"), 0);
  EXPECT_NE(c.run("ldel " + word), 0);
  // One failed ldel reports once, even with a name this long.
  EXPECT_EQ(c.texts(2).size(), 1u);
}

}  // namespace

}  // namespace ftptest

namespace ftptest {

namespace {

// Tabs and proper line ends stay as they are, while a NUL, a 1 byte and a CR without its LF each
// become a dot.
TEST(PreviewText, ControlBytesBecomeDotsAndBareLineFeedsGetTheirReturn) {
  using ftpcore::command::cleanPreviewText;
  EXPECT_EQ(cleanPreviewText("a\nb\r\nc", false), "a\r\nb\r\nc");
  // The length 7 is given because the text holds a NUL, at which a plain C string would end.
  EXPECT_EQ(cleanPreviewText(std::string("x\0\x01\ty\rz", 7), false), "x..\ty.z");
  // With the product font only the low seven bits are tested.
  EXPECT_EQ(cleanPreviewText("\x81\xC1", true), ".\xC1");
  EXPECT_EQ(cleanPreviewText("\x81\xC1", false), "\x81\xC1");
  // Each LF grows to two bytes, so 40000 of them would need 80000. The limit must therefore hold
  // for the converted text and not just for the input.
  std::string lines(40000, '\n');
  EXPECT_LE(cleanPreviewText(lines, false).size(), ftpcore::command::kPreviewBlock - 1);
}

class PreviewWindow : public ::testing::Test {
 protected:
  CommandSession c;
};

// The boundary lies between 32766 bytes, shown whole, and 32767, marked as partial in the title. A
// missing file returns an error and opens no window, so the count stays at 3.
TEST_F(PreviewWindow, ShowsAClientFileWholeOrMarkedPartial) {
  writeHostFile(c.clientFile("unix.txt"), "one\ntwo\n");
  EXPECT_EQ(c.run("lpreview unix.txt"), 0);
  ASSERT_EQ(c.previews.size(), 1u);
  EXPECT_EQ(c.previews[0].title, "Preview Client File - unix.txt");
  EXPECT_EQ(c.previews[0].text, "one\r\ntwo\r\n");
  EXPECT_FALSE(c.previews[0].nextFileEnabled);
  EXPECT_EQ(c.previews[0].font, "q_ftp");  // the suite's own font file, added for the preview
  writeHostFile(c.clientFile("exact.txt"), std::string(32766, 'x'));
  EXPECT_EQ(c.run("lpreview exact.txt"), 0);
  ASSERT_EQ(c.previews.size(), 2u);
  EXPECT_EQ(c.previews[1].title, "Preview Client File - exact.txt");
  EXPECT_EQ(c.previews[1].text.size(), 32766u);
  writeHostFile(c.clientFile("longer.txt"), std::string(32767, 'x'));
  EXPECT_EQ(c.run("lpreview longer.txt"), 0);
  ASSERT_EQ(c.previews.size(), 3u);
  EXPECT_EQ(c.previews[2].title, "Preview Client File (Partial File) - longer.txt");
  EXPECT_EQ(c.run("lpreview missing.txt"), 0x2004);
  EXPECT_EQ(c.previews.size(), 3u);
}

// In these calls 0x0100 goes with text handed over directly and 0x0002 with a file name. OK
// returns 1 only when 0x0200 has offered the next file; without it the same button returns 0.
TEST_F(PreviewWindow, TheExportShowsTextsAndOffersTheNextFile) {
  c.previewCommand = IDOK;
  EXPECT_EQ(FTPVIEWDIALOG(0, &c.f.settings, "given text", "Title", 0x0100 | 0x0200, nullptr), 1);
  ASSERT_EQ(c.previews.size(), 1u);
  EXPECT_EQ(c.previews[0].title, "Title");
  EXPECT_EQ(c.previews[0].text, "given text");
  EXPECT_TRUE(c.previews[0].nextFileEnabled);
  EXPECT_EQ(FTPVIEWDIALOG(0, &c.f.settings, "given", "T", 0x0100, nullptr), 0);
  c.previewCommand = 203;
  EXPECT_EQ(FTPVIEWDIALOG(0, &c.f.settings, "D:\\nothing.txt", "nothing.txt", 0x0002, nullptr), 0);
  ASSERT_EQ(c.previews.size(), 3u);
  // An unreadable file does not stop the window from opening: the explanation is shown in place of
  // the contents.
  EXPECT_EQ(c.previews[2].text, "File does not exist or file access is not permitted.");
  EXPECT_EQ(c.previews[2].title, "Preview Server File - nothing.txt");
  // The place it was shown at is remembered.
  EXPECT_NE(ftpcore::settingNumber(c.f.settings, FTPNUM_PREVIEW_WINDOW_WIDTH), 0);
}

}  // namespace

}  // namespace ftptest

namespace ftptest {

namespace {

int gHelpAsked = 0;

// Ends the dialog with the number of the command that arrived, so the dialog's return value tells
// which key got through: 50 for help, IDCANCEL for Escape. Returning TRUE at the start leaves the
// first focus to the dialog manager.
BOOL helpProbe(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (wParam == 50 || wParam == IDCANCEL)) {
    if (wParam == 50) ++gHelpAsked;
    EndDialog(dialog, int(wParam));
    return TRUE;
  }
  return FALSE;
}

// The key code travels in the responder's data pointer. The focus goes to a control first, so the
// key is delivered to a child window and still has to reach the dialog.
void pressKey(HWND dialog, void* key) {
  SetFocus(GetDlgItem(dialog, 201));
  PlatformPressKey(UINT(uintptr_t(key)), 0);
}

TEST(HelpGlue, F1AsksTheDialogForHelpAndEscapeCancels) {
  CommandSession c;
  struct KeyCase {
    UINT key;
    int result;
  };
  for (KeyCase k : {KeyCase{VK_F1, 50}, KeyCase{VK_ESCAPE, IDCANCEL}}) {
    gHelpAsked = 0;
    // The responder is global and the call hands back only the old function, not its data. It is
    // therefore put back together with the session's address once the dialog has closed.
    PLATFORMDIALOGRESPONDER previous = PlatformSetDialogResponder(pressKey, reinterpret_cast<void*>(uintptr_t(k.key)));
    EXPECT_EQ(HELPDIALOGBOXPARAM(PlatformModuleInstance(), MAKEINTRESOURCE(200), 0, helpProbe, 0), k.result);
    PlatformSetDialogResponder(previous, &c);
    EXPECT_EQ(gHelpAsked, k.key == VK_F1 ? 1 : 0);
  }
  // The last argument selects the help file: 1 gives qftp.hlp and 2 gives qftps.hlp.
  char name[144] = "";
  EXPECT_GT(FTPGETHELPFILENAME(PlatformModuleInstance(), name, 1), 0);
  EXPECT_NE(std::string(name).find("\\qftp.hlp"), std::string::npos) << name;
  FTPGETHELPFILENAME(PlatformModuleInstance(), name, 2);
  EXPECT_NE(std::string(name).find("\\qftps.hlp"), std::string::npos) << name;
}

// A dialog whose controls take no focus (here: all disabled) holds it
// itself: the keys reach it all the same.
// A key that gets lost ends the dialog with IDABORT after a while instead
// of leaving it waiting.
void CALLBACK giveUpWaiting(HWND dialog, UINT, UINT id, DWORD) {
  // A window timer repeats until it is killed, so it is stopped before the dialog ends.
  KillTimer(dialog, id);
  // IDABORT differs from both 50 and IDCANCEL, so a lost key shows up as a failed comparison.
  EndDialog(dialog, IDABORT);
}

// With its controls disabled, no child can take the focus and the dialog has to hold it. The
// two-second timer is started before the key is pressed, so that the wait is bounded even if the
// key never arrives.
void pressKeyOnTheDialog(HWND dialog, void* key) {
  for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT))
    EnableWindow(control, FALSE);
  SetFocus(dialog);
  SetTimer(dialog, 1, 2000, giveUpWaiting);
  PlatformPressKey(UINT(uintptr_t(key)), 0);
}

// Expects the same results as with a focused control: 50 for F1 and IDCANCEL for Escape.
TEST(HelpGlue, KeysReachADialogThatHoldsTheFocusItself) {
  CommandSession c;
  for (UINT key : {UINT(VK_F1), UINT(VK_ESCAPE)}) {
    gHelpAsked = 0;
    PLATFORMDIALOGRESPONDER previous = PlatformSetDialogResponder(pressKeyOnTheDialog,
                                                                  reinterpret_cast<void*>(uintptr_t(key)));
    EXPECT_EQ(HELPDIALOGBOXPARAM(PlatformModuleInstance(), MAKEINTRESOURCE(200), 0, helpProbe, 0),
              key == VK_F1 ? 50 : IDCANCEL);
    PlatformSetDialogResponder(previous, &c);
  }
}

}  // namespace

}  // namespace ftptest
