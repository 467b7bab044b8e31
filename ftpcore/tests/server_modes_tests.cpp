// The two ways the server program runs its sessions, each against real
// clients: driven by socket messages (EVENT-DRIVEN on), or polling every
// session each round (EVENT-DRIVEN off; a value that is not a number reads
// as off). Both must greet, list and move files alike.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "server_process.h"

namespace servertest {

namespace {

using platform::testing::readFile;
using platform::testing::writeFile;

const char* const kUsers = kAliceUsers;

struct SchedulingMode {
  const char* name;
  const char* keys;
};

const SchedulingMode kModes[] = {
    {"event driven", "EVENT-DRIVEN=1\n"},
    {"polled", "EVENT-DRIVEN=0\n"},
    {"not a number", "EVENT-DRIVEN=no\n"},
};

class SchedulingModes : public ::testing::TestWithParam<SchedulingMode> {
 protected:
  void SetUp() override {
    server = std::make_unique<ServerProcess>(kUsers, GetParam().keys);
    ASSERT_TRUE(server->started()) << "ftpserver did not start";
    std::filesystem::create_directories(server->rootFile("pub"));
    content = randomBytes(700000, 61);
    writeFile(server->rootFile("pub/served.bin"), content);
  }
  void TearDown() override { EXPECT_TRUE(server->stop()) << "ftpserver did not stop cleanly on SIGTERM"; }

  std::unique_ptr<ServerProcess> server;
  std::string content;
};

// curl in passive and active mode: a listing, a download and an upload.
TEST_P(SchedulingModes, CurlListsFetchesAndStores) {
  const char* const dataModes[] = {"", "-P 127.0.0.1"};
  int n = 0;
  for (const char* options : dataModes) {
    SCOPED_TRACE(*options ? "active" : "passive");
    std::string curl = "curl -sS --max-time 20 " + std::string(options) + " ";
    CommandResult list = run(curl + "'" + server->url("alice", "wonder", "") + "'");
    ASSERT_EQ(list.status, 0) << list.output;
    EXPECT_NE(list.output.find("served.bin"), std::string::npos) << list.output;
    std::string got = server->rootFile("got" + std::to_string(n) + ".bin");
    CommandResult down = run(curl + "-o " + got + " '" + server->url("alice", "wonder", "served.bin") + "'");
    ASSERT_EQ(down.status, 0) << down.output;
    EXPECT_TRUE(readFile(got) == content) << "downloaded file differs";
    std::string name = "up" + std::to_string(n++) + ".bin";
    CommandResult up = run(curl + "-T " + got + " '" + server->url("alice", "wonder", name) + "'");
    ASSERT_EQ(up.status, 0) << up.output;
    EXPECT_TRUE(readFile(server->rootFile("pub/" + name)) == content) << "uploaded file differs";
  }
}

// Two ftplib sessions at once: one waits idle while the other lists and
// moves files, then the waiting one is served too.
TEST_P(SchedulingModes, FtplibSessionsAreServedSideBySide) {
  const char* script = R"PY(
import ftplib, io, sys
port = int(sys.argv[1])
def session():
    f = ftplib.FTP(); f.connect('127.0.0.1', port, timeout=10); f.login('alice', 'wonder'); return f
idle = session(); busy = session()
names = []; busy.retrlines('LIST', names.append); print('listed', any('served.bin' in n for n in names))
got = io.BytesIO(); busy.retrbinary('RETR served.bin', got.write)
busy.set_pasv(False); busy.storbinary('STOR copy.bin', io.BytesIO(got.getvalue()))
print('fetched', len(got.getvalue()))
print('idle', idle.voidcmd('NOOP')[:3]); print('names', idle.nlst())
busy.quit(); idle.quit()
)PY";
  CommandResult r = runPython(script, server->port(), 30);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("listed True"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("fetched " + std::to_string(content.size())), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("idle 200"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("'copy.bin'"), std::string::npos) << r.output;
  EXPECT_TRUE(readFile(server->rootFile("pub/copy.bin")) == content) << "stored file differs";
}

INSTANTIATE_TEST_SUITE_P(Modes, SchedulingModes, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<SchedulingMode>& param) {
                           std::string name;
                           for (const char* p = param.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

}  // namespace

}  // namespace servertest
