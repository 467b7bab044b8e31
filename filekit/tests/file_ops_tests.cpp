// Exists, delete, rename, directories, attributes and the current path.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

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
      {"DIR\\", QFILE_ATTR_DIRECTORY},     {"D:\\", QFILE_ATTR_DIRECTORY},  {"D:", QFILE_ATTR_DRIVE},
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

// Out of file descriptors, a folder cannot be listed. That must show as
// "Too many files", never as a missing file, and a create must then not add
// a second host file whose name differs from the existing one only in case.
TEST_F(FileOps, RunningOutOfDescriptorsIsReportedNotTakenForAMissingFile) {
  hostFile("Mixed.txt", "data");
  hostDir("Folder");
  hostFile("Folder/Mixed.txt", "data");
  struct Case {
    const char* what;
    std::function<bool()> call;
  };
  auto opens = [](const char* name) {
    return [name] {
      QFILEHANDLE file = QFILEOPEN(name, 0);
      return file && QFILECLOSE(file);
    };
  };
  auto creates = [](const char* name) {
    return [name] {
      QFILEHANDLE file = QFILECREATE(name, 1);
      return file && QFILEWRITE(file, "data", 4) == 4 && QFILECLOSE(file);
    };
  };
  const Case cases[] = {
      {"open", opens("MIXED.TXT")},
      {"open in a folder", opens("FOLDER\\MIXED.TXT")},
      {"exists", [] { return QFILEEXISTS("MIXED.TXT") != 0; }},
      {"create", creates("MIXED.TXT")},
      {"create in a folder", creates("FOLDER\\MIXED.TXT")},
  };
  for (int spare = 0; spare <= 3; ++spare) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string text;
      int lowest = dup(0);
      close(lowest);
      struct rlimit limit {};
      getrlimit(RLIMIT_NOFILE, &limit);
      limit.rlim_cur = rlim_t(lowest + spare);
      setrlimit(RLIMIT_NOFILE, &limit);
      for (const Case& c : cases) {
        QFILEERRORCLEAR();
        if (!c.call() && QFILEERRORVAL() != QFILE_ERR_TOO_MANY_FILES)
          text += std::string(c.what) + " gave " + std::to_string(QFILEERRORVAL()) + "\n";
      }
      (void)!write(report[1], text.data(), text.size());
      _exit(0);
    }
    close(report[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(text, "") << spare << " descriptors to spare";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      names.push_back(entry.path().filename().string());
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("Mixed.txt", "Folder")) << spare;
    EXPECT_FALSE(hostExists("Folder/mixed.txt")) << spare;
  }
}

}  // namespace
