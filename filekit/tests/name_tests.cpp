// The 8.3 name check, the local-name maker and path and name extraction.
#include <cstring>

#include "filekit_test_support.h"

namespace {

TEST(NameCheck, AcceptsEightThreeAndReportsWhatIsTooLong) {
  struct Case {
    const char* name;
    BOOL valid;
    short error;
  } cases[] = {
      {"ABCDEFGH.TXT", TRUE, 0},
      {"ABCDEFGHI.TXT", FALSE, 18},
      {"A.TEXT", FALSE, 19},
      {"", FALSE, 5},
      {".AB", TRUE, 0},
      {"A.B.C", TRUE, 0},
      {"A.B.CD", FALSE, 19},
      {"ABCDEFGHI", FALSE, 18},
      {"ABCDEFGH", TRUE, 0},
      {"C:\\DIR.LONGNAME\\FILE.TXT", TRUE, 0},
      {"C:\\DIR\\", FALSE, 5},
      {"D:", FALSE, 5},
      {"d:/longer/thanthis.c", TRUE, 0},
      {"X:NINECHARS.C", FALSE, 18},
  };
  for (const Case& c : cases) {
    QFILEERRORCLEAR();
    EXPECT_EQ(QFILEVALIDATEFILENAME(c.name), c.valid) << c.name;
    EXPECT_EQ(QFILEERRORVAL(), c.error) << c.name;
  }
  EXPECT_FALSE(QFILEVALIDATEFILENAME(nullptr));
  EXPECT_EQ(QFILEERRORVAL(), 5);
}

TEST(LocalName, KeepsValidCharactersInEightThree) {
  struct Case {
    const char* source;
    const char* result;  // null: the name cannot be made
  } cases[] = {
      {"my file+name.tar.gz", "myfilena.gz"},
      {"README", "README"},
      {"$$$", "$$$"},
      {"+++", nullptr},
      {"C:\\TMP\\long-name.text", "C:\\TMP\\long-nam.tex"},
      {"..hidden.Profile", "hidden.Pro"},
      {"a b'c.t x t", "abc.txt"},
      {"caf\xe9.txt", "caf.txt"},
      {"D:dir/sub:x.y", "D:dir/sub:x.y"},
      {"dir\\", nullptr},
      {"{x}~.`@^", "{x}~.`@^"},
  };
  for (const Case& c : cases) {
    char out[64];
    std::memset(out, '#', sizeof out);
    QFILEERRORCLEAR();
    BOOL made = QFILEMAKELOCALNAME(c.source, out);
    if (c.result) {
      EXPECT_TRUE(made) << c.source;
      EXPECT_STREQ(out, c.result) << c.source;
    } else {
      EXPECT_FALSE(made) << c.source;
      EXPECT_EQ(QFILEERRORVAL(), 5) << c.source;
    }
    // Never longer than the source.
    EXPECT_EQ(out[std::strlen(c.source) + 1], '#') << c.source;
  }
  char out[8];
  EXPECT_FALSE(QFILEMAKELOCALNAME(nullptr, out));
}

TEST(Extraction, SplitsAtTheLastSeparator) {
  struct Case {
    const char* path;
    const char* name;
    const char* directory;  // null: no separator
  } cases[] = {
      {"C:\\DOS\\FILE.TXT", "FILE.TXT", "C:\\DOS\\"},
      {"C:FILE.TXT", "FILE.TXT", "C:"},
      {"dir/sub/x", "x", "dir/sub/"},
      {"PLAIN.TXT", "PLAIN.TXT", nullptr},
      {"C:\\DIR\\", "", "C:\\DIR\\"},
  };
  for (const Case& c : cases) {
    char name[64], directory[64] = "untouched";
    EXPECT_TRUE(QFILEEXTRACTFILENAME(c.path, name));
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(QFILEEXTRACTPATH(c.path, directory), c.directory ? TRUE : FALSE) << c.path;
    EXPECT_STREQ(directory, c.directory ? c.directory : "untouched");
  }
  char same[] = "C:\\DIR\\NAME.EXT";
  EXPECT_TRUE(QFILEEXTRACTPATH(same, same));
  EXPECT_STREQ(same, "C:\\DIR\\");
  char out[8];
  EXPECT_FALSE(QFILEEXTRACTFILENAME(nullptr, out));
  EXPECT_FALSE(QFILEEXTRACTPATH("x", nullptr));
}

}  // namespace
