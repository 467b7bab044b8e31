// Attacks on the server program's login over the network: names that are
// no users.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "server_process.h"

namespace servertest {

namespace {

using platform::testing::readFile;
using platform::testing::writeFile;

// "Ondrel FTP" registered as a user name gives the list section the marker
// key too; "keysonly" has keys but no marker; "nopass" is a user without a
// stored password.
const char* const kUsers =
    "[FTP Server Users]\nalice=0\nnopass=0\nkeysonly=0\nanonymous=0\nOndrel FTP=0\n\n"
    "[alice]\nOndrel FTP=\nPASSWORD=wonder\nDEFAULT-DIRECTORY=C:\\pub [rwdsl]\n\n"
    "[nopass]\nOndrel FTP=\nDEFAULT-DIRECTORY=C:\\ [rwdsl]\n\n"
    "[keysonly]\nOWNER=1\nDEFAULT-DIRECTORY=C:\\ [rwdsl]\n\n"
    "[anonymous]\nOndrel FTP=\nANONYMOUS=1\nDEFAULT-DIRECTORY=C:\\pub [rl]\n";

std::unique_ptr<ServerProcess> startServer(const std::string& global) {
  auto server = std::make_unique<ServerProcess>(kUsers, global);
  if (!server->started()) return server;
  std::filesystem::create_directories(server->rootFile("pub"));
  std::filesystem::create_directories(server->rootFile("secret"));
  writeFile(server->rootFile("secret/s.txt"), "top secret\n");
  return server;
}

// A raw control connection in python: reply() reads one whole reply and
// gives its last line.
const char* const kRawClient = R"PY(
import socket, sys, time
def connect():
    s = socket.create_connection(('127.0.0.1', int(sys.argv[1])), timeout=10)
    f = s.makefile('rb')
    return s, f
def reply(f):
    line = f.readline()
    while line[3:4] == b'-': line = f.readline()
    return line.decode('latin-1').rstrip('\r\n')
)PY";

struct LoginCase {
  const char* user;
  const char* password;
  bool logsIn;
};

TEST(LoginAttacks, OnlyNamesThatAreUsersLogIn) {
  auto server = startServer("FAILED-LOGIN-DELAY=0\n");
  ASSERT_TRUE(server->started());
  const LoginCase cases[] = {
      {"FTP Server Users", "", false},  {"ftp server users", "x", false}, {"FTP SERVER USERS", "wonder", false},
      {"-FTP Server Users", "", false}, {"Ondrel FTP", "", false},        {"nopass", "", false},
      {"nopass", "anything", false},    {"keysonly", "", false},          {"ghost", "", false},
      {"alice", "wonder", true},        {"anonymous", "me@example.org", true},
  };
  for (const LoginCase& c : cases) {
    SCOPED_TRACE(c.user);
    std::string script = std::string(kRawClient) + "s, f = connect(); print(reply(f))\n" +
                         "s.sendall(b'USER " + c.user + "\\r\\n'); print('USER', reply(f))\n" +
                         "s.sendall(b'PASS " + c.password + "\\r\\n'); print('PASS', reply(f))\n" +
                         "s.sendall(b'RETR \\\\secret\\\\s.txt\\r\\n'); print('RETR', reply(f))\n";
    CommandResult r = runPython(script, server->port());
    ASSERT_EQ(r.status, 0) << r.output;
    if (c.logsIn) {
      EXPECT_NE(r.output.find("PASS 230 "), std::string::npos) << r.output;
      continue;
    }
    // A name that is no user is asked for a password like any other.
    EXPECT_NE(r.output.find("USER 331 "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("PASS 530 "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("RETR 530 You are not logged in"), std::string::npos) << r.output;
  }
  // The same through curl's URL, which fetches the file at once when let in.
  for (const char* user : {"FTP%20Server%20Users", "ftp%20server%20users", "nopass", "keysonly"}) {
    SCOPED_TRACE(user);
    CommandResult got = run("curl -sS '" + server->url(user, "", "secret/s.txt") + "'");
    EXPECT_NE(got.status, 0) << got.output;
    EXPECT_EQ(got.output.find("top secret"), std::string::npos) << got.output;
  }
  EXPECT_TRUE(server->stop());
}

}  // namespace

}  // namespace servertest
