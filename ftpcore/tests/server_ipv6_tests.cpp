// The server program on IPv6: listening on ::1 (and on :: for both
// families), curl and python3's ftplib in passive (EPSV) and active (EPRT)
// modes with files compared, the commands that cannot name an IPv6
// address refused, hostile EPRT and EPSV arguments refused, and the
// address lists applied by family. Skipped with a message where the machine
// has no ::1.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "server_process.h"

namespace servertest {

namespace {

using platform::testing::readFile;
using platform::testing::writeFile;

bool machineHasIpv6Loopback() {
  int fd = socket(AF_INET6, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in6 at{};
  at.sin6_family = AF_INET6;
  at.sin6_addr = in6addr_loopback;
  bool bound = bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
  close(fd);
  return bound;
}

#define SKIP_WITHOUT_IPV6() \
  if (!machineHasIpv6Loopback()) GTEST_SKIP() << "this machine has no IPv6 loopback ([::1])"

// A control connection typed by hand, for what no real client sends.
class RawClient {
 public:
  RawClient(bool v6, int port) {
    fd_ = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    int rc = -1;
    if (v6) {
      sockaddr_in6 to{};
      to.sin6_family = AF_INET6;
      to.sin6_addr = in6addr_loopback;
      to.sin6_port = htons(uint16_t(port));
      rc = connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to);
    } else {
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      to.sin_port = htons(uint16_t(port));
      rc = connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    if (rc != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~RawClient() {
    if (fd_ >= 0) close(fd_);
  }
  bool connected() const { return fd_ >= 0; }
  // The next complete reply's last line (bounded by time), or "".
  std::string reply() {
    for (int waited = 0; waited < 10000;) {
      size_t end;
      while ((end = pending_.find("\r\n")) != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 2);
        text_ += line + "\n";
        if (line.size() >= 4 && line[3] == ' ') return line;
      }
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) {
        waited += 200;
        continue;
      }
      char chunk[512];
      ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
      if (got <= 0) return "";
      pending_.append(chunk, size_t(got));
    }
    return "";
  }
  // Every line of the replies read so far.
  const std::string& text() const { return text_; }
  std::string command(const std::string& line) {
    std::string text = line + "\r\n";
    send(fd_, text.data(), text.size(), MSG_NOSIGNAL);
    return reply();
  }

 private:
  int fd_ = -1;
  std::string pending_;
  std::string text_;
};

class ServerIpv6 : public ::testing::Test {
 protected:
  void start(const std::string& address, const std::string& globalKeys = "") {
    server = std::make_unique<ServerProcess>(kAliceUsers, globalKeys, std::vector<std::string>{}, address);
    ASSERT_TRUE(server->started()) << "ftpserver did not start on " << address;
    std::filesystem::create_directories(server->rootFile("pub"));
  }
  void TearDown() override {
    if (server) {
      EXPECT_TRUE(server->stop()) << "ftpserver did not stop cleanly on SIGTERM";
    }
  }
  std::unique_ptr<ServerProcess> server;
};

TEST_F(ServerIpv6, CurlSendsAndFetchesOverEpsvAndEprt) {
  SKIP_WITHOUT_IPV6();
  start("::1");
  struct Mode {
    const char* name;
    const char* options;
  };
  const Mode modes[] = {{"passive (EPSV)", "--ftp-pasv"}, {"active (EPRT)", "-P -"}};
  int n = 0;
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    std::string name = "v6-" + std::to_string(n) + ".bin";
    std::string content = randomBytes(250000 + size_t(n) * 13, unsigned(40 + n));
    ++n;
    std::string src = server->root() + "/" + name + ".src";
    writeFile(src, content);
    std::string url = server->url("alice", "wonder", name);
    CommandResult up = run("curl -g -sS -v " + std::string(mode.options) + " -T " + src + " '" + url + "' 2>&1");
    ASSERT_EQ(up.status, 0) << up.output;
    EXPECT_NE(up.output.find(n == 1 ? "EPSV" : "EPRT |2|::1|"), std::string::npos) << up.output;
    EXPECT_TRUE(readFile(server->rootFile("pub/" + name)) == content) << "uploaded file differs";
    std::string back = server->root() + "/" + name + ".back";
    CommandResult down = run("curl -g -sS " + std::string(mode.options) + " -o " + back + " '" + url + "'");
    ASSERT_EQ(down.status, 0) << down.output;
    EXPECT_TRUE(readFile(back) == content) << "downloaded file differs";
    CommandResult list = run("curl -g -sS " + std::string(mode.options) + " '" + server->url("alice", "wonder", "") +
                             "'");
    ASSERT_EQ(list.status, 0) << list.output;
    EXPECT_NE(list.output.find(name), std::string::npos) << list.output;
  }
  // The log names the IPv6 peer.
  EXPECT_NE(server->logText().find("Loopback connection from ::1"), std::string::npos) << server->logText();
}

TEST_F(ServerIpv6, FtplibWorksInBothModes) {
  SKIP_WITHOUT_IPV6();
  start("::1");
  const char* script = R"PY(
import ftplib, io, sys
data = bytes(range(256)) * 3000
for passive in (True, False):
    f = ftplib.FTP(); f.connect('::1', int(sys.argv[1]), timeout=10); f.login('alice', 'wonder')
    f.set_pasv(passive)
    name = 'p.bin' if passive else 'a.bin'
    f.storbinary('STOR ' + name, io.BytesIO(data))
    got = io.BytesIO(); f.retrbinary('RETR ' + name, got.write)
    lines = []; f.retrlines('LIST', lines.append)
    print(name, got.getvalue() == data, any(name in l for l in lines))
    f.quit()
)PY";
  CommandResult result = runPython(script, server->port());
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(result.output, "p.bin True True\na.bin True True\n");
}

// What an IPv6 connection cannot use, and EPRT or EPSV arguments that try
// to aim the server elsewhere or are malformed: refused, the session goes on.
TEST_F(ServerIpv6, CommandsThatCannotServeTheConnectionAreRefused) {
  SKIP_WITHOUT_IPV6();
  start("::1");
  RawClient client(true, server->port());
  ASSERT_TRUE(client.connected());
  ASSERT_EQ(client.reply().substr(0, 3), "220");
  ASSERT_EQ(client.command("USER alice").substr(0, 3), "331");
  ASSERT_EQ(client.command("PASS wonder").substr(0, 3), "230");
  struct Case {
    const char* line;
    const char* code;
  };
  const Case cases[] = {
      {"PASV", "425"},
      {"PORT 127,0,0,1,20,0", "501"},
      {"PORT 0,0,0,0,20,0", "501"},
      {"EPRT |2|::2|5000|", "501"},               // another host
      {"EPRT |2|2001:db8::1|5000|", "501"},       // another host
      {"EPRT |2|::ffff:127.0.0.1|5000|", "501"},  // IPv4 written as IPv6
      {"EPRT |1|127.0.0.1|5000|", "522"},         // the other family
      {"EPRT |3|::1|5000|", "522"},               // no such family
      {"EPRT |2|::1|80|", "501"},                 // a privileged port
      {"EPRT |2|::1|70000|", "501"},
      {"EPRT |2|::1|0x1400|", "501"},
      {"EPRT |2|[::1]|5000|", "501"},
      {"EPRT |2|::1%lo|5000|", "501"},
      {"EPRT |2|::1|5000", "501"},
      {"EPRT 1|2|::1|5000|", "501"},
      {"EPRT |2|::1|5000|extra|", "501"},
      {"EPSV 1", "522"},
      {"EPSV 9", "501"},
      {"EPSV", "229"},
      {"NOOP", "200"},
  };
  for (const Case& c : cases) EXPECT_EQ(client.command(c.line).substr(0, 3), c.code) << c.line;
  // STAT names the IPv6 peer.
  EXPECT_EQ(client.command("STAT").substr(0, 3), "211");
  EXPECT_NE(client.text().find("211-   Connected to ::1"), std::string::npos) << client.text();
}

TEST_F(ServerIpv6, AddressListsMatchAPeerOnlyByItsOwnFamily) {
  SKIP_WITHOUT_IPV6();
  struct Case {
    const char* name;
    const char* lists;
    const char* listen;
    bool v6Client;
    bool allowed;
  };
  const Case cases[] = {
      {"an IPv4 valid list", "\n[FTP Server Valid Clients]\nALLOW-127-0-0-1=\n", "::1", true, false},
      {"an IPv6 valid entry", "\n[FTP Server Valid Clients]\nALLOW-::1=\n", "::1", true, true},
      {"an IPv6 valid prefix", "\n[FTP Server Valid Clients]\nALLOW-::/64=\n", "::1", true, true},
      {"another IPv6 prefix", "\n[FTP Server Valid Clients]\nALLOW-2001:db8::/32=\n", "::1", true, false},
      {"an IPv6 invalid entry", "\n[FTP Server Invalid Clients]\nDISALLOW-::1=\n", "::1", true, false},
      {"an IPv4 invalid entry", "\n[FTP Server Invalid Clients]\nDISALLOW-127-0-0-1=\n", "::1", true, true},
      // On "::" an IPv4 peer arrives as ::ffff:127.0.0.1 and is its IPv4 self.
      {"a mapped peer, IPv4 invalid entry", "\n[FTP Server Invalid Clients]\nDISALLOW-127-0-0-1=\n", "::", false,
       false},
      {"a mapped peer, IPv6 entry", "\n[FTP Server Valid Clients]\nALLOW-::ffff:127.0.0.1=\n", "::", false, false},
      {"a mapped peer, no lists", "", "::", false, true},
      {"an IPv6 peer on ::", "", "::", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.listen, c.lists);
    RawClient client(c.v6Client, server->port());
    ASSERT_TRUE(client.connected());
    std::string greeting = client.reply();
    EXPECT_EQ(greeting.substr(0, 3), c.allowed ? "220" : "530") << greeting;
    EXPECT_TRUE(server->stop());
    server.reset();
  }
}

}  // namespace

}  // namespace servertest
