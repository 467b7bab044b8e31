// Profile files on real files in a temporary platform home.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <cstring>
#include <filesystem>
#include <string>

#include <platform/kernel.h>

#include "test_home.h"

using platform::testing::readFile;
using platform::testing::ScopedPlatformHome;
using platform::testing::writeFile;

namespace {

constexpr char kSample[] =
    "; settings of the test\n"
    "[First]\n"
    "Name = Value One  \n"
    "Quoted=\"  spaced  \"\n"
    "this line is malformed\n"
    "Number=42abc\n"
    "Negative=-7\n"
    "\n"
    "[Second]\n"
    "name=other\n"
    "Empty=\n";

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = home.path() + "/sample.ini";
    writeFile(file, kSample);
  }

  std::string read(const char* section, const char* key, const char* fallback = "<default>") {
    char buffer[256];
    GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, file.c_str());
    return buffer;
  }

  // The raw bytes of a list result, up to and including its final NUL.
  std::string list(const char* section, int capacity, int* result) {
    std::string buffer(size_t(capacity) + 8, '#');
    *result = GetPrivateProfileString(section, nullptr, "", buffer.data(), capacity, file.c_str());
    return buffer;
  }

  ScopedPlatformHome home;
  std::string file;
};

TEST_F(ProfileTest, ReadsValuesWithoutRegardToCase) {
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"First", "Name", "Value One"},    {"FIRST", "name", "Value One"},
      {"first", "QUOTED", "  spaced  "}, {"Second", "Name", "other"},
      {"Second", "Empty", ""},           {"Second", "Missing", "<default>"},
      {"Nowhere", "Name", "<default>"},  {"First", "this line is malformed", "<default>"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.section, c.key), c.expected) << c.section << "/" << c.key;
}

TEST_F(ProfileTest, MissingFileReadsAsDefaults) {
  file = home.path() + "/absent.ini";
  EXPECT_EQ(read("First", "Name", "fallback"), "fallback");
  EXPECT_EQ(read("First", "Name", nullptr), "");
  EXPECT_EQ(GetPrivateProfileInt("First", "Number", 5, file.c_str()), 5);
}

TEST_F(ProfileTest, IntegersStopAtTheFirstNonDigit) {
  EXPECT_EQ(GetPrivateProfileInt("First", "Number", 9, file.c_str()), 42);
  EXPECT_EQ(GetPrivateProfileInt("First", "Negative", 9, file.c_str()), UINT(-7));
  EXPECT_EQ(GetPrivateProfileInt("First", "Name", 9, file.c_str()), 0);
  EXPECT_EQ(GetPrivateProfileInt("First", "Absent", 9, file.c_str()), 9);
}

TEST_F(ProfileTest, NullKeyListsKeysAndNullSectionListsSections) {
  int result = 0;
  std::string keys = list("First", 100, &result);
  EXPECT_EQ(keys.substr(0, size_t(result) + 1), std::string("Name\0Quoted\0Number\0Negative\0\0", 29));
  EXPECT_EQ(result, 28);
  std::string sections = list(nullptr, 100, &result);
  EXPECT_EQ(sections.substr(0, size_t(result) + 1), std::string("First\0Second\0\0", 14));
}

TEST_F(ProfileTest, OverlongResultsAreCutToTheCallersCapacity) {
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(GetPrivateProfileString("First", "Name", "", buffer, 5, file.c_str()), 4);
  EXPECT_STREQ(buffer, "Valu");
  EXPECT_EQ(buffer[5], '#');

  int result = 0;
  std::string keys = list("First", 8, &result);
  EXPECT_EQ(result, 6);
  EXPECT_EQ(keys.substr(0, 8), std::string("Name\0Q\0\0", 8));
  EXPECT_EQ(keys.substr(8), std::string(8, '#'));  // nothing past the capacity

  EXPECT_EQ(GetPrivateProfileString("First", "Name", "", buffer, 1, file.c_str()), 0);
  EXPECT_EQ(buffer[0], '\0');
}

TEST_F(ProfileTest, RewriteKeepsCommentsUnknownLinesAndOtherSections) {
  ASSERT_TRUE(WritePrivateProfileString("first", "NAME", "changed", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("First", "Added", "new", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("Third", "Key", "v", file.c_str()));
  EXPECT_EQ(readFile(file),
            "; settings of the test\n"
            "[First]\n"
            "Name=changed\n"
            "Quoted=\"  spaced  \"\n"
            "this line is malformed\n"
            "Number=42abc\n"
            "Negative=-7\n"
            "Added=new\n"
            "\n"
            "[Second]\n"
            "name=other\n"
            "Empty=\n"
            "\n"
            "[Third]\n"
            "Key=v\n");
}

TEST_F(ProfileTest, NullValueDeletesKeyAndNullKeyDeletesSection) {
  ASSERT_TRUE(WritePrivateProfileString("First", "Quoted", nullptr, file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("second", nullptr, nullptr, file.c_str()));
  EXPECT_EQ(readFile(file),
            "; settings of the test\n"
            "[First]\n"
            "Name = Value One  \n"
            "this line is malformed\n"
            "Number=42abc\n"
            "Negative=-7\n"
            "\n");
  EXPECT_EQ(read("Second", "name"), "<default>");
}

TEST_F(ProfileTest, WindowsLineEndsSurviveARewrite) {
  writeFile(file, "[A]\r\nx=1\r\n");
  ASSERT_TRUE(WritePrivateProfileString("A", "y", "2", file.c_str()));
  EXPECT_EQ(readFile(file), "[A]\r\nx=1\r\ny=2\r\n");
}

TEST_F(ProfileTest, WritesReplaceTheFileAtomically) {
  struct stat before {
  }, after{};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  ASSERT_TRUE(WritePrivateProfileString("First", "Name", "again", file.c_str()));
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);  // a new file took the old one's name
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2);  // sample.ini and the windows folder, no temporary left behind
}

// Counters that move together are added in one rewrite: present keys grow,
// absent ones start from 0, the rest of the file stays as it was.
TEST_F(ProfileTest, CountersAreAddedInOneRewrite) {
  writeFile(file, "; kept\n[Users]\nann=2\nann-SECONDS=40\nbob=1\n");
  const LPCSTR keys[] = {"ann", "ann-SECONDS", "ann-CPU"};
  const DWORD amounts[] = {1, 2, 300};
  struct stat before {
  }, after{};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  ASSERT_TRUE(PlatformAddProfileNumbers("users", keys, amounts, 3, file.c_str()));
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_EQ(readFile(file), "; kept\n[Users]\nann=3\nann-SECONDS=42\nbob=1\nann-CPU=300\n");
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path()), {}), 2);
  const LPCSTR broken[] = {"ann", nullptr};
  EXPECT_FALSE(PlatformAddProfileNumbers("Users", broken, amounts, 2, file.c_str()));
  EXPECT_FALSE(PlatformAddProfileNumbers(nullptr, keys, amounts, 3, file.c_str()));
  EXPECT_EQ(readFile(file), "; kept\n[Users]\nann=3\nann-SECONDS=42\nbob=1\nann-CPU=300\n");
}

TEST_F(ProfileTest, AFailedWriteLeavesTheOldFileWhole) {
  // A file-size limit makes the replacement's write fail part-way, as a
  // full disk would; root is bound by it too.
  writeFile(file, "[A]\nk=old\n");
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit limit{}, saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  limit = saved;
  limit.rlim_cur = 64;
  setrlimit(RLIMIT_FSIZE, &limit);
  bool wrote = WritePrivateProfileString("A", "k", std::string(200, 'v').c_str(), file.c_str());
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_FALSE(wrote);
  EXPECT_EQ(readFile(file), "[A]\nk=old\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path()), {}), 2);
}

TEST_F(ProfileTest, BareNamesLiveInTheWindowsDirectory) {
  ASSERT_TRUE(WritePrivateProfileString("FTP Initialize", "Socket", "WINSOCK", "QFTP.INI"));
  EXPECT_EQ(readFile(home.windowsFile("qftp.ini")), "[FTP Initialize]\nSocket=WINSOCK\n");
  char value[32];
  GetPrivateProfileString("ftp initialize", "socket", "", value, sizeof value, "qftp.ini");
  EXPECT_STREQ(value, "WINSOCK");

  writeFile(home.windowsFile("Mixed.Ini"), "[s]\nk=found\n");
  GetPrivateProfileString("s", "k", "", value, sizeof value, "MIXED.INI");
  EXPECT_STREQ(value, "found");
}

TEST_F(ProfileTest, SystemProfileHasInternationalSettings) {
  char value[32];
  GetProfileString("intl", "sShortDate", "", value, sizeof value);
  EXPECT_STREQ(value, "M/d/yy");
  GetProfileString("intl", "sDate", "", value, sizeof value);
  EXPECT_STREQ(value, "/");
  ASSERT_TRUE(WriteProfileString("intl", "sDate", "."));
  EXPECT_EQ(GetProfileInt("intl", "iDigits", 0), 2);
  GetProfileString("intl", "sDate", "", value, sizeof value);
  EXPECT_STREQ(value, ".");
}

TEST_F(ProfileTest, NamesThatCannotBeMappedFailCleanly) {
  char value[16] = "x";
  EXPECT_EQ(GetPrivateProfileString("A", "k", "dflt", value, sizeof value, nullptr), 4);
  EXPECT_STREQ(value, "dflt");
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", ""));
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", "Q:\\NODRIVE\\X.INI"));
}

}  // namespace
