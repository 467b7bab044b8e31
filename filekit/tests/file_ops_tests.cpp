// Exists, delete, rename, directories, attributes and the current path.
#include <unistd.h>

#include "filekit_test_support.h"

using filekittest::DriveD;

namespace {

class FileOps : public DriveD {};

TEST_F(FileOps, ExistsDeleteAndRename) {
  hostFile("a.txt");
  hostDir("dir");
  EXPECT_TRUE(QFILEEXISTS("A.TXT"));
  EXPECT_TRUE(QFILEEXISTS("d:\\dir"));
  EXPECT_FALSE(QFILEEXISTS("B.TXT"));
  EXPECT_EQ(QFILEERRORVAL(), 5);
  EXPECT_FALSE(QFILEEXISTS("NOPE\\B.TXT"));
  EXPECT_EQ(QFILEERRORVAL(), 6);
  EXPECT_FALSE(QFILEEXISTS("Q:\\B.TXT"));
  EXPECT_EQ(QFILEERRORVAL(), 3);

  EXPECT_TRUE(QFILERENAME("A.TXT", "B.TXT"));
  EXPECT_TRUE(hostExists("b.txt"));
  EXPECT_FALSE(QFILERENAME("B.TXT", "LONGERNAME.TXT"));
  EXPECT_EQ(QFILEERRORVAL(), 18);
  EXPECT_TRUE(hostExists("b.txt"));

  EXPECT_TRUE(QFILEDELETE("B.TXT"));
  EXPECT_FALSE(hostExists("b.txt"));
  EXPECT_TRUE(QFILEDELETE("DIR"));  // a directory is removed as one
  EXPECT_FALSE(hostExists("dir"));
  EXPECT_FALSE(QFILEDELETE("B.TXT"));
  EXPECT_EQ(QFILEERRORVAL(), 5);
}

TEST_F(FileOps, DeletingTheCurrentDirectoryIsRefused) {
  hostDir("work");
  ASSERT_TRUE(QFILESETPATH("D:\\WORK\\"));
  EXPECT_FALSE(QFILEDELETE("."));
  EXPECT_EQ(QFILEERRORVAL(), 20);
  EXPECT_FALSE(QFILEDELETE("D:\\WORK"));
  EXPECT_EQ(QFILEERRORVAL(), 20);
  EXPECT_TRUE(hostExists("work"));
}

TEST_F(FileOps, CreateDirAcceptsAnExistingDirectoryOnly) {
  hostFile("file");
  EXPECT_TRUE(QFILECREATEDIR("NEWDIR"));
  EXPECT_TRUE(hostExists("newdir"));
  EXPECT_TRUE(QFILECREATEDIR("NEWDIR\\"));
  EXPECT_FALSE(QFILECREATEDIR("FILE"));
  EXPECT_EQ(QFILEERRORVAL(), 2);
  EXPECT_FALSE(QFILECREATEDIR("NOPE\\SUB"));
  EXPECT_EQ(QFILEERRORVAL(), 6);
}

TEST_F(FileOps, AttributesKeepTheCallersOtherBits) {
  hostFile("locked.txt");
  ::chmod(host("locked.txt").c_str(), 0444);
  hostFile(".secret");
  hostDir("dir");
  struct Case {
    const char* name;
    WORD bits;
  } cases[] = {
      {"LOCKED.TXT", QFILE_ATTR_READONLY}, {"SECRET~1", QFILE_ATTR_HIDDEN}, {"DIR", QFILE_ATTR_DIRECTORY},
      {"DIR\\", QFILE_ATTR_DIRECTORY},      {"D:\\", QFILE_ATTR_DIRECTORY}, {"D:", QFILE_ATTR_DRIVE},
  };
  for (const Case& c : cases) {
    WORD word = 0xF0FF;
    ASSERT_TRUE(QFILEGETATTRIBUTES(c.name, &word)) << c.name;
    EXPECT_EQ(word, 0xF0F0 | c.bits) << c.name;
  }
  WORD word = 0;
  EXPECT_FALSE(QFILEGETATTRIBUTES("Q:", &word));
  EXPECT_EQ(QFILEERRORVAL(), 3);
  EXPECT_FALSE(QFILEGETATTRIBUTES("MISSING", &word));
  EXPECT_EQ(QFILEERRORVAL(), 5);
}

TEST_F(FileOps, PathFollowsDriveAndDirectory) {
  hostDir("one");
  hostDir("one/Two Words");
  char path[QFILE_PATH_BUFFER];
  ASSERT_TRUE(QFILEGETPATH(path));
  EXPECT_STREQ(path, "D:\\");
  ASSERT_TRUE(QFILESETPATH("ONE"));
  ASSERT_TRUE(QFILEGETPATH(path));
  EXPECT_STREQ(path, "D:\\ONE\\");
  ASSERT_TRUE(QFILESETPATH("twowor~1"));
  ASSERT_TRUE(QFILEGETPATH(path));
  EXPECT_STREQ(path, "D:\\ONE\\TWOWOR~1\\");
  ASSERT_TRUE(QFILESETPATH("..\\..\\.."));
  ASSERT_TRUE(QFILEGETPATH(path));
  EXPECT_STREQ(path, "D:\\");

  EXPECT_FALSE(QFILESETPATH("Q:\\"));
  EXPECT_EQ(QFILEERRORVAL(), 3);
  EXPECT_FALSE(QFILESETPATH("NOWHERE"));
  EXPECT_EQ(QFILEERRORVAL(), 6);

  platform::testing::TempFolder other;
  ASSERT_TRUE(PlatformDosMapDrive(4, other.path().c_str()));
  ASSERT_TRUE(QFILESETPATH("E:"));
  ASSERT_TRUE(QFILEGETPATH(path));
  EXPECT_STREQ(path, "E:\\");
  // A drive at the start becomes current; its directory changes after.
  ASSERT_TRUE(QFILESETPATH("D:"));
  ASSERT_TRUE(QFILEGETPATH(path));
  EXPECT_STREQ(path, "D:\\");
  ASSERT_TRUE(QFILESETPATH("E:"));
  ASSERT_TRUE(QFILESETPATH("D:ONE"));
  ASSERT_TRUE(QFILEGETPATH(path));
  EXPECT_STREQ(path, "D:\\ONE\\");
}

}  // namespace
