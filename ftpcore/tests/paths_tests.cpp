// Server paths per server family: the commands a move sends and the
// directory it leaves, splitting paths, and wildcard tests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "login/host_fields.h"
#include "support/login_peer.h"
#include "support/login_session.h"

namespace ftptest {
namespace {

// Makes the session one of the given type, as login would have.
void becomeType(LoginSession& login, WORD type, const char* directory, BYTE depth) {
  login.s().serverType = type;
  ftpcore::login::applyHostFields(login.s(), &login.f.settings);
  std::strcpy(login.s().currentDirectory, directory);
  login.s().pathDepth = depth;
}

struct Move {
  const char* label;
  WORD type;
  const char* directory;
  BYTE depth;
  short level;
  const char* name;
  std::vector<std::string> commands;
  const char* newDirectory;
  short result;
};

std::string moveName(const ::testing::TestParamInfo<Move>& info) { return info.param.label; }

const Move kMoves[] = {
    {"UnixParent", 1, "/usr/local/bin", 3, -1, "", {"CWD .."}, "/usr/local/bin", 0},
    {"UnixUpTwo", 1, "/usr/local/bin", 3, 0, "", {"CWD ../.."}, "/usr/local/bin", 0},
    {"UnixDown", 1, "/usr", 2, 2, "lib", {"CWD lib"}, "/usr/lib", 0},
    {"UnixDownFromRoot", 1, "/", 1, 1, "etc", {"CWD etc"}, "/etc", 0},
    {"UnixComplete", 1, "/usr", 2, 255, "/var/tmp", {"CWD /var/tmp"}, "/var/tmp", 0},
    {"UnixNothingToDo", 1, "/usr", 2, 1, "x", {}, "/usr", 0},
    {"MacParent", 22, "Disk/Folder", 3, -1, "", {"CWD .."}, "Disk/Folder", 0},
    {"DosParent", 16, "C:\\DIR\\SUB", 3, -1, "", {"CWD .."}, "C:\\DIR\\SUB", 0},
    {"DosUpTwo", 16, "C:\\DIR\\SUB", 3, 0, "", {"CWD ..\\.."}, "C:\\DIR\\SUB", 0},
    {"DosDown", 16, "C:\\DIR", 2, 2, "SUB", {"CWD SUB"}, "C:\\DIR\\SUB", 0},
    {"DosDownFromDrive", 16, "C:", 1, 1, "DIR", {"CWD DIR"}, "C:DIR", 0},
    {"Ka9qDown", 18, "c:\\dir", 2, 2, "sub", {"CWD sub"}, "c:/dir/sub", 0},
    {"Os2Down", 20, "C:\\OS2", 2, 2, "DLL", {"CWD DLL"}, "C:\\OS2\\DLL", 0},
    {"VmsDown", 7, "DISK:[JOE]", 2, 2, "SUB", {"CWD [.SUB]"}, "DISK:[JOE.SUB]", 0},
    {"VmsUpThree", 7, "DISK:[A.B.C]", 4, 0, "", {"CWD [---]"}, "DISK:[A.B.C]", 0},
    {"Tops20Down", 27, "<USER>", 1, 1, "SUB", {"CWD <USER.SUB>"}, "<USER.SUB>", 0},
    {"Tops20Up", 27, "<USER.SUB.X>", 3, 0, "", {"CWD <USER>"}, "<USER.SUB.X>", 0},
    {"Tops20DownUnknown", 27, "", 1, 1, "SUB", {}, "", 18},
    {"Tops20UpTooFar", 27, "<USER>", 3, 0, "", {}, "<USER>", 18},
    {"MtsParent", 28, "JOE:", 3, -1, "", {"CDUP"}, "JOE:", 0},
    {"VmParentTwice", 23, "JOE.191", 3, 0, "", {"CDUP", "CDUP"}, "JOE.191", 0},
    {"MvsAsGiven", 24, "'JOE.'", 3, 0, "'SYS1.PROCLIB'", {"CWD 'SYS1.PROCLIB'"}, "'JOE.'", 0},
    {"As400Down", 26, "QGPL", 1, 1, "QSYS", {"CWD QSYS"}, "QGPL", 0},
};

class Moves : public ::testing::TestWithParam<Move> {};

TEST_P(Moves, SendTheFamilysCommands) {
  const Move& m = GetParam();
  std::vector<PeerReply> replies = plainLogin("500 no", "257 \"x\"");
  for (const char* verb : {"CWD", "CDUP", "XCUP"}) replies.push_back({verb, "250 Directory changed"});
  LoginPeer peer("220 host ready", replies);
  LoginSession login(peer.port());
  ASSERT_EQ(login.login(FTPLOGIN_ALL, "joe", "pw"), FTPLOGIN_UNKNOWN_TYPE);
  becomeType(login, m.type, m.directory, m.depth);
  size_t before = peer.commands().size();
  login.f.notices.clear();
  EXPECT_EQ(FTPSETHOSTPATH(login.f.handle, &login.f.settings, m.level, m.name, &login.f.notify), m.result);
  FTPLOGOUT(login.f.handle, &login.f.settings, &login.f.notify);
  auto commands = peer.commands();
  std::vector<std::string> moves(commands.begin() + long(before), commands.end() - 1);
  EXPECT_EQ(moves, m.commands);
  EXPECT_STREQ(login.s().currentDirectory, m.newDirectory);
  EXPECT_FALSE(login.s().busy);
}

INSTANTIATE_TEST_SUITE_P(Table, Moves, ::testing::ValuesIn(kMoves), moveName);

class RefusedMoves : public ::testing::Test {
 protected:
  void start(WORD type, const char* directory) {
    std::vector<PeerReply> replies = plainLogin("500 no", "257 \"x\"");
    replies.push_back({"CWD", "550 No such directory"});
    replies.push_back({"CWD", "250 Back where you were"});
    peer = std::make_unique<LoginPeer>("220 host ready", replies);
    login = std::make_unique<LoginSession>(peer->port());
    ASSERT_EQ(login->login(FTPLOGIN_ALL, "joe", "pw"), FTPLOGIN_UNKNOWN_TYPE);
    becomeType(*login, type, directory, 1);
  }
  std::unique_ptr<LoginPeer> peer;
  std::unique_ptr<LoginSession> login;
};

TEST_F(RefusedMoves, GiveTheReplyAnd16402) {
  start(1, "/home");
  EXPECT_EQ(FTPSETHOSTPATH(login->f.handle, &login->f.settings, 1, "gone", &login->f.notify), 16402);
  EXPECT_STREQ(login->s().replyLine, "550 No such directory");
  EXPECT_STREQ(login->s().currentDirectory, "/home");
  EXPECT_EQ(peer->commands().back(), "CWD gone");
}

TEST_F(RefusedMoves, AnOs2ServerIsSentBackWhereItWas) {
  start(20, "C:\\OS2");
  EXPECT_EQ(FTPSETHOSTPATH(login->f.handle, &login->f.settings, 1, "GONE", &login->f.notify), 16402);
  EXPECT_EQ(peer->commands().back(), "CWD C:\\OS2");
}

TEST(MovesRefused, OutsideALoginOrWhileBusy) {
  LoginSession login(1);
  EXPECT_EQ(FTPSETHOSTPATH(login.f.handle, &login.f.settings, 1, "x", &login.f.notify), 2);
  EXPECT_EQ(FTPSETHOSTPATH(0x4321, &login.f.settings, 1, "x", &login.f.notify), 19);
  login.s().state = 0x7B09;
  login.s().busy = 1;
  EXPECT_EQ(FTPSETHOSTPATH(login.f.handle, &login.f.settings, 1, "x", &login.f.notify), 39);
  login.s().busy = 0;
  login.s().state = 0x7B01;
}

struct SplitCase {
  const char* label;
  WORD type;
  WORD mode;
  const char* path;
  const char* directory;
  const char* name;
};

std::string splitName(const ::testing::TestParamInfo<SplitCase>& info) { return info.param.label; }

const SplitCase kSplits[] = {
    {"UnixWild", 1, 1, "/usr/bin/*.c", "/usr/bin", "*.c"},
    {"UnixNoWild", 1, 1, "/usr/bin/ls", "/usr/bin/ls", ""},
    {"UnixWildAtRoot", 1, 1, "/*.c", "/", "*.c"},
    {"UnixWildAlone", 1, 1, "*.c", "", "*.c"},
    {"UnixAlways", 1, 0, "/usr/bin/ls", "/usr/bin/", "ls"},
    {"DosWild", 16, 1, "c:\\dir\\*.c", "c:\\dir\\", "*.c"},
    {"DosDriveWild", 16, 1, "c:*.c", "c:", "*.c"},
    {"DosAlways", 16, 0, "c:\\dir\\file.txt", "c:\\dir\\", "file.txt"},
    {"Ka9qWild", 18, 1, "c:/dir/*.c", "c:/dir/", "*.c"},
    {"MacAlways", 21, 0, "Disk:Folder:File", "Disk:Folder:", "File"},
    {"As400Wild", 26, 1, "/QSYS.LIB/*", "/QSYS.LIB", "*"},
    {"VmsAlways", 7, 0, "DISK:[DIR]FILE.TXT;3", "DISK:[DIR]", "FILE.TXT"},
    {"VmsWild", 7, 1, "[DIR]*.TXT", "[DIR]", "*.TXT"},
    {"VmsTwoDots", 7, 0, "[DIR]A.B.C", "[DIR]", "A.B"},
    {"Tops20Always", 27, 0, "<USER>FOO.BAR.3", "<USER>", "FOO.BAR"},
    {"MtsWild", 28, 1, "W123:FILE?", "W123", "FILE?"},
    {"MtsAlways", 28, 0, "W123:FILE", "W123:", "FILE"},
    {"VmAlways", 23, 0, "PROFILE EXEC", "", "PROFILE EXEC"},
    {"VmWild", 23, 1, "PROFILE EXEC", "PROFILE EXEC", ""},
};

class Splits : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Splits, CutAtTheFamilysSeparators) {
  const SplitCase& c = GetParam();
  LoginSession login(1);
  becomeType(login, c.type, "", 0);
  char directory[300], name[300];
  FTPSPLITDIRWILD(login.f.handle, &login.f.settings, c.mode, c.path, directory, name, &login.f.notify);
  EXPECT_STREQ(directory, c.directory);
  EXPECT_STREQ(name, c.name);
}

INSTANTIATE_TEST_SUITE_P(Table, Splits, ::testing::ValuesIn(kSplits), splitName);

TEST(SplitsOther, AutoDetectOffMeansNoFamilyAndABadHandleCopies) {
  LoginSession login(1);
  becomeType(login, 1, "", 0);
  login.setBoolean(FTPB_AUTO_DETECT_SERVER, 0);
  char directory[64], name[64];
  FTPSPLITDIRWILD(login.f.handle, &login.f.settings, 0, "/usr/bin/ls", directory, name, nullptr);
  EXPECT_STREQ(directory, "");
  EXPECT_STREQ(name, "/usr/bin/ls");
  FTPSPLITDIRWILD(0x4321, &login.f.settings, 0, "/usr/bin/ls", directory, name, nullptr);
  EXPECT_STREQ(directory, "/usr/bin/ls");
  EXPECT_STREQ(name, "");
}

TEST(SplitsOther, AVmsNameThatIsADirectoryIsTriedAndLeftAgain) {
  std::vector<PeerReply> replies = plainLogin("500 no", "257 \"x\"");
  replies.push_back({"CWD", "250 ok"});
  LoginPeer peer("220 host ready", replies);
  LoginSession login(peer.port());
  ASSERT_EQ(login.login(FTPLOGIN_ALL, "joe", "pw"), FTPLOGIN_UNKNOWN_TYPE);
  becomeType(login, 7, "DISK:[JOE]", 1);
  char directory[64], name[64];
  FTPSPLITDIRWILD(login.f.handle, &login.f.settings, 0, "SYS$LOGIN", directory, name, &login.f.notify);
  EXPECT_STREQ(directory, "SYS$LOGIN:");
  EXPECT_STREQ(name, "");
  auto commands = peer.commands();
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands[commands.size() - 2], "CWD SYS$LOGIN:");
  EXPECT_EQ(commands.back(), "CWD DISK:[JOE]");
}

struct WildcardCase {
  WORD type;
  const char* name;
  short result;
  const char* marks;  // what the out bytes get
};

TEST(HostWildcards, FollowTheServersCharacters) {
  const WildcardCase cases[] = {
      {0, "a*b", 1, ""}, {0, "a?b", 0, ""},   {1, "a?b", 1, "*?"}, {1, "plain", 0, "*?"},
      {7, "A%B", 1, ""}, {26, "*ABC", 0, ""}, {26, "A*", 1, ""},   {28, "X?", 1, ""},
      {28, "X*", 0, ""}, {29, "F@", 1, ""},   {1, "", 0, "*?"},
  };
  LoginSession login(1);
  for (const WildcardCase& c : cases) {
    becomeType(login, c.type, "", 0);
    char marks[3] = {'x', 'x', 0};
    EXPECT_EQ(FTPHOSTWILDCARDS(login.f.handle, c.name, marks), c.result) << c.type << " " << c.name;
    EXPECT_STREQ(marks, c.marks) << c.type;
  }
  char marks[2] = {'x', 'x'};
  EXPECT_EQ(FTPHOSTWILDCARDS(0x4321, "*", marks), 0);
  EXPECT_EQ(marks[0], 0);
}

}  // namespace
}  // namespace ftptest

namespace ftptest {
namespace {

std::vector<PeerReply> macFolderReplies(const std::string& nameList) {
  std::vector<PeerReply> replies = plainLogin("500 no", "257 \":Disk:\"");
  for (const char* verb : {"TYPE", "PORT"}) replies.push_back({verb, "200 ok"});
  replies.push_back({"NLST", "150 Opening data connection\n226 Transfer complete", nameList});
  replies.push_back({"LIST", "150 Opening data connection\n226 Transfer complete", nameList});
  replies.push_back({"CWD", "250 Directory changed"});
  return replies;
}

TEST(MacNames, AShortenedFolderNameIsCompletedBeforeTheMove) {
  LoginPeer peer("220 Telnet Connection ready", macFolderReplies("Projects 1994\r\n"));
  LoginSession login(peer.port());
  ASSERT_EQ(login.login(FTPLOGIN_ALL, "joe", "pw"), 0);
  ASSERT_EQ(login.s().serverType, 21);
  login.s().pathDepth = 1;
  EXPECT_EQ(FTPSETHOSTPATH(login.f.handle, &login.f.settings, 1, "Projects 1...", &login.f.notify), 0);
  EXPECT_EQ(peer.commands().back(), "CWD Projects 1994");
  EXPECT_FALSE(login.s().busy);
}

TEST(MacNames, AFailedLookupIsReturnedAndNothingMoves) {
  std::vector<PeerReply> replies = macFolderReplies("");
  replies.insert(replies.begin(), {"PORT", "500 no ports today"});
  LoginPeer peer("220 Telnet Connection ready", replies);
  LoginSession login(peer.port());
  ASSERT_EQ(login.login(FTPLOGIN_ALL, "joe", "pw"), 0);
  login.s().pathDepth = 1;
  EXPECT_NE(FTPSETHOSTPATH(login.f.handle, &login.f.settings, 1, "Projects 1...", &login.f.notify), 0);
  for (const std::string& command : peer.commands()) EXPECT_NE(command.rfind("CWD", 0), 0u) << command;
  EXPECT_FALSE(login.s().busy);
}

}  // namespace
}  // namespace ftptest
