// Directory retrieval and file information against Debian's vsftpd on
// 127.0.0.1: a folder with files, subdirectories, a link to a directory,
// names with spaces and non-ASCII bytes, dates of this year and older.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "control/control_channel.h"
#include "listing/server_layout.h"
#include "listing/session_state.h"
#include "session/bracket.h"
#include "settings/record_access.h"
#include "support/session_fixture.h"
#include "support/vsftpd_server.h"
#include "transport/control_connection.h"

using namespace ftpcore;
using namespace ftptest;

namespace {

std::vector<std::string> errorLines;

struct Seen {
  WORD code;
  BYTE level;
  FTPDIRENTRY entry;
};
std::vector<Seen> seen;

void record(HWND, WORD code, WORD, void* data) {
  if ((code == 9 || code == 10 || code == 11) && data) {
    const auto* item = static_cast<const FTPDIRITEM*>(data);
    seen.push_back({code, item->level, item->entry});
  }
  if (code == 2 && data) errorLines.push_back(static_cast<const char*>(data));
}

void setTime(const std::string& path, time_t when) {
  struct timeval times[2] = {{when, 0}, {when, 0}};
  lutimes(path.c_str(), times);
}

class ListingVsftpd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.running()) << "vsftpd did not start";
    f.setPort(server.port());
    now = std::time(nullptr);
    recent = now - 3 * 24 * 3600;
    ::mkdir(server.rootFile("sub").c_str(), 0755);
    ::mkdir(server.rootFile("other dir").c_str(), 0755);
    platform::testing::writeFile(server.rootFile("my file.txt"), std::string(1234, 'x'));
    platform::testing::writeFile(server.rootFile("caf\xe9.dat"), "12345");
    platform::testing::writeFile(server.rootFile("old.txt"), "old\n");
    ASSERT_EQ(::symlink("sub", server.rootFile("link").c_str()), 0);
    setTime(server.rootFile("old.txt"), 978652800);  // 2001-01-05 00:00 UTC
    for (const char* name : {"sub", "other dir", "my file.txt", "caf\xe9.dat", "small.txt", "big.bin", "link"})
      setTime(server.rootFile(name), recent);
    login();
  }

  // What a login leaves for a Unix server: the built-in columns in force.
  void login() {
    Session& s = *f.session;
    beginBracket(s, &f.notify);
    ASSERT_EQ(openControlConnection(s, &f.settings, "127.0.0.1", &f.notify), 0);
    char line[132];
    int length = 0;
    while (readReplyLine(s, &f.settings, line, sizeof line, &length, nullptr) == -1) {
    }
    ASSERT_EQ(exchangeCommand(s, &f.settings, "USER anonymous\r", nullptr, 0, nullptr, 0), 0);
    ASSERT_EQ(exchangeCommand(s, &f.settings, "PASS guest@example.invalid\r", nullptr, 0, nullptr, 0), 0);
    endBracket(s);
    s.state = WORD(kLiveMarker | kLoggedIn);
    f.settings.connected = f.settings.loggedIn = 1;
    settings::setWordValue(f.settings, settings::Group::Boolean, FTPB_AUTO_DETECT_SERVER, 1);
    const std::tm* today = std::gmtime(&now);
    s.today[0] = WORD(today->tm_year), s.today[1] = WORD(today->tm_mon + 1), s.today[2] = WORD(today->tm_mday);
    s.serverType = 1;
    s.defaultColumns = 1;
    s.dateFormat.listingWord = 25;
    listing::ListingSession state = listing::listingStateOf(s);
    listing::applyServerLayout(state, &f.settings, false, nullptr);
    listing::storeListingState(state, s);
    f.notify.callback = record;
    seen.clear();
    errorLines.clear();
  }

  static std::string day(time_t when, bool withTime) {
    char text[32];
    std::strftime(text, sizeof text, withTime ? "%Y-%m-%d %H:%M" : "%Y-%m-%d", std::gmtime(&when));
    return text;
  }

  VsftpdServer server;
  SessionFixture f{Stack::Winsock};
  time_t now = 0, recent = 0;
};

std::string dateOf(const FTPDIRENTRY& e) {
  const DWORD key = e.dateKey;
  const unsigned minute = key % 60, hour = key / 60 % 24, dayOfMonth = key / 1440 % 31 + 1,
                 month = key / 44640 % 12 + 1;
  const unsigned year = key / 535680 + 1900;
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", year, month, dayOfMonth, hour, minute);
  return text;
}

TEST_F(ListingVsftpd, DirectoryViewDeliversEveryEntry) {
  ASSERT_EQ(FTPGETHOSTDIRECTORY(f.handle, &f.settings, 0x0004, nullptr, &f.notify), 0);
  // The path's components come first (code 10), then the whole path
  // (code 9), then the entries one level below it.
  std::map<std::string, Seen> entries;
  std::vector<std::string> components;
  int pathLevel = -1;
  std::string whole;
  for (const Seen& item : seen) {
    if (item.code == 9) {
      pathLevel = item.level;
      whole = item.entry.name;
    } else if (pathLevel < 0) {
      components.push_back(item.entry.name);
    } else {
      EXPECT_EQ(item.level, pathLevel + 1) << item.entry.name;
      entries[item.entry.name] = item;
    }
  }
  EXPECT_EQ(int(components.size()), pathLevel + 1);
  ASSERT_FALSE(components.empty());
  EXPECT_EQ(components.front(), "/");
  EXPECT_EQ(components.back(), "root");
  EXPECT_EQ(whole, server.rootFile("").substr(0, server.rootFile("").size() - 1));
  const struct {
    const char* name;
    bool directory;
    long size;  // -1: not compared (directories)
    std::string date;
  } expected[] = {
      {"sub", true, -1, day(recent, true)},         {"other dir", true, -1, day(recent, true)},
      {"link", true, -1, day(recent, true)},        {"my file.txt", false, 1234, day(recent, true)},
      {"caf\xe9.dat", false, 5, day(recent, true)}, {"small.txt", false, 6, day(recent, true)},
      {"old.txt", false, 4, "2001-01-05 00:00"},
  };
  for (const auto& want : expected) {
    auto found = entries.find(want.name);
    ASSERT_NE(found, entries.end()) << want.name;
    const FTPDIRENTRY& e = found->second.entry;
    EXPECT_EQ(found->second.code, want.directory ? 10 : 11) << want.name;
    EXPECT_EQ((e.flags & FTPDIR_DIRECTORY) != 0, want.directory) << want.name;
    if (want.size >= 0) {
      EXPECT_EQ(long(DWORD(e.size)), want.size) << want.name;
    }
    EXPECT_EQ(dateOf(e), want.date) << want.name;
  }
  EXPECT_EQ(entries.size(), 8u);  // and big.bin
  EXPECT_EQ(std::string(f.session->currentDirectory), whole.size() < 60 ? whole : std::string());
}

TEST_F(ListingVsftpd, FilesOnlyAndDirectoriesOnly) {
  ASSERT_EQ(FTPGETHOSTDIRECTORY(f.handle, &f.settings, 0x0004 | 0x1000, nullptr, &f.notify), 0);
  for (const Seen& item : seen) EXPECT_EQ(item.code, 11) << item.entry.name;
  seen.clear();
  ASSERT_EQ(FTPGETHOSTDIRECTORY(f.handle, &f.settings, 0x0004 | 0x2000, nullptr, &f.notify), 0);
  size_t directories = 0;
  const BYTE listed = f.session->pathDepth;
  for (const Seen& item : seen) {
    EXPECT_NE(item.code, 11);
    directories += item.code == 10 && item.level == listed;
  }
  EXPECT_EQ(directories, 3u);  // sub, "other dir" and the link to sub
}

TEST_F(ListingVsftpd, FileInformationForAFileAndAMissingName) {
  FTPDIRENTRY entry{};
  char lines[512];
  ASSERT_EQ(FTPHOSTFILEINFO(f.handle, &f.settings, 0, "small.txt", lines, sizeof lines, &entry, &f.notify), 0);
  EXPECT_STREQ(entry.name, "small.txt");
  EXPECT_EQ(DWORD(entry.size), 6u);
  WORD used, count;
  std::memcpy(&used, lines, 2);
  std::memcpy(&count, lines + 2, 2);
  EXPECT_EQ(count, 1);
  EXPECT_NE(std::string(lines + 4, used - 4).find("small.txt\r\n"), std::string::npos);
  EXPECT_EQ(FTPHOSTFILEINFO(f.handle, &f.settings, 0, "missing.txt", nullptr, 0, &entry, &f.notify), 8);
  EXPECT_EQ(FTPHOSTFILEINFO(f.handle, &f.settings, 2, "big.bin", nullptr, 0, &entry, &f.notify), 0);
  EXPECT_STREQ(entry.name, "big.bin");
  EXPECT_EQ(FTPHOSTFILEINFO(f.handle, &f.settings, 2, "missing.txt", nullptr, 0, &entry, &f.notify), 8);
  EXPECT_EQ(FTPHOSTFILEINFO(f.handle, &f.settings, 0, " space", nullptr, 0, &entry, &f.notify), 41);
}

TEST_F(ListingVsftpd, SampleModeReturnsTheNextLineEachCall) {
  std::vector<std::string> samples;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(FTPGETHOSTDIRECTORY(f.handle, &f.settings, 0x0004 | 0x1000 | 0x4000, nullptr, &f.notify), 0);
    samples.push_back(FTPGETSTRING(f.handle, &f.settings, 3));
  }
  EXPECT_NE(samples[0], samples[1]);
  EXPECT_NE(samples[1], samples[2]);
  EXPECT_EQ(f.session->sampleLineCount, 3);
}

// Lines that do not fit the assumed server type do not stop the listing;
// at its end the type is given up and the caller is asked to list again.
TEST_F(ListingVsftpd, UnknownFormatAsksForTheListingAgain) {
  f.session->serverType = 18;
  listing::ListingSession state = listing::listingStateOf(*f.session);
  listing::applyServerLayout(state, &f.settings, false, nullptr);
  listing::storeListingState(state, *f.session);
  EXPECT_EQ(FTPGETHOSTDIRECTORY(f.handle, &f.settings, 0x0004, nullptr, &f.notify), FTPDIRECTORY_REPEAT);
  EXPECT_EQ(f.session->serverType, 0);
  EXPECT_EQ(errorLines, std::vector<std::string>{"Cannot determine server type"});
  // The session is usable for the repeated listing.
  EXPECT_EQ(FTPGETHOSTDIRECTORY(f.handle, &f.settings, 0x0004 | 0x1000, nullptr, &f.notify), 0);
}

// vsftpd's columns fit the layout: with the word reading on (the default)
// or off every entry is the rules' own, and the setting reads back.
TEST_F(ListingVsftpd, WellReadLinesKeepTheRulesEntryWhateverTheWordReading) {
  EXPECT_EQ(FTPGETVALUE(f.handle, &f.settings, FTPGV_TOKEN_LISTING), 1);
  for (WORD on : {1, 0}) {
    FTPSETVALUE(f.handle, &f.settings, FTPSV_TOKEN_LISTING, on);
    EXPECT_EQ(FTPGETVALUE(f.handle, &f.settings, FTPGV_TOKEN_LISTING), on);
    seen.clear();
    ASSERT_EQ(FTPGETHOSTDIRECTORY(f.handle, &f.settings, 0x0004 | 0x1000, nullptr, &f.notify), 0);
    std::map<std::string, FTPDIRENTRY> entries;
    for (const Seen& item : seen) entries[item.entry.name] = item.entry;
    ASSERT_EQ(entries.count("my file.txt"), 1u);
    EXPECT_EQ(DWORD(entries["my file.txt"].size), 1234u);
    EXPECT_EQ(dateOf(entries["old.txt"]).substr(0, 10), "2001-01-05");
    for (const auto& [name, entry] : entries) EXPECT_FALSE(entry.flags2 & FTPDIR2_TOKENS) << name;
  }
}

TEST_F(ListingVsftpd, NotLoggedInIsRefused) {
  f.session->state = kStateNotConnected;
  EXPECT_EQ(FTPGETHOSTDIRECTORY(f.handle, &f.settings, 0x0004, nullptr, &f.notify), 2);
}

}  // namespace
