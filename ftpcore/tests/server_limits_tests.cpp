// Limits and faults of the server program: user limits, the 33rd
// connection, 32 concurrent transfers, vanished clients and timeouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "server_process.h"

namespace servertest {

namespace {

using platform::testing::readFile;
using platform::testing::writeFile;

const char* const kUsers =
    "[FTP Server Users]\nalice=0\nanonymous=0\nboss=0\n\n"
    "[alice]\nOndrel FTP=\nPASSWORD=wonder\nDEFAULT-DIRECTORY=C:\\pub [rwdsl]\n\n"
    "[anonymous]\nOndrel FTP=\nANONYMOUS=1\nDEFAULT-DIRECTORY=C:\\pub [rl]\n\n"
    "[boss]\nOndrel FTP=\nPASSWORD=chief\nOWNER=1\nDEFAULT-DIRECTORY=C:\\pub\n";

std::unique_ptr<ServerProcess> startServer(const std::string& global) {
  auto server = std::make_unique<ServerProcess>(kUsers, global);
  if (server->started()) std::filesystem::create_directories(server->rootFile("pub"));
  return server;
}

TEST(ServerLimits, UserAndAnonymousLimitsRefuseTheNextLogin) {
  auto server = startServer("MAX-USERS=2\nMAX-ANON-USERS=1\n");
  ASSERT_TRUE(server->started());
  const char* script = R"PY(
import ftplib, sys
port = int(sys.argv[1]); held = []
def login(user, password):
    f = ftplib.FTP(); f.connect('127.0.0.1', port, timeout=10)
    try: print(f.login(user, password)[:3]); held.append(f)
    except ftplib.error_perm as e: print(str(e))
login('anonymous', 'a@b'); login('anonymous', 'c@d'); login('alice', 'wonder'); login('alice', 'wonder')
login('boss', 'chief')
)PY";
  CommandResult r = runPython(script, server->port());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("530 Only 1 anonymous users allowed; please try again later"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("530 Only 2 simultaneous users allowed; please try again later"), std::string::npos)
      << r.output;
  // The owner passes MAX-USERS.
  EXPECT_EQ(r.output.substr(r.output.size() - 4), "230\n") << r.output;
  EXPECT_TRUE(server->stop());
}

TEST(ServerLimits, AThirtyThirdConnectionIsClosedWhileThirtyTwoLive) {
  auto server = startServer("");
  ASSERT_TRUE(server->started());
  const char* script = R"PY(
import socket, sys
port = int(sys.argv[1]); live = []
for i in range(32):
    s = socket.create_connection(('127.0.0.1', port), timeout=10); live.append(s)
    assert s.recv(200).startswith(b'220')
extra = socket.create_connection(('127.0.0.1', port), timeout=10)
print('extra got', extra.recv(200)); print('then', extra.recv(200))
live[0].sendall(b'NOOP\r\n'); print('first', live[0].recv(200)[:3])
live[0].close()
import time; time.sleep(0.5)
again = socket.create_connection(('127.0.0.1', port), timeout=10); print('again', again.recv(200)[:3])
)PY";
  CommandResult r = runPython(script, server->port());
  ASSERT_EQ(r.status, 0) << r.output;
  // The refused client is told why before the close.
  EXPECT_NE(
      r.output.find("extra got b'530 Only 32 simultaneous users allowed; please try again later\\r\\n'\nthen b''"),
      std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("first b'200'"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("again b'220'"), std::string::npos) << r.output;
  EXPECT_TRUE(server->stop());
}

// MAX-SESSIONS-PER-ADDRESS counts every session of one client address,
// logged in or not; other addresses are not affected, and a closed session
// makes room again.
TEST(ServerLimits, OneClientAddressHoldsNoMoreSessionsThanItsLimit) {
  auto server = startServer("MAX-SESSIONS-PER-ADDRESS=2\n");
  ASSERT_TRUE(server->started());
  const char* script = R"PY(
import socket, sys, time
port = int(sys.argv[1])
def connect(source):
    s = socket.create_connection(('127.0.0.1', port), timeout=10, source_address=(source, 0))
    return s, s.recv(200)
a, greeting = connect('127.0.0.1'); print('first', greeting[:3])
b, greeting = connect('127.0.0.1'); print('second', greeting[:3])
b.sendall(b'USER alice\r\n'); b.recv(200); b.sendall(b'PASS wonder\r\n'); print('login', b.recv(200)[:3])
c, greeting = connect('127.0.0.1'); print('third', greeting); print('third then', c.recv(200))
d, greeting = connect('127.0.0.2'); print('other address', greeting[:3])
a.sendall(b'NOOP\r\n'); print('first still', a.recv(200)[:3])
a.close(); time.sleep(0.5)
e, greeting = connect('127.0.0.1'); print('after a close', greeting[:3])
)PY";
  CommandResult r = runPython(script, server->port());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("first b'220'\nsecond b'220'\nlogin b'230'"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("third b'530 Only 2 simultaneous users allowed; please try again later\\r\\n'\n"
                          "third then b''"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("other address b'220'"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("first still b'200'"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("after a close b'220'"), std::string::npos) << r.output;
  EXPECT_TRUE(server->stop());
}

TEST(ServerLimits, ThirtyTwoConcurrentClientsKeepEveryFileIntact) {
  auto server = startServer("MAX-USERS=40\n");
  ASSERT_TRUE(server->started());
  std::vector<std::string> contents;
  for (int i = 0; i < 16; ++i) {
    contents.push_back(randomBytes(200000 + size_t(i) * 1013, unsigned(100 + i)));
    writeFile(server->rootFile("up" + std::to_string(i) + ".src"), contents.back());
    writeFile(server->rootFile("pub/dn" + std::to_string(i) + ".bin"), contents.back());
  }
  std::string command = "sh -c '";
  for (int i = 0; i < 16; ++i) {
    std::string n = std::to_string(i);
    command += "curl -sS --max-time 60 -T " + server->rootFile("up" + n + ".src") + " " +
               server->url("alice", "wonder", "up" + n + ".bin") + " & curl -sS --max-time 60 -o " +
               server->rootFile("dn" + n + ".got") + " " + server->url("alice", "wonder", "dn" + n + ".bin") + " & ";
  }
  command += "wait'";
  CommandResult r = run(command, 120);
  ASSERT_EQ(r.status, 0) << r.output;
  for (int i = 0; i < 16; ++i) {
    std::string n = std::to_string(i);
    EXPECT_TRUE(readFile(server->rootFile("pub/up" + n + ".bin")) == contents[size_t(i)]) << "upload " << n;
    EXPECT_TRUE(readFile(server->rootFile("dn" + n + ".got")) == contents[size_t(i)]) << "download " << n;
  }
  if (HasFailure()) writeFile("/tmp/server_32.log", server->logText());
  EXPECT_TRUE(server->stop());
}

TEST(ServerLimits, AVanishedClientFreesItsSlotAndItsFile) {
  auto server = startServer("");
  ASSERT_TRUE(server->started());
  writeFile(server->rootFile("pub/big.bin"), randomBytes(8 << 20, 7));
  const char* script = R"PY(
import ftplib, io, socket, sys, time
port = int(sys.argv[1])
f = ftplib.FTP(); f.connect('127.0.0.1', port, timeout=10); f.login('alice', 'wonder')
f.voidcmd('TYPE I'); conn = f.transfercmd('STOR big.bin'); conn.sendall(b'y' * 100000)
f.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b'\x01\x00\x00\x00\x00\x00\x00\x00')
f.file.close(); f.sock.close(); conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b'\x01\x00\x00\x00\x00\x00\x00\x00'); conn.close()
time.sleep(3)
g = ftplib.FTP(); g.connect('127.0.0.1', port, timeout=10); g.login('boss', 'chief')
print(g.sendcmd('SITE LISTUSERS'))
g.storbinary('STOR big.bin', io.BytesIO(b'fresh'))
print('stored again')
)PY";
  CommandResult r = runPython(script, server->port());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("stored again"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("alice"), std::string::npos)
      << "the vanished session is still listed: " << r.output << server->logText();
  EXPECT_EQ(readFile(server->rootFile("pub/big.bin")), "fresh");
  EXPECT_TRUE(server->stop());
}

TEST(ServerLimits, APassiveConnectionNobodyMakesTimesOut) {
  auto server = startServer("TIMEOUT-SESSION=2\n");
  ASSERT_TRUE(server->started());
  const char* script = R"PY(
import ftplib, sys, time
f = ftplib.FTP(); f.connect('127.0.0.1', int(sys.argv[1]), timeout=20); f.login('alice', 'wonder')
f.sendcmd('PASV'); start = time.time()
print(f.sendcmd('LIST'))
try: f.getresp()
except ftplib.error_temp as e: print(e, round(time.time() - start))
print(f.sendcmd('NOOP'))
)PY";
  CommandResult r = runPython(script, server->port());
  EXPECT_NE(r.output.find("425 Can't open data connection"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("200 NOOP command accepted"), std::string::npos) << r.output;
  EXPECT_TRUE(server->stop());
}

}  // namespace

}  // namespace servertest
