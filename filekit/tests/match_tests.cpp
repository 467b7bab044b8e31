// Enumeration with attribute masks, date limits and exclusions.
#include <platform/testing.h>
#include <sys/time.h>

#include <ctime>
#include <vector>

#include "filekit_test_support.h"

using filekittest::DriveD;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

class Matching : public DriveD {
 protected:
  // Every full name an enumeration returns.
  static std::vector<std::string> all(const char* pattern, WORD attributes, const FILEDATE* newest = nullptr,
                                      const FILEDATE* oldest = nullptr, const char* exclusions = nullptr) {
    std::vector<std::string> names;
    QFILEMATCH match = QFILEINITMATCH(pattern, attributes, newest, oldest, exclusions);
    EXPECT_NE(match, 0);
    char name[QFILE_MATCH_BUFFER];
    for (int guard = 0; guard < 1000 && QFILEGETMATCH(match, name); ++guard) names.push_back(name);
    EXPECT_FALSE(QFILEGETMATCH(match, name));  // once done, done for good
    QFILEDONEMATCH(match);
    return names;
  }

  void stamp(const std::string& relative, int year, int month, int day, int hour = 12) {
    struct tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_isdst = -1;
    struct timeval times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
    ASSERT_EQ(utimes(host(relative).c_str(), times), 0);
  }
};

TEST_F(Matching, MasksSelectFilesAndDirectoriesWithFullNames) {
  hostDir("dos");
  hostDir("dos/sub");
  hostDir("dos/other");
  hostFile("dos/command.com");
  hostFile("dos/.hidden");
  EXPECT_THAT(all("D:\\DOS\\*.*", 0x10),
              UnorderedElementsAre("D:\\DOS\\.", "D:\\DOS\\..", "D:\\DOS\\SUB", "D:\\DOS\\OTHER"));
  EXPECT_THAT(all("D:\\DOS\\*.*", 0), ElementsAre("D:\\DOS\\COMMAND.COM"));
  EXPECT_THAT(all("d:/dos/*.*", 0x12), UnorderedElementsAre("d:/dos/.", "d:/dos/..", "d:/dos/SUB", "d:/dos/OTHER",
                                                            "d:/dos/COMMAND.COM", "d:/dos/HIDDEN~1"));
  // Without a directory part the current one is used.
  ASSERT_TRUE(QFILESETPATH("DOS"));
  EXPECT_THAT(all("*.COM", 0), ElementsAre("D:\\DOS\\COMMAND.COM"));
}

TEST_F(Matching, APlainNameComesBackAsTyped) {
  hostFile("README.TXT", "12345");
  stamp("README.TXT", 1995, 3, 4, 5);
  QFILEMATCH match = QFILEINITMATCH("readme.txt", 0, nullptr, nullptr, nullptr);
  ASSERT_NE(match, 0);
  char name[QFILE_MATCH_BUFFER];
  FILEMATCHINFO info{};
  info.reserved = 0x1234;
  info.flags = 0xFF00 | QFILE_ATTR_DRIVE;
  ASSERT_TRUE(QFILEGETMATCHEXTENDED(match, name, &info));
  EXPECT_STREQ(name, "D:\\readme.txt");
  EXPECT_EQ(info.reserved, 0x1234);
  EXPECT_EQ(DWORD{info.size}, 5u);
  EXPECT_EQ(WORD{info.flags}, 0xFF00 | QFILE_MATCH_ARCHIVE);
  EXPECT_EQ(info.date.year, 95);
  EXPECT_EQ(info.date.month, 3);
  EXPECT_EQ(info.date.day, 4);
  EXPECT_EQ(info.date.hour, 5);
  WORD counts[2] = {9, 9};
  ASSERT_TRUE(QFILEGETMATCHINFO(match, counts));
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[1], 1);
  EXPECT_FALSE(QFILEGETMATCH(match, name));
  EXPECT_FALSE(QFILEGETMATCHINFO(match, nullptr));
  QFILEDONEMATCH(match);
  QFILEDONEMATCH(0);

  // Nothing found is no error: a handle, and no entries.
  QFILEERRORCLEAR();
  match = QFILEINITMATCH("NONE*.*", 0, nullptr, nullptr, nullptr);
  ASSERT_NE(match, 0);
  EXPECT_FALSE(QFILEGETMATCH(match, name));
  EXPECT_EQ(QFILEERRORVAL(), 0);
  ASSERT_TRUE(QFILEGETMATCHINFO(match, counts));
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 0);
  QFILEDONEMATCH(match);
  EXPECT_FALSE(QFILEGETMATCH(match, name));  // a finished handle is gone
}

TEST_F(Matching, ExclusionsMatchWholeNamesWithoutCase) {
  // old.bak shows as OLD~1.BAK beside OLD.BAK.
  for (const char* name : {"OLD.BAK", "old.bak", "OLD.BA", "NOTES.TXT", "TEMP.TMP", "KEEP.C"}) hostFile(name);
  EXPECT_THAT(all("*.*", 0, nullptr, nullptr, "*.BAK"),
              UnorderedElementsAre("D:\\OLD.BA", "D:\\NOTES.TXT", "D:\\TEMP.TMP", "D:\\KEEP.C"));
  // The extension must end where the pattern ends.
  EXPECT_THAT(all("OLD*.*", 0, nullptr, nullptr, "*.BA"), UnorderedElementsAre("D:\\OLD.BAK", "D:\\OLD~1.BAK"));
  EXPECT_THAT(all("*.*", 0, nullptr, nullptr, " *.bak , *.TMP,, ????.C"),
              UnorderedElementsAre("D:\\OLD.BA", "D:\\NOTES.TXT"));
  // '?' stops at a period: NOTES is five letters, so ???.TXT leaves it.
  EXPECT_THAT(all("*.TXT", 0, nullptr, nullptr, "???.TXT"), ElementsAre("D:\\NOTES.TXT"));
  EXPECT_THAT(all("*.TXT", 0, nullptr, nullptr, "?????.TXT"), ElementsAre());
  // Everything excluded ends the enumeration quietly.
  QFILEERRORCLEAR();
  EXPECT_THAT(all("*.*", 0, nullptr, nullptr, "*.*"), ElementsAre());
  EXPECT_EQ(QFILEERRORVAL(), 0);
}

TEST_F(Matching, DateLimitsSkipNewerAndOlderEntries) {
  hostFile("a1990.txt");
  hostFile("b1995.txt");
  hostFile("c2001.txt");
  hostDir("dir");
  stamp("a1990.txt", 1990, 6, 1);
  stamp("b1995.txt", 1995, 6, 1);
  stamp("c2001.txt", 2001, 6, 1);
  stamp("dir", 1995, 6, 1);
  const FILEDATE newest = {1, 6, 95, 0, 0, 12};      // 1 June 1995 12:00:00, inclusive
  const FILEDATE oldest = {31, 12, 90, 58, 59, 23};  // 31 December 1990 23:59:58
  EXPECT_THAT(all("*.*", 0, &newest), UnorderedElementsAre("D:\\A1990.TXT", "D:\\B1995.TXT"));
  EXPECT_THAT(all("*.*", 0, nullptr, &oldest), UnorderedElementsAre("D:\\B1995.TXT", "D:\\C2001.TXT"));
  EXPECT_THAT(all("*.*", 0x12, &newest, &oldest), UnorderedElementsAre("D:\\B1995.TXT", "D:\\DIR"));
  // Exactly 0x10 asks for directories alone.
  EXPECT_THAT(all("*.*", 0x10, &newest, &oldest), ElementsAre("D:\\DIR"));
  const FILEDATE justBefore = {1, 6, 95, 58, 59, 11};
  EXPECT_THAT(all("B*.*", 0, &justBefore), ElementsAre());
}

TEST_F(Matching, EnumerationsRunSideBySide) {
  hostFile("one.c");
  hostFile("two.c");
  QFILEMATCH first = QFILEINITMATCH("*.C", 0, nullptr, nullptr, nullptr);
  QFILEMATCH second = QFILEINITMATCH("*.C", 0, nullptr, nullptr, nullptr);
  char a[QFILE_MATCH_BUFFER], b[QFILE_MATCH_BUFFER];
  ASSERT_TRUE(QFILEGETMATCH(first, a));
  ASSERT_TRUE(QFILEGETMATCH(second, b));
  EXPECT_STREQ(a, b);
  ASSERT_TRUE(QFILEGETMATCH(first, a));
  EXPECT_STREQ(a, "D:\\TWO.C");
  EXPECT_FALSE(QFILEGETMATCH(first, a));
  ASSERT_TRUE(QFILEGETMATCH(second, b));
  EXPECT_STREQ(b, "D:\\TWO.C");
  QFILEDONEMATCH(first);
  QFILEDONEMATCH(second);
}

TEST_F(Matching, OutOfMemoryGivesNoHandleAndKeepsNothing) {
  hostFile("x.txt");
  QFILEERRORCLEAR();
  for (DWORD nth : {1u, 2u, 3u}) {
    DWORD before = PlatformLiveAllocations();
    PlatformFailAllocation(nth);
    EXPECT_EQ(QFILEINITMATCH("*.*", 0, nullptr, nullptr, "*.BAK"), 0) << nth;
    PlatformFailAllocation(0);
    EXPECT_EQ(QFILEERRORVAL(), 10);
    EXPECT_EQ(PlatformLiveAllocations(), before);
  }
  std::string tooLong(200, 'A');
  EXPECT_EQ(QFILEINITMATCH(tooLong.c_str(), 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(QFILEERRORVAL(), 5);
  EXPECT_EQ(QFILEINITMATCH(nullptr, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(QFILEERRORVAL(), 5);
}

}  // namespace
