// Uploads to the server program whose data connection breaks or never
// comes: a client that resets the connection (a close with a linger of
// zero) must get a failure reply, never "226", and a refused or broken
// STOR must not cost an existing file its contents.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "server_process.h"

namespace servertest {

namespace {

using platform::testing::readFile;
using platform::testing::writeFile;

const char* const kUsers = kAliceUsers;

const char* const kOldContents = "the old contents\n";

// A raw client: logs in, opens the data connection as MODE says, sends
// STOR target.bin, writes BYTES on the data connection and ends it as END
// says ("close" or "reset"), after the server has taken some of them.
// MODE "refused" announces a port where nothing listens. Prints the replies
// to STOR, the final one and one to NOOP.
std::string uploadScript(const std::string& mode, size_t bytes, const std::string& end) {
  return "MODE, BYTES, END = '" + mode + "', " + std::to_string(bytes) + ", '" + end + "'\n" + R"PY(
import socket, struct, sys
s = socket.create_connection(('127.0.0.1', int(sys.argv[1])), timeout=10)
f = s.makefile('rb')
def reply():
    line = f.readline()
    while line[3:4] == b'-': line = f.readline()
    return line.decode('latin-1').strip()
def send(text): s.sendall(text.encode() + b'\r\n'); return reply()
def port_command(port): return send('PORT 127,0,0,1,%d,%d' % (port >> 8, port & 255))
reply(); send('USER alice'); send('PASS wonder'); send('TYPE I')
data = None
if MODE == 'passive':
    r = send('PASV'); n = r[r.index('(') + 1:r.index(')')].split(',')
    data = socket.create_connection(('127.0.0.1', int(n[4]) * 256 + int(n[5])), timeout=10)
    print('stor', send('STOR target.bin'))
elif MODE == 'active':
    l = socket.socket(); l.bind(('127.0.0.1', 0)); l.listen(1)
    port_command(l.getsockname()[1])
    print('stor', send('STOR target.bin'))
    l.settimeout(10); data, _ = l.accept()
else:
    l = socket.socket(); l.bind(('127.0.0.1', 0)); closed = l.getsockname()[1]; l.close()
    port_command(closed)
    print('stor', send('STOR target.bin'))
if data:
    data.sendall(b'x' * BYTES)
    # The reset is to come in the middle of the upload: once the server
    # has taken some of the bytes (its STAT says how many).
    for _ in range(200 if BYTES else 0):
        r = send('STAT')
        if r.startswith('211 ') and r.split()[1].isdigit() and int(r.split()[1]) > 0: break
    if END == 'reset': data.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))
    data.close()
print('final', reply())
print('noop', send('NOOP'))
)PY";
}

struct BrokenUpload {
  const char* name;
  const char* mode;
  size_t bytes;
  const char* end;
  bool existing;           // target.bin holds kOldContents before the STOR
  const char* finalReply;  // the start of the reply that ends the STOR
  bool checked;            // false: what is left of a cut upload is not looked at
  std::string contents;    // what target.bin holds afterwards
};

// Both ways the server program runs its sessions: on socket messages,
// whose readiness check looks at the socket itself, and polled.
struct SchedulingMode {
  const char* name;
  const char* keys;
};

class BrokenUploads : public ::testing::TestWithParam<SchedulingMode> {
 protected:
  void SetUp() override {
    server = std::make_unique<ServerProcess>(kUsers, GetParam().keys);
    ASSERT_TRUE(server->started()) << "ftpserver did not start";
    std::filesystem::create_directories(server->rootFile("pub"));
  }
  void TearDown() override { EXPECT_TRUE(server->stop()) << "ftpserver did not stop cleanly on SIGTERM"; }

  std::unique_ptr<ServerProcess> server;
};

TEST_P(BrokenUploads, AResetIsAFailureAndAnExistingFileKeepsItsContentsUntilDataComes) {
  const BrokenUpload cases[] = {
      {"reset mid-upload, passive", "passive", 65536, "reset", false, "426 ", false, ""},
      {"reset mid-upload, active", "active", 65536, "reset", false, "426 ", false, ""},
      // Whether the server sees the connection made before it sees the
      // reset is up to the timing: either failure reply will do.
      {"reset before any data over an existing file", "passive", 0, "reset", true, "42", true, kOldContents},
      {"data connection refused over an existing file", "refused", 0, "", true, "425 ", true, kOldContents},
      {"an orderly end is a complete upload", "active", 65536, "close", true, "226 ", true, std::string(65536, 'x')},
      {"an empty upload empties an existing file", "passive", 0, "close", true, "226 ", true, ""},
  };
  for (const BrokenUpload& c : cases) {
    SCOPED_TRACE(c.name);
    std::string target = server->rootFile("pub/target.bin");
    std::filesystem::remove(target);
    if (c.existing) writeFile(target, kOldContents);
    CommandResult r = runPython(uploadScript(c.mode, c.bytes, c.end), server->port());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("stor 150 "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(std::string("final ") + c.finalReply), std::string::npos) << r.output;
    // The session goes on after a failed transfer.
    EXPECT_NE(r.output.find("noop 200 "), std::string::npos) << r.output;
    if (c.checked) {
      EXPECT_TRUE(readFile(target) == c.contents) << readFile(target).size() << " bytes";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, BrokenUploads,
                         ::testing::Values(SchedulingMode{"EventDriven", "EVENT-DRIVEN=1\n"},
                                           SchedulingMode{"Polled", "EVENT-DRIVEN=0\n"}),
                         [](const ::testing::TestParamInfo<SchedulingMode>& param) { return param.param.name; });

}  // namespace
}  // namespace servertest
