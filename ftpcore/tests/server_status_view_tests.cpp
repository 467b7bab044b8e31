// The server program's status window filled from live sessions: two curl
// clients fetch a large file slowly while the window lists them with their
// transfer gauges and the names logged in (an owner's box checked), and the
// rows go when the clients do.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "server_process.h"

extern char** environ;

namespace servertest {
namespace {

const char* const kUsers =
    "[alice]\nOndrel FTP=\nPASSWORD=wonder\nDEFAULT-DIRECTORY=C:\\pub [rwdsl]\n\n"
    "[boss]\nOndrel FTP=\nPASSWORD=chief\nOWNER=1\nDEFAULT-DIRECTORY=C:\\pub\n";
// Larger than what the loopback's socket buffers hold, so that the slow
// clients keep their sessions in RETR for seconds.
constexpr std::uintmax_t kFileBytes = 48u << 20;

// A client running in the background, killed when the object goes.
class Client {
 public:
  explicit Client(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "curl", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~Client() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

std::vector<std::string> slowFetch(const ServerProcess& server, const char* user, const char* password,
                                   const char* rate) {
  return {"curl", "-sS", "--limit-rate", rate, "-o", "/dev/null", server.url(user, password, "big.bin")};
}

// The row " USER|RETR big.bin|PERCENT;" with a gauge within 0-100.
bool hasGauge(const std::string& line, const std::string& user) {
  const std::string row = " " + user + "|RETR big.bin|";
  const size_t at = line.find(row);
  if (at == std::string::npos) return false;
  const size_t digits = at + row.size();
  const size_t end = line.find(';', digits);
  if (end == std::string::npos || end == digits || end - digits > 3) return false;
  if (line.find_first_not_of("0123456789", digits) != end) return false;
  return std::stoi(line.substr(digits, end - digits)) <= 100;
}

TEST(ServerStatusView, ListsShowLiveCurlSessionsAndDropThemWhenTheyEnd) {
  platform::testing::TempFolder shots;
  ServerProcess server(kUsers, "", {"--screenshot", shots.path()});
  ASSERT_TRUE(server.started());
  std::filesystem::create_directories(server.rootFile("pub"));
  { std::ofstream(server.rootFile("pub/big.bin")); }
  std::filesystem::resize_file(server.rootFile("pub/big.bin"), kFileBytes);

  std::string seen;
  {
    Client alice(slowFetch(server, "alice", "wonder", "2M"));
    Client boss(slowFetch(server, "boss", "chief", "1M"));
    ASSERT_TRUE(alice.started() && boss.started());
    seen = server.waitForLine(
        [](const std::string& line) {
          return hasGauge(line, "alice") && hasGauge(line, "boss") &&
                 line.find("users: alice[ ] boss[x]") != std::string::npos;
        },
        60);
    ASSERT_FALSE(seen.empty()) << "the lists never showed both transfers";
    // The picture of that moment, for people to look at.
    const char* top = std::getenv("ONDREL_BINARY_DIR");
    std::filesystem::path screens = std::string(top ? top : ".") + "/screens";
    std::filesystem::create_directories(screens);
    std::filesystem::copy_file(shots.file("ftpserver_status.png"), screens / "ftpserver_status_live.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
  const std::string empty =
      server.waitForLine([](const std::string& line) { return line == "status sessions: users:"; }, 30);
  EXPECT_EQ(empty, "status sessions: users:") << "rows of ended sessions stayed; last seen: " << seen;
  EXPECT_TRUE(server.stop());
}

}  // namespace
}  // namespace servertest
