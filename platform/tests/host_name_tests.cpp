// From host paths back to DOS names, as file drops from the desktop need:
// the drive that holds the path, aliases for long names, and refusals of
// paths outside every drive, missing names, links that lead out and names
// longer than DOS holds.
#include <unistd.h>

#include "dos_test_support.h"

using dostest::DriveTest;

namespace {

class HostNames : public DriveTest {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    // Without a C: of its own the default maps C: to the host root, which
    // holds every path.
    ASSERT_TRUE(PlatformDosMapDrive(2, nested.path().c_str()));
  }
  static WORD dosName(const std::string& hostPath, std::string& name, UINT capacity = DOS_NAME_CAPACITY) {
    char buffer[DOS_NAME_CAPACITY] = "unchanged";
    WORD error = PlatformHostToDosName(hostPath.c_str(), buffer, capacity);
    name = buffer;
    return error;
  }
  platform::testing::TempFolder nested;
  platform::testing::TempFolder outside;
};

TEST_F(HostNames, ExistingPathsBecomeTheirDosNames) {
  hostDir("Work");
  hostDir("Work/src");
  hostFile("Work/src/main.cpp", "main");
  hostFile("Work/a long name.text", "long");
  hostFile("Work/src/MAKEFILE", "make");
  struct Case {
    std::string hostPath;
    const char* dosName;
  };
  for (const Case& c : {Case{folder.path(), "D:\\"}, Case{folder.path() + "/", "D:\\"}, Case{host("Work"), "D:\\WORK"},
                        Case{host("Work/src/main.cpp"), "D:\\WORK\\SRC\\MAIN.CPP"},
                        Case{host("Work/./src//MAKEFILE"), "D:\\WORK\\SRC\\MAKEFILE"},
                        Case{host("Work/a long name.text"), "D:\\WORK\\ALONGN~1.TEX"}}) {
    std::string name;
    EXPECT_EQ(dosName(c.hostPath, name), DOSERR_NONE) << c.hostPath;
    EXPECT_EQ(name, c.dosName);
  }
  // The name reaches the very file.
  std::string name;
  ASSERT_EQ(dosName(host("Work/a long name.text"), name), DOSERR_NONE);
  EXPECT_EQ(readAll(name), "long");
}

TEST_F(HostNames, TheDriveThatHoldsThePathMostCloselyWins) {
  hostDir("inner");
  hostFile("inner/x.txt");
  ASSERT_TRUE(PlatformDosMapDrive(4, host("inner").c_str()));
  std::string name;
  EXPECT_EQ(dosName(host("inner/x.txt"), name), DOSERR_NONE);
  EXPECT_EQ(name, "E:\\X.TXT");
}

TEST_F(HostNames, PathsThatNoDosNameReachesAreRefused) {
  hostFile("here.txt");
  platform::testing::writeFile(outside.file("secret.txt"), "secret");
  ASSERT_EQ(::symlink(outside.file("secret.txt").c_str(), host("leak.txt").c_str()), 0);
  ASSERT_EQ(::symlink(outside.path().c_str(), host("away").c_str()), 0);
  ASSERT_EQ(::symlink("here.txt", host("alias.txt").c_str()), 0);
  hostDir("deep");
  std::string deep = host("deep");
  for (int i = 0; i < 20; ++i) {
    deep += "/level" + std::to_string(i);
    ::mkdir(deep.c_str(), 0777);
  }
  struct Case {
    std::string hostPath;
    WORD error;
  };
  for (const Case& c :
       {Case{outside.file("secret.txt"), DOSERR_INVALID_DRIVE}, Case{"relative/path.txt", DOSERR_INVALID_DRIVE},
        Case{"", DOSERR_INVALID_DRIVE}, Case{host("deep/../here.txt"), DOSERR_INVALID_DRIVE},
        Case{host("missing.txt"), DOSERR_FILE_NOT_FOUND}, Case{host("missing/here.txt"), DOSERR_FILE_NOT_FOUND},
        Case{host("here.txt/more"), DOSERR_FILE_NOT_FOUND}, Case{host("leak.txt"), DOSERR_ACCESS_DENIED},
        Case{host("away/secret.txt"), DOSERR_ACCESS_DENIED}, Case{deep, DOSERR_PATH_NOT_FOUND}}) {
    std::string name;
    EXPECT_EQ(dosName(c.hostPath, name), c.error) << c.hostPath;
    EXPECT_EQ(name, "") << c.hostPath;
  }
  EXPECT_EQ(PlatformHostToDosName(nullptr, nullptr, 0), DOSERR_INVALID_DRIVE);

  // A link that stays inside the drive is its own name and reaches its file.
  std::string name;
  ASSERT_EQ(dosName(host("alias.txt"), name), DOSERR_NONE);
  EXPECT_EQ(name, "D:\\ALIAS.TXT");
  EXPECT_EQ(readAll(name), "x");
  // A buffer too small takes nothing.
  EXPECT_EQ(dosName(host("here.txt"), name, 5), DOSERR_PATH_NOT_FOUND);
}

TEST_F(HostNames, AFolderReachedThroughAHostLinkAboveTheRoot) {
  hostDir("real");
  hostFile("real/file.txt", "through");
  ASSERT_EQ(::symlink(host("real").c_str(), outside.file("shortcut").c_str()), 0);
  std::string name;
  EXPECT_EQ(dosName(outside.file("shortcut/file.txt"), name), DOSERR_NONE);
  EXPECT_EQ(name, "D:\\REAL\\FILE.TXT");
  EXPECT_EQ(readAll(name), "through");
}

}  // namespace
