// Downloads from the server program, which lets the kernel send a plain
// file in image type: every size arrives whole, with curl, lftp and
// python3's ftplib, in both scheduling modes, and a client that goes away
// in the middle gets a failure reply, never "226".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "server_process.h"

namespace servertest {

namespace {

using platform::testing::readFile;
using platform::testing::writeFile;

struct SchedulingMode {
  const char* name;
  const char* keys;
};

class Downloads : public ::testing::TestWithParam<SchedulingMode> {
 protected:
  void SetUp() override {
    server = std::make_unique<ServerProcess>(kAliceUsers, GetParam().keys);
    ASSERT_TRUE(server->started()) << "ftpserver did not start";
    std::filesystem::create_directories(server->rootFile("pub"));
  }
  void TearDown() override { EXPECT_TRUE(server->stop()) << "ftpserver did not stop cleanly on SIGTERM"; }

  std::unique_ptr<ServerProcess> server;
};

// Sizes around the socket's and the copy's own block sizes, and one larger
// than several socket buffers, so that the copy stops and resumes.
TEST_P(Downloads, EverySizeArrivesWholeWithEveryClient) {
  const size_t sizes[] = {0, 1, 4095, 65536, (1u << 20) + 1, (6u << 20) + 13};
  unsigned seed = 1;
  for (size_t size : sizes) {
    std::string name = "d" + std::to_string(size) + ".bin";
    std::string content = randomBytes(size, seed++);
    writeFile(server->rootFile("pub/" + name), content);
    std::string out = server->root() + "/" + name + ".out";
    std::string base = "ftp://alice:wonder@127.0.0.1:" + std::to_string(server->port());
    const std::string commands[][2] = {
        {"curl passive", "curl -sS -o " + out + " '" + base + "/" + name + "'"},
        {"curl active", "curl -sS -P 127.0.0.1 -o " + out + " '" + base + "/" + name + "'"},
        {"lftp", "lftp -c 'set cmd:fail-exit yes; open " + base + "; get " + name + " -o " + out + "'"},
    };
    for (const auto& command : commands) {
      SCOPED_TRACE(command[0] + std::string(", ") + std::to_string(size) + " bytes");
      std::filesystem::remove(out);
      CommandResult r = run(command[1]);
      ASSERT_EQ(r.status, 0) << r.output;
      std::string got = readFile(out);
      EXPECT_TRUE(got == content) << got.size() << " of " << size << " bytes";
    }
    SCOPED_TRACE("ftplib, " + std::to_string(size) + " bytes");
    CommandResult r = runPython(R"PY(
import ftplib, hashlib, sys
f = ftplib.FTP(); f.connect('127.0.0.1', int(sys.argv[1]), timeout=30); f.login('alice', 'wonder')
h = hashlib.sha256(); n = [0]
def take(b): h.update(b); n[0] += len(b)
print(f.retrbinary('RETR )PY" + name +
                                    R"PY(', take, blocksize=7919)); print(n[0], h.hexdigest()); f.quit()
)PY",
                                server->port());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("226"), std::string::npos) << r.output;
    CommandResult sum = run("sha256sum " + server->rootFile("pub/" + name));
    EXPECT_NE(r.output.find(std::to_string(size) + " " + sum.output.substr(0, 64)), std::string::npos)
        << r.output << sum.output;
  }
}

// A raw client that sends RETR of a file far larger than the socket
// buffers, reads a little, and ends the data connection as END says
// ("reset" or "close"). Prints the reply that ends the RETR and one to NOOP.
std::string abandonScript(const std::string& end) {
  return "END = '" + end + "'\n" + R"PY(
import socket, struct, sys
s = socket.create_connection(('127.0.0.1', int(sys.argv[1])), timeout=20)
f = s.makefile('rb')
def reply():
    line = f.readline()
    while line[3:4] == b'-': line = f.readline()
    return line.decode('latin-1').strip()
def send(text): s.sendall(text.encode() + b'\r\n'); return reply()
reply(); send('USER alice'); send('PASS wonder'); send('TYPE I')
r = send('PASV'); n = r[r.index('(') + 1:r.index(')')].split(',')
data = socket.create_connection(('127.0.0.1', int(n[4]) * 256 + int(n[5])), timeout=20)
print('retr', send('RETR big.bin'))
got = 0
while got < 200000:
    got += len(data.recv(65536))
if END == 'reset': data.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))
data.close()
print('final', reply())
print('noop', send('NOOP'))
)PY";
}

TEST_P(Downloads, AClientThatGoesAwayInTheMiddleGetsAFailureReply) {
  writeFile(server->rootFile("pub/big.bin"), randomBytes(64u << 20, 7));
  for (const char* end : {"reset", "close"}) {
    SCOPED_TRACE(end);
    CommandResult r = runPython(abandonScript(end), server->port());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("retr 150 "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("final 426 "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("noop 200 "), std::string::npos) << r.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, Downloads,
                         ::testing::Values(SchedulingMode{"EventDriven", "EVENT-DRIVEN=1\n"},
                                           SchedulingMode{"Polled", "EVENT-DRIVEN=0\n"}),
                         [](const ::testing::TestParamInfo<SchedulingMode>& param) { return param.param.name; });

}  // namespace
}  // namespace servertest
