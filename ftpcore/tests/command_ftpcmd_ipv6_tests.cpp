// ftpcmd against our own server listening on ::1: `open [::1]:PORT` in
// passive (EPSV) and active (EPRT) modes with the files compared, and
// hosts typed with a bad bracket or a zone refused before any connection.
// Skipped with a message where the machine has no ::1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "server_process.h"
#include "support/vsftpd_server.h"

namespace {

using platform::testing::readFile;
using platform::testing::writeFile;

const char* const kUsers =
    "[FTP Server Users]\nbob=0\n\n[bob]\nOndrel FTP=\nPASSWORD=builder\nDEFAULT-DIRECTORY=C:\\pub [rwdsl]\n";

servertest::CommandResult runScript(const platform::testing::TempFolder& work, const std::string& home,
                                    const std::string& script) {
  writeFile(work.file("script.ftp"), script);
  std::string program = std::string(std::getenv("ONDREL_BINARY_DIR")) + "/bin/ftpcmd";
  return servertest::run(
      "sh -c 'cd " + work.path() + " && " + program + " --home " + home + " script.ftp </dev/null 2>&1'", 60);
}

class FtpcmdIpv6 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ftptest::freeLoopbackPort6()) GTEST_SKIP() << "this machine has no IPv6 loopback ([::1])";
    server = std::make_unique<servertest::ServerProcess>(kUsers, "", std::vector<std::string>{}, "::1");
    ASSERT_TRUE(server->started()) << "ftpserver did not start on ::1";
    std::filesystem::create_directories(server->rootFile("pub"));
  }
  void TearDown() override {
    if (server) {
      EXPECT_TRUE(server->stop());
    }
  }
  std::string open() const { return "open [::1]:" + std::to_string(server->port()) + " bob builder\n"; }

  std::unique_ptr<servertest::ServerProcess> server;
  platform::testing::TempFolder work;
  platform::testing::TempFolder home;
};

TEST_F(FtpcmdIpv6, SendsAndFetchesInPassiveAndActiveMode) {
  struct Mode {
    const char* name;
    const char* setting;
  };
  const Mode modes[] = {{"passive", "set active-mode no\n"}, {"active", "set active-mode yes\n"}};
  int n = 0;
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    std::string name = "six" + std::to_string(n) + ".bin";
    std::string bytes = servertest::randomBytes(200000 + size_t(n) * 11, unsigned(60 + n));
    ++n;
    writeFile(work.file(name), bytes);
    servertest::CommandResult result = runScript(work, home.path(),
                                                 std::string(mode.setting) + open() + "binary\nput " + name +
                                                     "\ndir\nget " + name + " back.bin\nquit\n");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(readFile(server->rootFile("pub/" + name)) == bytes) << "uploaded file differs";
    EXPECT_TRUE(readFile(work.file("back.bin")) == bytes) << "fetched file differs";
  }
  std::string log = server->logText();
  EXPECT_NE(log.find("EPSV"), std::string::npos) << log;
  EXPECT_NE(log.find("EPRT |2|::1|"), std::string::npos) << log;
  EXPECT_EQ(log.find("PASV"), std::string::npos) << log;
}

TEST_F(FtpcmdIpv6, ABadBracketOrAZoneIsRefusedWithoutConnecting) {
  std::string port = std::to_string(server->port());
  for (const std::string& host : {"[::1:" + port, "::1]:" + port, "[::1]:" + port + "x", "[fe80::1%lo]:" + port,
                                  "[127.0.0.1]:" + port, "[::1]]:" + port}) {
    SCOPED_TRACE(host);
    servertest::CommandResult result = runScript(work, home.path(), "open " + host + " bob builder\nquit\n");
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_EQ(result.output.find("230 "), std::string::npos) << result.output;
  }
  // None of them reached the server.
  EXPECT_EQ(server->logText().find("Connection from"), std::string::npos) << server->logText();
}

}  // namespace
