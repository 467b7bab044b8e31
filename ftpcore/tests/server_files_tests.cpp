// What the server program opens in a served folder that a local user can
// write to: names swapped for links to outside files never serve or
// overwrite them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "server_process.h"

namespace servertest {

namespace {

using platform::testing::readFile;
using platform::testing::writeFile;

const char* const kUsers =
    "[FTP Server Users]\nalice=0\n\n"
    "[alice]\nOndrel FTP=\nPASSWORD=wonder\nDEFAULT-DIRECTORY=C:\\pub [rwdsl]\n";

class ServerFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<ServerProcess>(kUsers);
    ASSERT_TRUE(server->started()) << "ftpserver did not start";
    std::filesystem::create_directories(server->rootFile("pub"));
  }
  void TearDown() override { EXPECT_TRUE(server->stop()) << "ftpserver did not stop cleanly on SIGTERM"; }

  std::unique_ptr<ServerProcess> server;
};

// A local user swaps a served file, and a served folder, for links to
// outside ones as fast as the system lets them while a client downloads and
// uploads through those names over and over.
TEST_F(ServerFiles, NamesSwappedForLinksNeverServeOrOverwriteOutsideFiles) {
  platform::testing::TempFolder outside;
  writeFile(outside.file("f.txt"), "SECRET\n");
  writeFile(outside.file("g.txt"), "SECRET\n");
  writeFile(server->rootFile("pub/f.txt"), "inside\n");
  std::filesystem::create_directories(server->rootFile("pub/d"));
  writeFile(server->rootFile("pub/d/g.txt"), "inside\n");
  std::filesystem::create_symlink(outside.file("f.txt"), server->rootFile("pub/fspare"));
  std::filesystem::create_directory_symlink(outside.path(), server->rootFile("pub/dspare"));

  std::atomic<bool> done{false};
  std::thread swapper([&] {
    int pub = open(server->rootFile("pub").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    while (!done) {
      renameat2(pub, "f.txt", pub, "fspare", RENAME_EXCHANGE);
      renameat2(pub, "d", pub, "dspare", RENAME_EXCHANGE);
    }
    close(pub);
  });
  const char* script = R"PY(
import ftplib, io, sys
f = ftplib.FTP(); f.connect('127.0.0.1', int(sys.argv[1]), timeout=10); f.login('alice', 'wonder')
served = refused = 0
for round in range(100):
    for name in ['f.txt', 'd/g.txt']:
        got = []
        try: f.retrbinary('RETR ' + name, got.append); served += 1
        except ftplib.error_perm: refused += 1
        if b'SECRET' in b''.join(got): print('LEAKED', name)
        try: f.storbinary('STOR ' + name, io.BytesIO(b'inside\n'))
        except ftplib.error_perm: pass
print('served', served, 'refused', refused)
f.quit()
)PY";
  CommandResult r = runPython(script, server->port(), 120);
  done = true;
  swapper.join();
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("LEAKED"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("served "), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("served 0 "), std::string::npos) << "nothing inside was served\n" << r.output;
  EXPECT_EQ(readFile(outside.file("f.txt")), "SECRET\n");
  EXPECT_EQ(readFile(outside.file("g.txt")), "SECRET\n");
  size_t names = 0;
  for (const auto& entry : std::filesystem::directory_iterator(outside.path())) names += !entry.path().empty();
  EXPECT_EQ(names, 2u);
}

}  // namespace

}  // namespace servertest
