// The ftpcmd program against peers that misbehave on purpose: a server
// whose replies and file names carry terminal control sequences, and one
// whose answer to PASS never ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "server_process.h"
#include "support/login_peer.h"
#include "support/scripted_peer.h"
#include "test_home.h"

namespace ftptest {
namespace {

using platform::testing::readFile;
using platform::testing::writeFile;

struct FtpcmdRun {
  int status;
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs ftpcmd on the script against 127.0.0.1:port, without a terminal.
FtpcmdRun runFtpcmd(unsigned short port, const std::string& script, int seconds = 60) {
  platform::testing::TempFolder work, home;
  writeFile(work.file("script.ftp"), "set port-number " + std::to_string(port) + "\n" + script);
  std::string program = std::string(std::getenv("ONDREL_BINARY_DIR")) + "/bin/ftpcmd";
  std::string command = "cd " + work.path() + " && " + program + " --home " + home.path() +
                        " script.ftp </dev/null >out.txt 2>err.txt";
  servertest::CommandResult result = servertest::run("sh -c '" + command + "'", seconds);
  return {result.status, readFile(work.file("out.txt")), readFile(work.file("err.txt"))};
}

// Bytes a terminal would act on: controls other than tab and line feed.
bool holdsControls(const std::string& text) {
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) return true;
  return false;
}

TEST(FtpcmdHostilePeer, ControlCharactersOfTheServerAreShownNotObeyed) {
  std::vector<PeerReply> replies = plainLogin("215 UNIX Type: L8", "257 \"/\" is current directory");
  replies.insert(replies.begin(), {"PASS", "230-Welcome\x1b]0;owned\x07 to the caf\xE9\n230 \x1b[2Jlogged\tin\x7F"});
  for (const char* verb : {"TYPE", "PORT"}) replies.push_back({verb, "200 ok"});
  replies.push_back({"NLST", "150 Opening data connection\n226 Transfer complete",
                     "evil\x1b[1;31mname\x0d\r\nplain.txt\r\n"});
  replies.push_back({"LIST", "150 Opening data connection\n226 Transfer complete",
                     "evil\x1b[1;31mname\r\nplain.txt\r\n"});
  replies.push_back({"DELE", "550 \x1b[5mno such\x1b[0m file"});
  LoginPeer peer("220 ready \x1b[?1049h", replies);
  FtpcmdRun run = runFtpcmd(peer.port(), "open 127.0.0.1 joe pw\nls\ndelete x\nquit\n");
  EXPECT_EQ(run.status, 1);  // the delete fails
  EXPECT_FALSE(holdsControls(run.output)) << run.output;
  EXPECT_FALSE(holdsControls(run.errors)) << run.errors;
  // Each control in caret form, the text around it whole; code page 1252
  // text comes out as UTF-8 (the engine has made the tab spaces).
  EXPECT_NE(run.output.find("220 ready ^[[?1049h"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("230-Welcome^[]0;owned^G to the caf\xC3\xA9"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("230 ^[[2Jlogged  in^?"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("evil^[[1;31mname"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("plain.txt"), std::string::npos) << run.output;
  EXPECT_NE(run.errors.find("550 ^[[5mno such^[[0m file"), std::string::npos) << run.errors;
}

// A message box keeps the line breaks of its text and shows nothing else
// raw (the box about a server of unknown type, asked for by PROMPT-USER).
TEST(FtpcmdHostilePeer, AMessageBoxKeepsItsLineBreaks) {
  LoginPeer peer("220 ready", plainLogin("500 SYST not understood", "257 \"somewhere\""));
  FtpcmdRun run = runFtpcmd(peer.port(), "set prompt-user on\nopen 127.0.0.1 joe pw\nquit\n");
  EXPECT_FALSE(holdsControls(run.errors)) << run.errors;
  EXPECT_NE(run.errors.find("Unable to determine server type.\nDefine the server"), std::string::npos) << run.errors;
}

// The answer to PASS streams continuation lines without end: the reply is
// cut at its bounds, the login fails saying why, and ftpcmd neither grows
// without bound nor waits for the session timeout.
TEST(FtpcmdHostilePeer, AnEndlessAnswerToPassEndsTheLogin) {
  ScriptedPeer peer({ScriptedPeer::send("220 ready\r\n"), ScriptedPeer::expect("USER"),
                     ScriptedPeer::send("331 Password required\r\n"), ScriptedPeer::expect("PASS"),
                     ScriptedPeer::repeat("230-and more of the same\r\n", size_t(1) << 22)});
  FtpcmdRun run = runFtpcmd(peer.port(), "open 127.0.0.1 joe pw\npwd\n", 30);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("The server's reply is too long."), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("You are not logged in."), std::string::npos) << run.errors;
  EXPECT_LT(run.output.size(), size_t(1) << 20);
}

}  // namespace
}  // namespace ftptest
