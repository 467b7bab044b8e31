// One command line is one command: lines sent to the server program in
// pieces, past its line limit or around a transfer are taken whole or
// refused whole, and never cut into a command of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "server_process.h"

namespace servertest {

namespace {

using platform::testing::writeFile;

const char* const kUsers = kAliceUsers;

const char* const kLoggedIn = R"PY(
import re, socket, sys, time
s = socket.create_connection(('127.0.0.1', int(sys.argv[1])), timeout=10)
f = s.makefile('rb')
def reply():
    line = f.readline()
    while line[3:4] == b'-': line = f.readline()
    return line.decode('latin-1').rstrip('\r\n')
reply()
s.sendall(b'USER alice\r\n'); reply(); s.sendall(b'PASS wonder\r\n'); reply()
)PY";

std::string hex(const std::string& bytes) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += {kDigits[c >> 4], kDigits[c & 15]};
  return out;
}

std::string repeated(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// Nested folders of DOS-sized names, so that a path has a chosen length.
std::string deepFolder(int depth) { return repeated("dddddddd\\", depth); }

std::string hostPath(std::string dosPath) {
  for (char& c : dosPath)
    if (c == '\\') c = '/';
  return dosPath;
}

struct LineCase {
  const char* name;
  std::vector<std::string> pieces;   // sent one after another, a little apart
  std::vector<std::string> replies;  // every reply, in order, by a part of its text
  std::vector<std::string> kept;     // files under pub that must stay
  std::vector<std::string> gone;     // files under pub that must be deleted
};

std::vector<std::string> repliesIn(const std::string& output) {
  std::vector<std::string> replies;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("reply ", 0) == 0) replies.push_back(line.substr(6));
  return replies;
}

class CommandLines : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.started());
    std::filesystem::create_directories(server.rootFile("pub"));
  }
  void TearDown() override { EXPECT_TRUE(server.stop()); }
  void makeFiles(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
      std::string path = server.rootFile("pub/" + hostPath(file));
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      writeFile(path, "x");
    }
  }
  // DOS names: the name limits these lines reach are a short-name drive's.
  ServerProcess server{kUsers, "", {"--short-names"}};
};

TEST_F(CommandLines, AreTakenWholeOrRefusedWhole) {
  const std::string deep13 = deepFolder(13), dots58 = repeated(".\\", 58);
  const LineCase cases[] = {
      {"a tail past the limit is no command of its own",
       {"NOOP" + std::string(251, 'A') + "DELE x1\r\n"},
       {"500 Command line too long"},
       {"x1"},
       {}},
      {"an over-long line is skipped only up to its end",
       {"NOOP " + std::string(400, 'A') + "\r\nDELE x2\r\n"},
       {"500 Command line too long", "x2\" deleted"},
       {},
       {"x2"}},
      {"an over-long line in many pieces is refused once",
       {std::string(100, 'A'), std::string(100, 'A'), std::string(100, 'A'), std::string(100, 'A'), "\r\nDELE x3\r\n"},
       {"500 Command line too long", "x3\" deleted"},
       {},
       {"x3"}},
      {"the longest line is taken", {"NOOP " + std::string(251, 'A') + "\r\n"}, {"200 NOOP"}, {}, {}},
      {"one more character is refused",
       {"NOOP " + std::string(252, 'A') + "\r\n"},
       {"500 Command line too long"},
       {},
       {}},
      // 129 characters, which a cut to 128 made name abc.tx.
      {"a 129-character DELE deletes the name it carries",
       {"DELE  " + dots58 + "abc.txt\r\n"},
       {"250 File \"c:\\pub\\abc.txt\" deleted"},
       {"abc.tx"},
       {"abc.txt"}},
      {"a 255-character DELE whose first 128 name a file deletes nothing",
       {"DELE  " + dots58 + "ab2.tx" + std::string(127, 't') + "\r\n"},
       {"550 Can't delete file"},
       {"ab2.tx"},
       {}},
      // The full name is longer than the file layer takes: refused, not cut.
      {"a DELE of a name beyond the name limit deletes nothing",
       {"DELE " + deep13 + "abc.txt\r\n"},
       {"550 Can't delete file"},
       {deep13 + "abc.tx", deep13 + "abc.txt"},
       {}},
      {"CR LF split between two receives ends one line", {"NOOP\r", "\nNOOP\r\n"}, {"200 NOOP", "200 NOOP"}, {}, {}},
      {"a bare LF and a bare CR end a line each", {"NOOP\nNOOP\r"}, {"200 NOOP", "200 NOOP"}, {}, {}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    makeFiles(c.kept);
    makeFiles(c.gone);
    std::string script = std::string(kLoggedIn) + "for piece in [";
    for (const std::string& piece : c.pieces) script += "bytes.fromhex('" + hex(piece) + "'), ";
    script += R"PY(]:
    s.sendall(piece); time.sleep(0.1)
s.sendall(b'SYST\r\n')
while True:
    r = reply()
    if r.startswith('215 '): break
    print('reply', r)
)PY";
    CommandResult r = runPython(script, server.port());
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> replies = repliesIn(r.output);
    EXPECT_EQ(replies.size(), c.replies.size()) << r.output;
    for (size_t i = 0; i < std::min(replies.size(), c.replies.size()); ++i)
      EXPECT_NE(replies[i].find(c.replies[i]), std::string::npos) << r.output;
    for (const std::string& file : c.kept)
      EXPECT_TRUE(std::filesystem::exists(server.rootFile("pub/" + hostPath(file)))) << file;
    for (const std::string& file : c.gone)
      EXPECT_FALSE(std::filesystem::exists(server.rootFile("pub/" + hostPath(file)))) << file;
  }
}

// A command that comes during an upload waits for its end; it and the
// command behind it come back whole, however long the first one is.
TEST_F(CommandLines, HeldDuringATransferComeBackWhole) {
  makeFiles({"abc.tx", "abc.txt"});
  std::string script = std::string(kLoggedIn) + R"PY(
s.sendall(b'PASV\r\n'); numbers = re.search(r'\((.*)\)', reply()).group(1).split(',')
d = socket.create_connection(('127.0.0.1', int(numbers[4]) * 256 + int(numbers[5])), timeout=10)
s.sendall(b'STOR up.bin\r\n'); print('stor', reply())
# The first line arrives in two pieces, so the server holds it together
# with what followed it in the same receive.
s.sendall(b'NOOP ' + b'A' * 238); time.sleep(0.3)
s.sendall(b'\r\nDELE abc.txt\r\n'); time.sleep(0.5)
d.sendall(b'data'); d.close()
for _ in range(3): print('reply', reply())
)PY";
  CommandResult r = runPython(script, server.port());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("stor 150 "), std::string::npos) << r.output;
  std::vector<std::string> replies = repliesIn(r.output);
  ASSERT_EQ(replies.size(), 3u) << r.output;
  EXPECT_EQ(replies[0], "226 Transfer complete");
  EXPECT_EQ(replies[1], "200 NOOP command accepted");
  EXPECT_EQ(replies[2], "250 File \"c:\\pub\\abc.txt\" deleted");
  EXPECT_TRUE(std::filesystem::exists(server.rootFile("pub/abc.tx")));
  EXPECT_FALSE(std::filesystem::exists(server.rootFile("pub/abc.txt")));
  EXPECT_EQ(platform::testing::readFile(server.rootFile("pub/up.bin")), "data");
}

}  // namespace

}  // namespace servertest
