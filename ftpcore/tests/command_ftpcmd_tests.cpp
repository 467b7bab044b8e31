// The ftpcmd program end to end against our own ftpserver: a script that
// sends and fetches a file, a failing command's exit status (also for a
// download cut by a reset), and a question without a terminal.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <ondrel_version.h>

#include "command_fixture.h"
#include "server_process.h"
#include "support/scripted_peer.h"
#include "transfer_peer.h"

namespace ftptest {

namespace {

using platform::testing::readFile;
using platform::testing::writeFile;

const char* const kUsers =
    "[FTP Server Users]\nbob=0\n\n[bob]\nOndrel FTP=\nPASSWORD=builder\nDEFAULT-DIRECTORY=C:\\pub [rwdsl]\n";

// A working folder whose name fits DOS names, so that its alias cannot
// shift while other tests create and remove folders beside it.
class ShortFolder {
 public:
  ShortFolder() {
    std::string pattern = "/tmp/fcXXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ShortFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs ftpcmd in the client folder with the script for a server on `port`
// and no terminal.
servertest::CommandResult runFtpcmd(const ShortFolder& work, const std::string& home, int port,
                                    const std::string& script, std::string* errors, const std::string& options = "") {
  writeFile(work.file("script.ftp"), "set port-number " + std::to_string(port) + "\n" + script);
  std::string program = std::string(std::getenv("ONDREL_BINARY_DIR")) + "/bin/ftpcmd";
  std::string command = "cd " + work.path() + " && " + program + " --home " + home + options +
                        " script.ftp </dev/null 2>" + work.file("stderr.txt");
  servertest::CommandResult result = servertest::run("sh -c '" + command + "'", 60);
  if (errors) *errors = readFile(work.file("stderr.txt"));
  return result;
}

class FtpcmdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<servertest::ServerProcess>(kUsers);
    ASSERT_TRUE(server->started());
    ASSERT_FALSE(work.path().empty());
    std::filesystem::create_directories(server->rootFile("pub"));
  }
  servertest::CommandResult ftpcmd(const std::string& script, std::string* errors = nullptr) {
    return runFtpcmd(work, home.path(), server->port(), script, errors);
  }

  std::unique_ptr<servertest::ServerProcess> server;
  ShortFolder work;
  platform::testing::TempFolder home;
};

TEST_F(FtpcmdTest, AScriptSendsAndFetchesAFile) {
  std::string bytes = servertest::randomBytes(100000, 7);
  writeFile(work.file("sample.bin"), bytes);
  std::string errors;
  servertest::CommandResult result =
      ftpcmd("open 127.0.0.1 bob builder\nbinary\nput sample.bin\ndir\nget sample.bin back.bin\nquit\n", &errors);
  EXPECT_EQ(result.status, 0) << result.output << errors;
  EXPECT_TRUE(readFile(server->rootFile("pub/sample.bin")) == bytes);
  EXPECT_TRUE(readFile(work.file("back.bin")) == bytes);
  EXPECT_NE(result.output.find("ftp> open 127.0.0.1 bob *******"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("builder"), std::string::npos);
  EXPECT_NE(result.output.find("sample.bin"), std::string::npos);
  EXPECT_TRUE(errors.empty()) << errors;
}

// The word reading of listings is a session switch, not a field of the
// settings record: verify shows it like the record's keywords (alone, by a
// pattern, as a set command, among the changed ones), set turns it off and
// on, and a value other than YES or NO is refused and changes nothing.
TEST_F(FtpcmdTest, TheTokenListingSwitchIsSetAndShownLikeASetting) {
  std::string errors;
  servertest::CommandResult result = ftpcmd(
      "open 127.0.0.1 bob builder\nverify token-listing\nset token-listing no\nverify commands token*\n"
      "verify changed\nset token-listing maybe\nverify TOKEN-LISTING\nset TOKEN-LISTING Yes\nverify changed\n"
      "verify t*\nquit\n",
      &errors);
  EXPECT_EQ(result.status, 1) << result.output << errors;
  EXPECT_NE(errors.find("Syntax error."), std::string::npos) << errors;
  const std::string on = "          TOKEN-LISTING                   YES\n";
  const std::string off = "          TOKEN-LISTING                   NO\n";
  // What each verify printed, up to the next command.
  std::vector<std::string> shown;
  for (size_t at = result.output.find("ftp> verify"); at != std::string::npos;
       at = result.output.find("ftp> verify", at + 1)) {
    const size_t start = result.output.find('\n', at) + 1;
    shown.push_back(result.output.substr(start, result.output.find("ftp> ", start) - start));
  }
  ASSERT_EQ(shown.size(), 6u) << result.output;
  EXPECT_EQ(shown[0], on);
  EXPECT_EQ(shown[1], "set       TOKEN-LISTING                   NO\n");
  EXPECT_NE(shown[2].find(off), std::string::npos) << shown[2];
  EXPECT_EQ(shown[3], off);
  EXPECT_EQ(shown[4].find("TOKEN-LISTING"), std::string::npos) << shown[4];
  EXPECT_NE(shown[5].find(on), std::string::npos) << shown[5];
}

TEST_F(FtpcmdTest, AFailingCommandMakesTheExitStatusOne) {
  std::string errors;
  servertest::CommandResult result = ftpcmd("open 127.0.0.1 bob builder\ncd nowhere\npwd\nquit\n", &errors);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(errors.find("Error from server."), std::string::npos) << errors;
  // The commands after the failure still ran.
  EXPECT_NE(result.output.find("257"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("221"), std::string::npos) << result.output;
}

TEST_F(FtpcmdTest, AQuestionWithoutATerminalIsCancelled) {
  std::string errors;
  servertest::CommandResult result = ftpcmd("open 127.0.0.1 bob\ndir\n", &errors);
  EXPECT_EQ(result.status, 1) << result.output;
  EXPECT_NE(errors.find("You are not logged in."), std::string::npos) << errors;
  EXPECT_EQ(result.output.find("230"), std::string::npos) << result.output;
}

// A download cut by a reset of its data connection is a failed command,
// though the server answers "226" after it. A scripted peer does what no
// real server does on demand: it sends 64 KB of the file and resets.
TEST(Ftpcmd, ADownloadCutByAResetMakesTheExitStatusOne) {
  using Peer = ScriptedPeer;
  Peer peer({Peer::send("220 hi\r\n"),
             Peer::expect("USER bob"),
             Peer::send("331 Password\r\n"),
             Peer::expect("PASS builder"),
             Peer::send("230 In\r\n"),
             Peer::expect("SYST"),
             Peer::send("215 UNIX Type: L8\r\n"),
             Peer::expect("PWD"),
             Peer::send("257 \"/\" is current\r\n"),
             Peer::expect("ABOR"),
             Peer::send("225 No transfer\r\n"),
             Peer::expect("TYPE I"),
             Peer::send("200 ok\r\n"),
             Peer::expect("TYPE A"),
             Peer::send("200 ok\r\n"),
             Peer::expect("PORT"),
             Peer::send("200 ok\r\n"),
             Peer::expect("LIST -d big.bin"),
             Peer::send("550 No size here\r\n"),
             Peer::expect("TYPE I"),
             Peer::send("200 ok\r\n"),
             Peer::expect("PORT"),
             Peer::send("200 ok\r\n"),
             Peer::expect("RETR big.bin"),
             Peer::send("150 Here it comes\r\n"),
             Peer::connectData(),
             Peer::sendData(size_t(64) << 10),
             Peer::resetData(),
             Peer::send("226 Transfer complete\r\n"),
             Peer::expect("QUIT"),
             Peer::send("221 Bye\r\n")});
  ShortFolder work;
  platform::testing::TempFolder home;
  ASSERT_FALSE(work.path().empty());
  std::string errors;
  servertest::CommandResult result = runFtpcmd(work, home.path(), peer.port(),
                                               "open 127.0.0.1 bob builder\nbinary\nget big.bin\nquit\n", &errors);
  EXPECT_EQ(result.status, 1) << result.output << errors;
  EXPECT_NE(errors.find("Connection reset by peer"), std::string::npos) << errors;
  EXPECT_TRUE(peer.followedScript()) << result.output;
}

// The engine's message box about a socket module without an entry: ftpcmd
// has no screen, so it prints the box and takes its button instead of
// waiting on it, and the run ends with status 1.
TEST(Ftpcmd, AnEngineBoxIsPrintedAndAnswered) {
  platform::testing::TempFolder home;
  writeFile(home.path() + "/platform.ini", std::string("[Modules]\nWINSOCK.DLL=") + PARTIAL_WINSOCK_PATH + "\n");
  ShortFolder work;
  std::string errors;
  servertest::CommandResult result = runFtpcmd(work, home.path(), 21, "quit\n", &errors);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(errors.find("Ondrel FTP: Cannot find entry 'WSACANCELASYNCREQUEST' in WINSOCK.DLL socket library."),
            std::string::npos)
      << errors;
}

// quit, bye and exit leave the program once the session is closed: what
// follows them in a script does not run.
class FtpcmdLeaving : public FtpcmdTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FtpcmdLeaving, EndsTheScript) {
  std::string errors;
  servertest::CommandResult result = ftpcmd(std::string("open 127.0.0.1 bob builder\n") + GetParam() + "\npwd\n",
                                            &errors);
  EXPECT_EQ(result.status, 0) << result.output << errors;
  EXPECT_NE(result.output.find("221"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("ftp> pwd"), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Words, FtpcmdLeaving, ::testing::Values("quit", "bye", "exit", "QUI", "e"));

std::string ftpcmdProgram() { return std::string(std::getenv("ONDREL_BINARY_DIR")) + "/bin/ftpcmd"; }

TEST(Ftpcmd, LeavingWithoutASessionIsNoFailure) {
  platform::testing::TempFolder home;
  for (const char* input : {"quit\n", "bye\n", ""}) {
    servertest::CommandResult result = servertest::run(
        "sh -c \"printf '" + std::string(input) + "' | " + ftpcmdProgram() + " --home " + home.path() + "\"", 20);
    EXPECT_EQ(result.status, 0) << input << result.output;
  }
}

TEST_F(FtpcmdTest, StopOnErrorEndsAtTheFirstFailingCommand) {
  writeFile(work.file("script.ftp"), "set port-number " + std::to_string(server->port()) +
                                         "\nopen 127.0.0.1 bob builder\ncd nowhere\npwd\nquit\n");
  servertest::CommandResult result = servertest::run("sh -c 'cd " + work.path() + " && " + ftpcmdProgram() +
                                                         " --home " + home.path() +
                                                         " --stop-on-error script.ftp </dev/null'",
                                                     60);
  EXPECT_EQ(result.status, 1) << result.output;
  EXPECT_EQ(result.output.find("ftp> pwd"), std::string::npos) << result.output;
}

// The port after the server's name; a failed connection says where it went.
TEST_F(FtpcmdTest, OpenTakesAPortAfterTheServerName) {
  writeFile(work.file("script.ftp"), "open 127.0.0.1:" + std::to_string(server->port()) +
                                         " bob builder\npwd\nclose\nopen 127.0.0.1:1 bob builder\n");
  servertest::CommandResult result = servertest::run(
      "sh -c 'cd " + work.path() + " && " + ftpcmdProgram() + " --home " + home.path() + " script.ftp </dev/null'", 60);
  EXPECT_EQ(result.status, 1) << result.output;
  EXPECT_NE(result.output.find("230 User \"bob\" logged in"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("257 "), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("no session with 127.0.0.1 on port 1"), std::string::npos) << result.output;
}

// A settings file named relative to the working directory, and a bare
// open that takes the server it names.
TEST_F(FtpcmdTest, ARelativeSettingsFileAndABareOpen) {
  FTPHANDLE handle = FTPGETHANDLE(FTPSTACK_DOS, 0, 0, 0, nullptr, nullptr);
  ASSERT_NE(handle, 0);
  FTPSETTINGS settings{};
  settings.size = FTPSETTINGS_SIZE;
  ASSERT_EQ(FTPREADCONFIG(handle, &settings, nullptr, FTPCONFIG_QUIET | FTPCONFIG_DEFAULTS_ONLY, 0), 0);
  std::strcpy(settings.texts[FTPS_SERVERNAME], "127.0.0.1");
  settings.numbers[FTPNUM_PORT_NUMBER] = WORD(server->port());
  ASSERT_EQ(FTPWRITECONFIG(handle, &settings, 0, work.file("site.qfw").c_str()), 0);
  FTPCLOSEHANDLE(handle);
  writeFile(work.file("script.ftp"), "open\nuser bob builder\npwd\nquit\n");
  servertest::CommandResult result = servertest::run("sh -c 'cd " + work.path() + " && " + ftpcmdProgram() +
                                                         " --home " + home.path() +
                                                         " --settings site.qfw script.ftp </dev/null'",
                                                     60);
  // The settings file shows no server replies: the user and pwd lines
  // succeed only over the connection the bare open made.
  EXPECT_EQ(result.status, 0) << result.output;
}

// --help and --version of every program on standard output, status 0.
TEST(Programs, AnswerHelpAndVersionOnStandardOutput) {
  const std::string bin = std::string(std::getenv("ONDREL_BINARY_DIR")) + "/bin/";
  struct Case {
    const char* program;
    const char* usage;
  };
  const Case cases[] = {{"ftpcmd", "usage: ftpcmd"},
                        {"ftpserver", "usage: ftpserver"},
                        {"mapconv", "Format: MAPCONV"},
                        {"ftptool", "ftptool listing"}};
  for (const Case& c : cases) {
    servertest::CommandResult help = servertest::run("sh -c '" + bin + c.program + " --help 2>/dev/null'", 10);
    EXPECT_EQ(help.status, 0) << c.program;
    EXPECT_NE(help.output.find(c.usage), std::string::npos) << c.program << ": " << help.output;
    servertest::CommandResult version = servertest::run("sh -c '" + bin + c.program + " --version 2>/dev/null'", 10);
    EXPECT_EQ(version.status, 0) << c.program;
    EXPECT_NE(version.output.find(std::string("Ondrel FTP suite ") + ONDREL_SUITE_VERSION), std::string::npos)
        << c.program << ": " << version.output;
  }
}

// The server wizard cannot be filled in on a terminal: ftpcmd shows what
// it says and cancels it, and the command itself succeeds.
TEST(Ftpcmd, TheServerWizardIsShownAndCancelled) {
  platform::testing::TempFolder home;
  ShortFolder work;
  std::string errors;
  servertest::CommandResult result = runFtpcmd(work, home.path(), 21, "(newservers)\n", &errors);
  EXPECT_EQ(result.status, 0) << result.output << errors;
  EXPECT_NE(errors.find("FTP Server Wizard"), std::string::npos) << errors;
  EXPECT_NE(errors.find("[Cancel]"), std::string::npos) << errors;
}

// --stack dos: the session runs over the DOS-resident stack, here against
// vsftpd; where platform.ini does not install the stack, ftpcmd says so.
TEST(Ftpcmd, TheDosStackCarriesAScriptToVsftpdOrIsReportedMissing) {
  WritableVsftpd server;
  ASSERT_TRUE(server.running());
  ShortFolder work;
  platform::testing::TempFolder home;
  writeFile(home.file("platform.ini"), "[DOS Network]\nInstalled=1\n");
  std::string bytes = servertest::randomBytes(200000, 23);
  writeFile(work.file("up.bin"), bytes);
  std::string errors;
  servertest::CommandResult result =
      runFtpcmd(work, home.path(), server.port(),
                "open 127.0.0.1 anonymous guest@example.invalid\nbinary\nput up.bin\ndir\nget up.bin back.bin\nquit\n",
                &errors, " --stack dos");
  EXPECT_EQ(result.status, 0) << result.output << errors;
  EXPECT_TRUE(readFile(server.rootFile("up.bin")) == bytes);
  EXPECT_TRUE(readFile(work.file("back.bin")) == bytes);
  EXPECT_NE(result.output.find("up.bin"), std::string::npos) << result.output;

  platform::testing::TempFolder bare;
  result = runFtpcmd(work, bare.path(), server.port(), "quit\n", &errors, " --stack dos");
  EXPECT_NE(result.status, 0);
  EXPECT_NE(errors.find("Ondrel Network Series 2.0 or above is not installed."), std::string::npos) << errors;
}

// Started from a shell, ftpcmd's working folder and ftpserver's served
// folders take long names as the host has them: names cross whole in both
// directions, with our own server and with vsftpd.
const char* const kLongNames[] = {"This is a Very Long Linux File Name.tar.gz", "another long name with spaces.txt",
                                  "MixedCase.Md"};

std::string fetchAndSendLongNames(const std::string& login) {
  std::string script = login + "\nbinary\n";
  for (const char* name : kLongNames) script += std::string("get \"") + name + "\"\n";
  return script + "get MixedCase.Md \"Mixed copy.md\"\nput \"a long local name.txt\"\ndir\nquit\n";
}

TEST_F(FtpcmdTest, LongNamesCrossWholeWithOurServer) {
  std::vector<std::string> bodies;
  for (const char* name : kLongNames) {
    bodies.push_back(servertest::randomBytes(5000 + bodies.size(), unsigned(bodies.size())));
    writeFile(server->rootFile(std::string("pub/") + name), bodies.back());
  }
  const std::string upload = servertest::randomBytes(7000, 9);
  writeFile(work.file("a long local name.txt"), upload);
  std::string errors;
  servertest::CommandResult result = ftpcmd(fetchAndSendLongNames("open 127.0.0.1 bob builder"), &errors);
  EXPECT_EQ(result.status, 0) << result.output << errors;
  for (size_t i = 0; i < bodies.size(); ++i) EXPECT_TRUE(readFile(work.file(kLongNames[i])) == bodies[i]) << i;
  EXPECT_TRUE(readFile(work.file("Mixed copy.md")) == bodies[2]);
  EXPECT_TRUE(readFile(server->rootFile("pub/a long local name.txt")) == upload);
  // The server lists the names as the host has them.
  EXPECT_NE(result.output.find("This is a Very Long Linux File Name.tar.gz"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("a long local name.txt"), std::string::npos) << result.output;
}

TEST(FtpcmdLongNames, LongNamesCrossWholeWithVsftpd) {
  WritableVsftpd server;
  ASSERT_TRUE(server.running());
  std::vector<std::string> bodies;
  for (const char* name : kLongNames) {
    bodies.push_back(servertest::randomBytes(6000 + bodies.size(), unsigned(20 + bodies.size())));
    writeFile(server.rootFile(name), bodies.back());
  }
  ShortFolder work;
  platform::testing::TempFolder home;
  const std::string upload = servertest::randomBytes(7000, 29);
  writeFile(work.file("a long local name.txt"), upload);
  std::string errors;
  servertest::CommandResult result = runFtpcmd(work, home.path(), server.port(),
                                               fetchAndSendLongNames("open 127.0.0.1 anonymous guest@example.invalid"),
                                               &errors);
  EXPECT_EQ(result.status, 0) << result.output << errors;
  for (size_t i = 0; i < bodies.size(); ++i) EXPECT_TRUE(readFile(work.file(kLongNames[i])) == bodies[i]) << i;
  EXPECT_TRUE(readFile(work.file("Mixed copy.md")) == bodies[2]);
  EXPECT_TRUE(readFile(server.rootFile("a long local name.txt")) == upload);
}

// --short-names gives the 8.3 names the programs always had: ftpcmd makes
// a DOS name of a long server name, ftpserver lists and serves aliases.
TEST_F(FtpcmdTest, ShortNamesInTheWorkingFolderMakeDosNames) {
  writeFile(server->rootFile("pub/another long name with spaces.txt"), "long");
  std::string errors;
  servertest::CommandResult result = runFtpcmd(
      work, home.path(), server->port(),
      "open 127.0.0.1 bob builder\nget \"another long name with spaces.txt\"\nquit\n", &errors, " --short-names");
  EXPECT_EQ(result.status, 0) << result.output << errors;
  EXPECT_EQ(readFile(work.file("anotherl.txt")), "long");
  EXPECT_FALSE(std::filesystem::exists(work.file("another long name with spaces.txt")));
}

TEST(FtpcmdLongNames, AShortNameServerListsAndServesAliases) {
  servertest::ServerProcess server(kUsers, "", {"--short-names"});
  ASSERT_TRUE(server.started());
  std::filesystem::create_directories(server.rootFile("pub"));
  writeFile(server.rootFile("pub/another long name with spaces.txt"), "long");
  ShortFolder work;
  platform::testing::TempFolder home;
  std::string errors;
  servertest::CommandResult result = runFtpcmd(work, home.path(), server.port(),
                                               "open 127.0.0.1 bob builder\ndir\nget anothe~1.txt\nquit\n", &errors);
  EXPECT_EQ(result.status, 0) << result.output << errors;
  EXPECT_NE(result.output.find("anothe~1.txt"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("another long name"), std::string::npos) << result.output;
  EXPECT_EQ(readFile(work.file("anothe~1.txt")), "long");
}

TEST(Ftpcmd, ABadCommandLineShowsTheUsage) {
  std::string program = std::string(std::getenv("ONDREL_BINARY_DIR")) + "/bin/ftpcmd";
  servertest::CommandResult result = servertest::run(program + " --stack nonsense", 10);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.output.find("usage: ftpcmd"), std::string::npos);
}

}  // namespace

}  // namespace ftptest
