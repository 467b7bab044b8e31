// DOS names over host names: aliases, case, wildcards and attribute masks.
#include <unistd.h>

#include <map>

#include "dos_test_support.h"

using dostest::DriveTest;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

class DosNames : public DriveTest {};

TEST_F(DosNames, HostNamesThatDoNotFitAreReachedThroughStableAliases) {
  const std::map<std::string, std::string> hostToDos = {
      {"README.TXT", "README.TXT"},
      {"ReadMe.txt", "README~1.TXT"},
      {"longfile_other.text", "LONGFI~1.TEX"},
      {"longfilename.text", "LONGFI~2.TEX"},
      {".profile", "PROFIL~1"},
      {"my file+name.tar.gz", "MYFILE~1.GZ"},
      {"short.c", "SHORT.C"},
      {"caf\xc3\xa9.txt", "CAF_~1.TXT"},
  };
  for (const auto& [hostName, dosName] : hostToDos) hostFile(hostName, "content of " + hostName);

  std::vector<std::string> expected;
  for (const auto& entry : hostToDos) expected.push_back(entry.second);
  EXPECT_THAT(find("D:\\*.*", DOSATTR_HIDDEN), ::testing::UnorderedElementsAreArray(expected));
  for (const auto& [hostName, dosName] : hostToDos) EXPECT_EQ(readAll(dosName), "content of " + hostName) << dosName;

  // New names of another alias stem, or sorting after the existing ones,
  // rename nothing that exists.
  hostFile("longfilezzz.text");
  hostFile("aaa-long-name.text");
  EXPECT_EQ(readAll("LONGFI~1.TEX"), "content of longfile_other.text");
  EXPECT_EQ(readAll("LONGFI~2.TEX"), "content of longfilename.text");

  // Nor does a new name that sorts before them: an alias keeps its number.
  hostFile("longfile_a.text", "newest");
  EXPECT_EQ(readAll("LONGFI~1.TEX"), "content of longfile_other.text");
  EXPECT_EQ(readAll("LONGFI~2.TEX"), "content of longfilename.text");
  EXPECT_THAT(find("D:\\LONGFI*.*", 0), ::testing::IsSupersetOf({std::string("LONGFI~4.TEX")}));
  EXPECT_EQ(readAll("LONGFI~4.TEX"), "newest");  // ~3 went to longfilezzz.text
}

TEST_F(DosNames, ComponentsResolveWithoutRegardToCaseAndNewNamesAreLowerCase) {
  hostDir("MixedDir");
  hostFile("MixedDir/Data.Txt", "mixed");
  EXPECT_EQ(readAll("d:\\mixeddir\\DATA.txt"), "mixed");
  EXPECT_EQ(readAll("MIXEDDIR/data.TXT"), "mixed");

  WORD handle = 0;
  ASSERT_EQ(DosCreate("D:\\NEWFILE.TXT", 0, &handle), DOSERR_NONE);
  DosClose(handle);
  ASSERT_EQ(DosMakeDir("D:\\NEWDIR"), DOSERR_NONE);
  ASSERT_EQ(DosCreate("D:\\MIXEDDIR\\OUT.DAT", 0, &handle), DOSERR_NONE);
  DosClose(handle);
  struct stat st {};
  EXPECT_EQ(::stat(host("newfile.txt").c_str(), &st), 0);
  EXPECT_EQ(::stat(host("newdir").c_str(), &st), 0);
  EXPECT_EQ(::stat(host("MixedDir/out.dat").c_str(), &st), 0);

  // Creating an existing name reuses its host spelling.
  ASSERT_EQ(DosCreate("D:\\mixeddir\\data.txt", 0, &handle), DOSERR_NONE);
  DosClose(handle);
  EXPECT_EQ(::stat(host("MixedDir/data.txt").c_str(), &st), -1);
}

TEST_F(DosNames, WildcardsFollowDosFieldRules) {
  for (const char* name : {"readme.txt", "readme", "read.me", "makefile", "a.b", "ab.c", "abc.cpp", "x.tx"})
    hostFile(name);
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"*.*", {"A.B", "AB.C", "ABC.CPP", "MAKEFILE", "READ.ME", "README", "README.TXT", "X.TX"}},
      {"*", {"MAKEFILE", "README"}},
      {"*.", {"MAKEFILE", "README"}},
      {"READ*.*", {"READ.ME", "README", "README.TXT"}},
      {"READ*", {"README"}},
      {"A?.*", {"A.B", "AB.C"}},
      {"??.C", {"AB.C"}},
      {"*.C*", {"AB.C", "ABC.CPP"}},
      {"*.TX?", {"README.TXT", "X.TX"}},
      {"*.TX", {"X.TX"}},
      {"readme.txt", {"README.TXT"}},
      {"nothing.*", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found = find(c.pattern, 0);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.names) << c.pattern;
  }
}

TEST_F(DosNames, AttributeMasksAddHiddenAndDirectoryEntries) {
  hostFile("plain.txt");
  hostFile(".hidden");
  hostFile("locked.txt");
  ::chmod(host("locked.txt").c_str(), 0444);
  hostDir("sub");
  hostFile("sub/inner.txt");

  EXPECT_THAT(find("*.*", 0), UnorderedElementsAre("PLAIN.TXT", "LOCKED.TXT"));
  EXPECT_THAT(find("*.*", DOSATTR_READONLY | DOSATTR_ARCHIVE), UnorderedElementsAre("PLAIN.TXT", "LOCKED.TXT"));
  EXPECT_THAT(find("*.*", DOSATTR_HIDDEN), UnorderedElementsAre("PLAIN.TXT", "LOCKED.TXT", "HIDDEN~1"));
  EXPECT_THAT(find("*.*", DOSATTR_DIRECTORY), UnorderedElementsAre("PLAIN.TXT", "LOCKED.TXT", "SUB"));
  // "." and ".." exist below a root only.
  EXPECT_THAT(find("SUB\\*.*", DOSATTR_DIRECTORY), ElementsAre(".", "..", "INNER.TXT"));
  EXPECT_THAT(find("*.*", DOSATTR_VOLUME), ElementsAre());

  DOSFINDBUFFER buffer;
  ASSERT_EQ(DosFindFirst("LOCKED.TXT", 0, &buffer), DOSERR_NONE);
  EXPECT_EQ(buffer.attribute, DOSATTR_READONLY | DOSATTR_ARCHIVE);
  EXPECT_EQ(DWORD{buffer.size}, 1u);
  ASSERT_EQ(DosFindFirst("SUB", DOSATTR_DIRECTORY, &buffer), DOSERR_NONE);
  EXPECT_EQ(buffer.attribute, DOSATTR_DIRECTORY);
  EXPECT_EQ(DosFindFirst("SUB", 0, &buffer), DOSERR_NO_MORE_FILES);
  EXPECT_EQ(DosFindFirst("NOSUCH\\*.*", 0, &buffer), DOSERR_PATH_NOT_FOUND);
}

TEST_F(DosNames, SearchesRunSideBySideAndForgedBuffersFindNothing) {
  hostFile("one.txt");
  hostFile("two.txt");
  DOSFINDBUFFER first, second;
  ASSERT_EQ(DosFindFirst("*.TXT", 0, &first), DOSERR_NONE);
  ASSERT_EQ(DosFindFirst("*.TXT", 0, &second), DOSERR_NONE);
  EXPECT_STREQ(first.name, "ONE.TXT");
  EXPECT_STREQ(second.name, "ONE.TXT");
  ASSERT_EQ(DosFindNext(&first), DOSERR_NONE);
  EXPECT_STREQ(first.name, "TWO.TXT");
  EXPECT_EQ(DosFindNext(&first), DOSERR_NO_MORE_FILES);
  EXPECT_EQ(DosFindNext(&first), DOSERR_NO_MORE_FILES);
  DosFindClose(&second);
  EXPECT_EQ(DosFindNext(&second), DOSERR_NO_MORE_FILES);

  DOSFINDBUFFER forged;
  std::memset(&forged, 0xF5, sizeof forged);
  EXPECT_EQ(DosFindNext(&forged), DOSERR_NO_MORE_FILES);
}

}  // namespace
