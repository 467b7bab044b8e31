// Attacks on the server program's login over the network: names that are
// no users, passwords that leak into replies or the log, and guessing many
// passwords on one connection.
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
      {"FTP Server Users", "", false},
      {"ftp server users", "x", false},
      {"FTP SERVER USERS", "wonder", false},
      {"-FTP Server Users", "", false},
      {"Ondrel FTP", "", false},
      {"nopass", "", false},
      {"nopass", "anything", false},
      {"keysonly", "", false},
      {"ghost", "", false},
      {"alice", "wonder", true},
      {"anonymous", "me@example.org", true},
  };
  for (const LoginCase& c : cases) {
    SCOPED_TRACE(c.user);
    std::string script = std::string(kRawClient) + "s, f = connect(); print(reply(f))\n" + "s.sendall(b'USER " +
                         c.user + "\\r\\n'); print('USER', reply(f))\n" + "s.sendall(b'PASS " + c.password +
                         "\\r\\n'); print('PASS', reply(f))\n" +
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

TEST(LoginAttacks, NoPartOfAPasswordIsEchoedOrLogged) {
  auto server = startServer("");
  ASSERT_TRUE(server->started());
  // Each secret is sent once, in a different way; the command log is on.
  std::string script = std::string(kRawClient) + R"PY(
s, f = connect(); print(reply(f))
s.sendall(b'USER alice\r\n'); print(reply(f))
for line in [b'PASS\tsecretTab', b'pass\tsecretLower', b'PASSsecretGlued', b'PA\x00SS\tsecretZero', b'P\x01ASS\tsecretStray',
             b'PASS ' + b'secretLong' * 40, b'PASS\t' + b'secretTabLong' * 30, b'PASS\t' + b'x' * 250 + b'secretTail']:
    s.sendall(line + b'\r\n'); print(reply(f))
s.sendall(b'PASS secretWrong\r\n'); print(reply(f))
s.sendall(b'USER alice\r\n'); print(reply(f))
s.sendall(b'PASS wonder\r\n'); print(reply(f))
s.sendall(b'QUIT\r\n'); print(reply(f))
)PY";
  CommandResult r = runPython(script, server->port());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("ecret"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("500 Unrecognized command \"PASS\""), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("500 Command line too long"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("230 User \"alice\" logged in"), std::string::npos) << r.output;
  ASSERT_TRUE(server->stop());
  std::string log = server->logText();
  EXPECT_NE(log.find("PASS ******"), std::string::npos) << log;
  for (const char* leak : {"ecret", "ECRET", "wonder", "Tail"}) EXPECT_EQ(log.find(leak), std::string::npos) << log;
}

struct TriesCase {
  const char* globalKeys;
  int closesAfter;  // 0: never
};

// A connection that guesses: wrong passwords until the server closes it,
// then the right one if it is still open.
TEST(LoginAttacks, WrongPasswordsEndTheConnectionAfterTheConfiguredTries) {
  const TriesCase cases[] = {
      {"", 3}, {"MAX-PASSWORD-TRIES=1\n", 1}, {"MAX-PASSWORD-TRIES=5\n", 5}, {"MAX-PASSWORD-TRIES=0\n", 0}};
  for (const TriesCase& c : cases) {
    SCOPED_TRACE(c.globalKeys);
    auto server = startServer(std::string("FAILED-LOGIN-DELAY=0\n") + c.globalKeys);
    ASSERT_TRUE(server->started());
    std::string script = std::string(kRawClient) + "closes_after = " + std::to_string(c.closesAfter) + R"PY(
s, f = connect(); reply(f)
wrong = 0
for i in range(8):
    s.sendall(b'USER alice\r\n'); reply(f)
    s.sendall(b'PASS guess%d\r\n' % i); answer = reply(f)
    if not answer.startswith('530 '): break
    wrong += 1
    if i + 1 == closes_after:
        print('last', reply(f)); print('closed', f.readline() == b'')
        break
print('wrong', wrong)
if wrong == 8:
    s.sendall(b'USER alice\r\n'); reply(f); s.sendall(b'PASS wonder\r\n'); print('right', reply(f))
)PY";
    CommandResult r = runPython(script, server->port());
    ASSERT_EQ(r.status, 0) << r.output;
    if (c.closesAfter) {
      EXPECT_NE(r.output.find("wrong " + std::to_string(c.closesAfter) + "\n"), std::string::npos) << r.output;
      EXPECT_NE(r.output.find("last 421 Too many failed logins, closing control connection"), std::string::npos)
          << r.output;
      EXPECT_NE(r.output.find("closed True"), std::string::npos) << r.output;
    } else {
      EXPECT_NE(r.output.find("right 230 "), std::string::npos) << r.output;
    }
    EXPECT_TRUE(server->stop());
  }
}

// The answer to a wrong password waits; meanwhile another session is served,
// and the guessing session's next command is answered after the wait.
TEST(LoginAttacks, AWrongPasswordIsAnsweredLateWithoutHoldingUpOthers) {
  auto server = startServer("FAILED-LOGIN-DELAY=2\n");
  ASSERT_TRUE(server->started());
  std::string script = std::string(kRawClient) + R"PY(
other, of = connect(); reply(of)
other.sendall(b'USER alice\r\n'); reply(of); other.sendall(b'PASS wonder\r\n'); print('other', reply(of))
s, f = connect(); reply(f)
s.sendall(b'USER alice\r\n'); reply(f)
start = time.monotonic()
s.sendall(b'PASS guess\r\nNOOP\r\n')
time.sleep(0.2)
other.sendall(b'NOOP\r\n'); print('other', reply(of)); served = time.monotonic() - start
print('guess', reply(f)); answered = time.monotonic() - start
print('next', reply(f))
print('served during the wait', served < answered)
print('waited', answered >= 1.9)
)PY";
  CommandResult r = runPython(script, server->port());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("other 200 NOOP"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("guess 530 Unknown user \"alice\" or bad password"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("next 200 NOOP"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("served during the wait True"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("waited True"), std::string::npos) << r.output;
  EXPECT_TRUE(server->stop());
}

}  // namespace

}  // namespace servertest
