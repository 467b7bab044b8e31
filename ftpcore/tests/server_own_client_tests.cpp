// The suite's own client engine against the suite's own server program:
// FTPLOGIN sends the scrambled password because the greeting carries the
// server's clock, and the directory view parses both listing styles back.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <filesystem>
#include <map>
#include <string>

#include "server_process.h"
#include "support/login_session.h"

namespace servertest {

namespace {

const char* const kUsers =
    "[FTP Server Users]\nalice=0\nunixer=0\n\n"
    "[alice]\nOndrel FTP=\nPASSWORD=wonder\nDEFAULT-DIRECTORY=C:\\pub [rwdsl]\n\n"
    "[unixer]\nOndrel FTP=\nPASSWORD=penguin\nUNIX-STYLE=1\nDEFAULT-DIRECTORY=C:\\pub [rwdsl]\n";

struct Seen {
  WORD code;
  FTPDIRENTRY entry;
};
std::vector<Seen> gSeen;

void recordEntries(HWND, WORD code, WORD, void* data) {
  if ((code == 10 || code == 11) && data) gSeen.push_back({code, static_cast<const FTPDIRITEM*>(data)->entry});
}

// Local time, the way the server's disks show it.
time_t localTime(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day, t.tm_hour = hour, t.tm_min = minute;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

struct StyleCase {
  const char* user;
  const char* password;
  const char* system;  // what the server says to SYST
  unsigned year;       // of the old file, as read back: the DOS style shows two digits
};

class OwnClient : public ::testing::TestWithParam<StyleCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.started());
    std::filesystem::create_directories(server.rootFile("pub/sub"));
    platform::testing::writeFile(server.rootFile("pub/notes.txt"), std::string(1234, 'n'));
    platform::testing::writeFile(server.rootFile("pub/old.dat"), "12345");
    time_t old = localTime(2001, 1, 5, 10, 30);
    struct timeval times[2] = {{old, 0}, {old, 0}};
    utimes(server.rootFile("pub/old.dat").c_str(), times);
  }
  void TearDown() override { EXPECT_TRUE(server.stop()); }
  ServerProcess server{kUsers};
};

TEST_P(OwnClient, LogsInScrambledAndParsesTheListingBack) {
  const StyleCase& c = GetParam();
  ftptest::LoginSession login(WORD(server.port()));
  ASSERT_EQ(login.login(FTPLOGIN_ALL, c.user, c.password), 0);
  EXPECT_EQ(login.s().serverClockValid, 1) << "the greeting's clock was not recognised";
  // The log shows the password as stars, as many as the scrambled text has.
  std::string log = server.logText();
  EXPECT_EQ(log.find(c.password), std::string::npos);
  size_t pass = log.find("PASS *");
  ASSERT_NE(pass, std::string::npos) << log;
  size_t stars = log.find_first_not_of('*', pass + 5) - (pass + 5);
  EXPECT_GT(stars, std::string(c.password).size()) << "the password went in clear";
  EXPECT_NE(log.find(c.system), std::string::npos) << log;

  gSeen.clear();
  login.f.notify.callback = recordEntries;
  ASSERT_EQ(FTPGETHOSTDIRECTORY(login.f.handle, &login.f.settings, FTPDIRECTORY_VIEW, nullptr, &login.f.notify), 0);
  std::map<std::string, FTPDIRENTRY> entries;
  for (const Seen& s : gSeen) entries[s.entry.name] = s.entry;
  const struct {
    const char* name;
    bool directory;
    DWORD size;
  } expected[] = {{"sub", true, 0}, {"notes.txt", false, 1234}, {"old.dat", false, 5}};
  for (const auto& want : expected) {
    auto found = entries.find(want.name);
    ASSERT_NE(found, entries.end()) << want.name;
    const FTPDIRENTRY e = found->second;
    EXPECT_EQ((e.flags & FTPDIR_DIRECTORY) != 0, want.directory) << want.name;
    if (!want.directory) {
      EXPECT_EQ(DWORD(e.size), want.size) << want.name;
    }
  }
  // The old file's date, as minutes since 1900 in the entry's sort key.
  const DWORD key = entries["old.dat"].dateKey;
  EXPECT_EQ(key / 535680 + 1900, c.year);
  EXPECT_EQ(key / 44640 % 12 + 1, 1u);
  EXPECT_EQ(key / 1440 % 31 + 1, 5u);
  EXPECT_EQ(FTPLOGOUT(login.f.handle, &login.f.settings, &login.f.notify), 0);
}

const StyleCase kStyles[] = {
    {"alice", "wonder", "215 MSDOS Ondrel FTP Server", 2001},
    {"unixer", "penguin", "215 Unix emulated by Ondrel FTP Server", 2001},
};

INSTANTIATE_TEST_SUITE_P(Styles, OwnClient, ::testing::ValuesIn(kStyles),
                         [](const ::testing::TestParamInfo<StyleCase>& param) {
                           return std::string(param.param.user);
                         });

}  // namespace

}  // namespace servertest
