// ftpcmd as a person at a terminal sees it, through a pseudo-terminal
// against our own ftpserver: Ctrl-C during a get aborts it and the prompt
// comes back, Ctrl-C at the prompt leaves, the progress line, and the
// history kept in the platform home (passwords left out).
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "server_process.h"
#include "test_home.h"

namespace ftptest {

namespace {

using platform::testing::readFile;
using platform::testing::TempFolder;

const char* const kUsers =
    "[FTP Server Users]\nbob=0\n\n[bob]\nOndrel FTP=\nPASSWORD=builder\nDEFAULT-DIRECTORY=C:\\pub [rwdsl]\n";

// ftpcmd on the slave side of a pseudo-terminal, in `work`.
class TerminalSession {
 public:
  TerminalSession(const std::string& work, const std::string& home) {
    std::string program = std::string(std::getenv("ONDREL_BINARY_DIR")) + "/bin/ftpcmd";
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      if (chdir(work.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm", 1);
      execl(program.c_str(), "ftpcmd", "--home", home.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~TerminalSession() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool started() const { return pid_ > 0; }
  void type(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), ssize_t(keys.size())); }
  // Reads until `text` has been shown (true) or the time is up.
  bool waitFor(const std::string& text, int seconds = 30) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (shown_.find(text, from_) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !readSome(int(left.count()))) return false;
    }
    from_ = shown_.find(text, from_) + text.size();
    return true;
  }
  // The exit status once ftpcmd has ended by itself, or -1. Once the
  // program has closed the terminal, poll reports the hang-up at once, so
  // the wait is counted in time rather than in reads.
  int exitStatus(int seconds = 30) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (!readSome(100)) usleep(20000);
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    return -1;
  }
  const std::string& shown() const { return shown_; }

 private:
  bool readSome(int ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char buffer[4096];
    ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) return false;
    shown_.append(buffer, size_t(got));
    return true;
  }
  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
  std::string shown_;
  size_t from_ = 0;
};

class FtpcmdTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<servertest::ServerProcess>(kUsers);
    ASSERT_TRUE(server->started());
    std::filesystem::create_directories(server->rootFile("pub"));
  }
  std::string openLine() const { return "open 127.0.0.1:" + std::to_string(server->port()) + " bob builder\r"; }

  std::unique_ptr<servertest::ServerProcess> server;
  TempFolder work;
  TempFolder home;
};

TEST_F(FtpcmdTerminal, CtrlCDuringAGetAbortsItAndThePromptComesBack) {
  constexpr size_t kSize = 400u << 20;
  platform::testing::writeFile(server->rootFile("pub/big.bin"), "");
  std::filesystem::resize_file(server->rootFile("pub/big.bin"), kSize);
  TerminalSession ftpcmd(work.path(), home.path());
  ASSERT_TRUE(ftpcmd.started());
  ASSERT_TRUE(ftpcmd.waitFor("ftp> "));
  ftpcmd.type(openLine());
  ASSERT_TRUE(ftpcmd.waitFor("230 "));
  ftpcmd.type("binary\rget big.bin\r");
  ASSERT_TRUE(ftpcmd.waitFor("150 Transfer started")) << ftpcmd.shown();
  // The progress line is drawn over itself on the terminal.
  ASSERT_TRUE(ftpcmd.waitFor("\x1b[K")) << ftpcmd.shown();
  ftpcmd.type("\x03");
  EXPECT_TRUE(ftpcmd.waitFor("ABOR command accepted")) << ftpcmd.shown();
  EXPECT_TRUE(ftpcmd.waitFor("Operation cancelled by user.")) << ftpcmd.shown();
  EXPECT_TRUE(ftpcmd.waitFor("ftp> "));
  ftpcmd.type("pwd\r");
  EXPECT_TRUE(ftpcmd.waitFor("257 ")) << ftpcmd.shown();
  ftpcmd.type("quit\r");
  EXPECT_EQ(ftpcmd.exitStatus(), 1) << "the cancelled get counts as a failure\n" << ftpcmd.shown();
  EXPECT_NE(ftpcmd.shown().find("iB"), std::string::npos) << ftpcmd.shown();
  EXPECT_LT(std::filesystem::file_size(work.path() + "/big.bin"), kSize);
}

TEST_F(FtpcmdTerminal, CtrlCAtThePromptLeaves) {
  TerminalSession ftpcmd(work.path(), home.path());
  ASSERT_TRUE(ftpcmd.waitFor("ftp> "));
  ftpcmd.type("\x03");
  EXPECT_EQ(ftpcmd.exitStatus(), 130) << ftpcmd.shown();
}

TEST_F(FtpcmdTerminal, HistoryOutlivesTheSessionWithoutPasswords) {
  {
    TerminalSession ftpcmd(work.path(), home.path());
    ASSERT_TRUE(ftpcmd.waitFor("ftp> "));
    ftpcmd.type(openLine());
    ASSERT_TRUE(ftpcmd.waitFor("230 "));
    ftpcmd.type("pwd\r");
    ASSERT_TRUE(ftpcmd.waitFor("257 "));
    ftpcmd.type("quit\r");
    ASSERT_EQ(ftpcmd.exitStatus(), 0) << ftpcmd.shown();
  }
  std::string history = readFile(home.path() + "/ftpcmd_history");
  EXPECT_NE(history.find("pwd"), std::string::npos) << history;
  EXPECT_EQ(history.find("builder"), std::string::npos) << history;

  TerminalSession again(work.path(), home.path());
  ASSERT_TRUE(again.waitFor("ftp> "));
  // Up twice recalls the line before the last quit; without a connection
  // it fails, which the exit status shows.
  again.type("\x1b[A\x1b[A\r");
  EXPECT_TRUE(again.waitFor("pwd")) << again.shown();
  EXPECT_TRUE(again.waitFor("ftp> "));
  again.type("bye\r");
  EXPECT_EQ(again.exitStatus(), 1) << again.shown();
}

}  // namespace

}  // namespace ftptest
