// FILEKIT on a long-name drive: names kept as the host has them, matching
// that gives them whole, and the 8.3 rules unchanged on other drives.
#include <algorithm>
#include <vector>

#include "filekit_test_support.h"

namespace {

using filekittest::DriveD;

class LongDriveD : public DriveD {
 protected:
  void SetUp() override {
    DriveD::SetUp();
    ASSERT_TRUE(PlatformDosSetLongNames(3, TRUE));
  }

  static std::vector<std::string> matched(const std::string& pattern, WORD attributes = 0) {
    std::vector<std::string> names;
    QFILEMATCH match = QFILEINITMATCH(pattern.c_str(), attributes, nullptr, nullptr, nullptr);
    char name[QFILE_MATCH_BUFFER];
    while (match && QFILEGETMATCH(match, name)) names.push_back(name);
    QFILEDONEMATCH(match);
    std::sort(names.begin(), names.end());
    return names;
  }
  static bool writeText(const std::string& name, const std::string& text) {
    QFILEHANDLE file = QFILECREATE(name.c_str(), 1);
    if (!file) return false;
    QFILEWRITE(file, text.data(), WORD(text.size()));
    return QFILECLOSE(file) != FALSE;
  }
};

TEST_F(LongDriveD, StreamsMakeAndReadTheNamesAsGiven) {
  ASSERT_TRUE(writeText("Quarterly Report 2026.txt", "figures"));
  EXPECT_EQ(hostText("Quarterly Report 2026.txt"), "figures");
  ASSERT_TRUE(writeText("D:\\caf\xE9 menu.txt", "menu"));
  EXPECT_EQ(hostText("caf\xC3\xA9 menu.txt"), "menu");
  EXPECT_TRUE(QFILEEXISTS("quarterly report 2026.TXT"));
  QFILEHANDLE file = QFILEOPEN("Quarterly Report 2026.txt", QFILE_OPEN_READ);
  ASSERT_NE(file, 0);
  char fullName[QFILE_NAME_MAX] = "";
  ASSERT_TRUE(QFILEGETFILENAME(file, fullName));
  EXPECT_STREQ(fullName, "D:\\Quarterly Report 2026.txt");
  QFILECLOSE(file);
  ASSERT_TRUE(QFILECREATEDIR("New Folder"));
  ASSERT_TRUE(QFILESETPATH("d:\\new folder"));
  ASSERT_TRUE(writeText("inside it.txt", "in"));
  EXPECT_EQ(hostText("New Folder/inside it.txt"), "in");
}

// What the name check and the local-name maker make of names, on a
// long-name drive and on the short-name drive beside it.
TEST_F(LongDriveD, TheNameRulesFollowTheDrive) {
  platform::testing::TempFolder shortDrive;
  ASSERT_TRUE(PlatformDosMapDrive(4, shortDrive.path().c_str()));
  struct Case {
    const char* name;
    bool validLong;
    const char* localLong;  // null: refused
    bool validShort;
  } cases[] = {
      {"readme-ascii.txt", true, "readme-ascii.txt", false},
      {"This is a Very Long Linux File Name.tar.gz", true, "This is a Very Long Linux File Name.tar.gz", false},
      // The 8.3 check looks at lengths only; the long one at characters too.
      {"what?.txt", false, "what_.txt", true},
      {"a<b>c|d\".txt", false, "a_b_c_d_.txt", true},
      {"tab\there.txt", false, "tab_here.txt", true},
      {"README.TXT", true, "README.TXT", true},
      {"..", false, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QFILEVALIDATEFILENAME(c.name) != FALSE, c.validLong);
    EXPECT_EQ(QFILEVALIDATEFILENAME((std::string("E:") + c.name).c_str()) != FALSE, c.validShort);
    std::string local(std::string(c.name).size() + 1, '\0');
    const BOOL made = QFILEMAKELOCALNAME(c.name, local.data());
    EXPECT_EQ(made != FALSE, c.localLong != nullptr);
    if (c.localLong) {
      EXPECT_STREQ(local.c_str(), c.localLong);
    }
  }
  // A name longer than a component holds is cut before its extension.
  const std::string longName = std::string(300, 'x') + ".tar.gz";
  std::string local(longName.size() + 1, '\0');
  ASSERT_TRUE(QFILEMAKELOCALNAME(longName.c_str(), local.data()));
  EXPECT_EQ(std::string(local.c_str()), std::string(252, 'x') + ".gz");
  EXPECT_FALSE(QFILEVALIDATEFILENAME(longName.c_str()));
  EXPECT_EQ(QFILEERRORVAL(), QFILE_ERR_NAME_TOO_LONG);
  // On the short drive the 8.3 rule is what it always was.
  std::string shortLocal(64, '\0');
  ASSERT_TRUE(QFILEMAKELOCALNAME("E:\\another long name.txt", shortLocal.data()));
  EXPECT_STREQ(shortLocal.c_str(), "E:\\anotherl.txt");
  EXPECT_FALSE(QFILELONGNAMES("E:x"));
  EXPECT_TRUE(QFILELONGNAMES("x"));
}

TEST_F(LongDriveD, MatchingGivesLongNamesAndTheAliasWhereOneDoesNotFit) {
  hostFile("Long Report.txt");
  hostFile("short.txt");
  hostFile(std::string(200, 'y') + ".txt");
  hostDir("Project Files");
  hostFile("Project Files/inner file.txt");
  EXPECT_THAT(matched("*.txt"), ::testing::ElementsAre("D:\\Long Report.txt", "D:\\short.txt", "D:\\yyyyyy~1.txt"));
  EXPECT_THAT(matched("*.*", DOSATTR_DIRECTORY), ::testing::Contains("D:\\Project Files"));
  EXPECT_THAT(matched("project files\\*.txt"), ::testing::ElementsAre("project files\\inner file.txt"));
  EXPECT_THAT(matched("*report*"), ::testing::ElementsAre("D:\\Long Report.txt"));
  // Exclusions see the long names.
  QFILEMATCH match = QFILEINITMATCH("*.txt", 0, nullptr, nullptr, "short.*");
  char name[QFILE_MATCH_BUFFER];
  std::vector<std::string> left;
  while (match && QFILEGETMATCH(match, name)) left.push_back(name);
  QFILEDONEMATCH(match);
  EXPECT_EQ(left.size(), 2u);
  EXPECT_EQ(std::count(left.begin(), left.end(), "D:\\short.txt"), 0);
}

// A drive that is not declared long keeps the short names.
TEST_F(DriveD, AShortNameDriveStillMatchesAndNamesIn83) {
  hostFile("Long Report.txt");
  QFILEMATCH match = QFILEINITMATCH("*.txt", 0, nullptr, nullptr, nullptr);
  char name[QFILE_MATCH_BUFFER];
  ASSERT_TRUE(QFILEGETMATCH(match, name));
  EXPECT_STREQ(name, "D:\\LONGRE~1.TXT");
  QFILEDONEMATCH(match);
  EXPECT_FALSE(QFILEVALIDATEFILENAME("readme-ascii.txt"));
  EXPECT_EQ(QFILEERRORVAL(), QFILE_ERR_NAME_TOO_LONG);
}

}  // namespace
