// The ftpcmd program against peers that misbehave on purpose: a server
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
