// What the server program opens in a served folder that a local user can
// write to: FIFOs and sockets are refused without stopping the server, and
// names swapped for links to outside files never serve or overwrite them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "server_process.h"

namespace servertest {

namespace {

using platform::testing::readFile;
using platform::testing::writeFile;

const char* const kUsers = kAliceUsers;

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

// A FIFO nobody writes to would hold an open for reading forever, and the
// server has one thread for every session.
TEST_F(ServerFiles, AFifoOrASocketIsRefusedAndOtherClientsAreStillServed) {
  ASSERT_EQ(mkfifo(server->rootFile("pub/pipe").c_str(), 0666), 0);
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un at{};
  at.sun_family = AF_UNIX;
  std::string socketPath = server->rootFile("pub/sock");
  ASSERT_LT(socketPath.size(), sizeof at.sun_path);
  std::strcpy(at.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  const char* script = R"PY(
import ftplib, io, sys
port = int(sys.argv[1])
f = ftplib.FTP(); f.connect('127.0.0.1', port, timeout=8); f.login('alice', 'wonder')
for name in ['pipe', 'sock']:
    for verb in ['RETR', 'STOR', 'APPE']:
        try:
            if verb == 'RETR': f.retrbinary('RETR ' + name, lambda b: None)
            else: f.storbinary(verb + ' ' + name, io.BytesIO(b'data'))
            print(verb, name, 'ACCEPTED')
        except ftplib.all_errors as e: print(verb, name, str(e))
other = ftplib.FTP(); print('second client:', other.connect('127.0.0.1', port, timeout=8)[:3])
other.quit()
print(f.sendcmd('NOOP')[:3])
f.quit()
)PY";
  CommandResult r = runPython(script, server->port());
  close(listener);
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* name : {"pipe", "sock"})
    for (const char* verb : {"RETR", "STOR", "APPE"}) {
      std::string line = std::string(verb) + " " + name + " 550 Can't open file";
      EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    }
  EXPECT_NE(r.output.find("second client: 220"), std::string::npos) << r.output;
  struct stat st {};
  ASSERT_EQ(lstat(server->rootFile("pub/pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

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
