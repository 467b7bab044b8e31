// The ftpserver program as its operator meets it: listening addresses it
// cannot serve refused, command-line flags that hold for one run only, the
// warning when nobody can log in, log lines with their time and client,
// and SIGHUP reopening the log.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "server_process.h"
#include "test_home.h"

namespace servertest {

namespace {

using platform::testing::readFile;
using platform::testing::TempFolder;
using platform::testing::writeFile;

// A port on 127.0.0.1 that this test holds, so that nothing else binds it.
class ListeningSocket {
 public:
  ListeningSocket() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(fd_, 1) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) != 0)
      return;
    port_ = ntohs(at.sin_port);
  }
  ~ListeningSocket() {
    if (fd_ >= 0) close(fd_);
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

std::string serverProgram() { return std::string(std::getenv("ONDREL_BINARY_DIR")) + "/bin/ftpserver"; }

TEST(ServerProgram, RefusesAddressesItCannotServe) {
  TempFolder home;
  struct Case {
    const char* address;
    const char* reason;
  };
  const Case cases[] = {{"[::1]", "not an IPv6 address"},
                        {"fe80::1%lo", "not an IPv6 address"},
                        {"1::2::3", "not an IPv6 address"},
                        {"300.1.2.3", "not an IPv4 address"},
                        {"no-such-host.invalid", "not an IPv4 address"}};
  for (const Case& c : cases) {
    CommandResult result = run(serverProgram() + " --home " + home.path() + " --address " + c.address + " --port 2",
                               20);
    EXPECT_EQ(result.status, 2) << c.address << result.output;
    EXPECT_NE(result.output.find(c.reason), std::string::npos) << c.address << result.output;
    EXPECT_EQ(result.output.find("listening on"), std::string::npos) << c.address << result.output;
  }
}

// The address and port of the command line are the run's; the settings
// file keeps what it had, or nothing.
TEST(ServerProgram, FlagsHoldForThisRunOnly) {
  ServerProcess kept(kAliceUsers, "LISTEN-PORT=2999\nLISTEN-ADDRESS=10.9.8.7\n");
  ASSERT_TRUE(kept.started());
  ASSERT_TRUE(kept.stop());
  std::string settings = readFile(kept.homeFile("windows/QNAPPS.INI"));
  EXPECT_NE(settings.find("LISTEN-PORT=2999"), std::string::npos) << settings;
  EXPECT_NE(settings.find("LISTEN-ADDRESS=10.9.8.7"), std::string::npos) << settings;

  ServerProcess none(kAliceUsers);
  ASSERT_TRUE(none.started());
  ASSERT_TRUE(none.stop());
  settings = readFile(none.homeFile("windows/QNAPPS.INI"));
  EXPECT_EQ(settings.find("LISTEN-"), std::string::npos) << settings;
}

TEST(ServerProgram, WarnsWhenNoUserCanLogIn) {
  struct Case {
    const char* name;
    const char* users;
    bool warned;
  };
  const Case cases[] = {
      {"no users file", nullptr, true},
      {"only the list section", "[FTP Server Users]\nbob=0\n", true},
      {"a user without a password", "[FTP Server Users]\nbob=0\n\n[bob]\nOndrel FTP=\n", true},
      {"a user with a password", kAliceUsers, false},
      {"an anonymous user", "[FTP Server Users]\nanonymous=0\n\n[anonymous]\nOndrel FTP=\nANONYMOUS=1\n", false},
  };
  ListeningSocket taken;
  ASSERT_GT(taken.port(), 0);
  for (const Case& c : cases) {
    TempFolder home;
    std::filesystem::create_directories(home.path() + "/windows");
    if (c.users) writeFile(home.path() + "/windows/QFTPUSER.INI", c.users);
    // A port already taken ends the server right after its start-up checks.
    CommandResult result = run(
        serverProgram() + " --home " + home.path() + " --address 127.0.0.1 --port " + std::to_string(taken.port()), 20);
    EXPECT_EQ(result.status, 1) << c.name << result.output;
    EXPECT_EQ(result.output.find("warning: no user can log in") != std::string::npos, c.warned) << c.name << "\n"
                                                                                                << result.output;
  }
}

// A line "YYYY-MM-DD HH:MM:SS " + start + anything + end.
bool hasStampedLine(const std::string& log, const std::string& start, const std::string& end) {
  const std::string shape = "dddd-dd-dd dd:dd:dd ";
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.size() < shape.size() + start.size() + end.size()) continue;
    bool stamped = true;
    for (size_t i = 0; i < shape.size(); ++i)
      stamped = stamped &&
                (shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0 : line[i] == shape[i]);
    if (stamped && line.compare(shape.size(), start.size(), start) == 0 &&
        line.compare(line.size() - end.size(), end.size(), end) == 0)
      return true;
  }
  return false;
}

TEST(ServerProgram, LogLinesCarryTheTimeAndTheClient) {
  ServerProcess server(kAliceUsers);
  ASSERT_TRUE(server.started());
  std::filesystem::create_directories(server.rootFile("pub"));
  CommandResult fetched = run("curl -s --max-time 20 " + server.url("alice", "wonder", ""), 30);
  EXPECT_EQ(fetched.status, 0) << fetched.output;
  std::string log = server.logText();
  EXPECT_TRUE(hasStampedLine(log, "[127.0.0.1] (", ") 230 User \"alice\" logged in")) << log;
  EXPECT_TRUE(hasStampedLine(log, "", " Server Starting")) << log;
  // The password never reaches the log.
  EXPECT_EQ(log.find("wonder"), std::string::npos) << log;
  EXPECT_TRUE(server.stop());
}

// A log moved away by rotation: SIGHUP makes the server write a new one
// and it goes on serving.
TEST(ServerProgram, SighupReopensTheLog) {
  ServerProcess server(kAliceUsers);
  ASSERT_TRUE(server.started());
  std::filesystem::create_directories(server.rootFile("pub"));
  std::string log = server.homeFile("windows/qftps.log");
  ASSERT_TRUE(std::filesystem::exists(log));
  std::filesystem::rename(log, log + ".1");
  ASSERT_EQ(kill(server.pid(), SIGHUP), 0);
  // The signal is taken from the server's loop: once the new file is
  // there, a login after it is written into it.
  for (int tries = 0; tries < 100 && !std::filesystem::exists(log); ++tries) usleep(50000);
  ASSERT_TRUE(std::filesystem::exists(log));
  CommandResult fetched = run("curl -s --max-time 20 " + server.url("alice", "wonder", ""), 30);
  EXPECT_EQ(fetched.status, 0) << fetched.output;
  EXPECT_NE(server.logText().find("230 User \"alice\" logged in"), std::string::npos) << server.logText();
  EXPECT_TRUE(server.stop());
}

// The set-up guide's advice for Unix clients: with UNIX-STYLE=1 lftp
// mirrors a tree, files compared byte for byte.
TEST(ServerProgram, LftpMirrorsATreeFromUnixStyleListings) {
  if (run("sh -c 'command -v lftp'", 10).status != 0) GTEST_SKIP() << "lftp is not installed";
  ServerProcess server(kAliceUsers, "UNIX-STYLE=1\n");
  ASSERT_TRUE(server.started());
  std::filesystem::create_directories(server.rootFile("pub/docs/deeper"));
  const std::string first = randomBytes(70000, 3), second = randomBytes(1234, 4);
  writeFile(server.rootFile("pub/top.bin"), first);
  writeFile(server.rootFile("pub/docs/deeper/low.bin"), second);
  TempFolder copy;
  CommandResult mirrored = run("lftp -u alice,wonder -p " + std::to_string(server.port()) +
                                   " 127.0.0.1 -e 'set net:max-retries 1; mirror . " + copy.path() + "/m; quit'",
                               60);
  EXPECT_EQ(mirrored.status, 0) << mirrored.output;
  EXPECT_TRUE(readFile(copy.path() + "/m/top.bin") == first);
  EXPECT_TRUE(readFile(copy.path() + "/m/docs/deeper/low.bin") == second);
  EXPECT_TRUE(server.stop());
}

}  // namespace

}  // namespace servertest

namespace servertest {
namespace {

// Logout statistics are written by a worker, not by the loop: those of the
// sessions that quit and of the sessions the server ends as it goes down
// are all in the users file once the program has stopped, and the file is
// whole.
TEST(ServerProgram, EveryLogoutIsCountedAlsoWhenTheServerGoesDownWithSessionsOpen) {
  constexpr int kQuitting = 4, kHeld = 14;
  ServerProcess server(
      "[FTP Server Users]\nalice=0\n\n[alice]\nOndrel FTP=\nPASSWORD=wonder\nDEFAULT-DIRECTORY=C:\\pub [rwdsl]\n",
      "MAX-USERS=40\n");
  ASSERT_TRUE(server.started());
  std::filesystem::create_directories(server.rootFile("pub"));
  CommandResult r = runPython("QUITTING, HELD, PID = " + std::to_string(kQuitting) + ", " + std::to_string(kHeld) +
                                  ", " + std::to_string(server.pid()) + "\n" + R"PY(
import os, signal, socket, sys
def login():
    s = socket.create_connection(('127.0.0.1', int(sys.argv[1])), timeout=20)
    f = s.makefile('rb')
    def reply():
        line = f.readline()
        while line[3:4] == b'-': line = f.readline()
        return line.decode('latin-1').strip()
    reply()
    for command in ('USER alice', 'PASS wonder'):
        s.sendall(command.encode() + b'\r\n'); r = reply()
    assert r.startswith('230'), r
    return s, f, reply
for _ in range(QUITTING):
    s, f, reply = login(); s.sendall(b'QUIT\r\n'); print('quit', reply()); s.close()
held = [login() for _ in range(HELD)]
os.kill(PID, signal.SIGTERM)
for s, f, reply in held:
    print('down', reply()); s.close()
)PY",
                              server.port());
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_TRUE(server.stop()) << "ftpserver did not stop cleanly";
  std::string users = readFile(server.homeFile("windows/QFTPUSER.INI"));
  EXPECT_NE(users.find("[FTP Server Users]\nalice=" + std::to_string(kQuitting + kHeld) + "\n"), std::string::npos)
      << users << r.output;
  EXPECT_NE(users.find("\nalice-LOGGEDIN-SECONDS="), std::string::npos) << users;
  EXPECT_NE(users.find("[alice]\nOndrel FTP=\nPASSWORD="), std::string::npos) << "the rest of the file is kept";
}

}  // namespace
}  // namespace servertest
