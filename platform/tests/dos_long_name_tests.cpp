// Long-name drives: host names taken and given as they are, the aliases
// still valid beside them, and the refusals that keep a name from reaching
// the wrong file.
#include <fcntl.h>
#include <platform/dos.h>
#include <platform/kernel.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "dos_test_support.h"

namespace {

using dostest::DriveTest;

class LongDriveTest : public DriveTest {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    ASSERT_TRUE(PlatformDosSetLongNames(3, TRUE));
  }

  struct Entry {
    std::string longName, shortName;
    uint64_t size;
  };
  static std::vector<Entry> findLong(const std::string& pattern, WORD attributes = 0) {
    std::vector<Entry> entries;
    DOSFINDLONG record;
    WORD error = DosFindFirstLong(pattern.c_str(), attributes, &record);
    for (int guard = 0; error == DOSERR_NONE && guard < 10000; ++guard) {
      entries.push_back({record.longName, record.shortName, record.size});
      error = DosFindNextLong(&record);
    }
    EXPECT_EQ(error, DOSERR_NO_MORE_FILES);
    return entries;
  }
  static std::vector<std::string> longNames(const std::string& pattern, WORD attributes = 0) {
    std::vector<std::string> names;
    for (const Entry& e : findLong(pattern, attributes)) names.push_back(e.longName);
    return names;
  }
  static WORD write(const std::string& dosName, const std::string& text) {
    WORD handle = 0;
    if (WORD error = DosCreate(dosName.c_str(), 0, &handle)) return error;
    WORD done = 0;
    DosWrite(handle, text.data(), WORD(text.size()), &done);
    DosClose(handle);
    return DOSERR_NONE;
  }
  std::string hostText(const std::string& relative) const {
    std::ifstream in(host(relative), std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> hostNames() const {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder.path()))
      names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Names made through the DOS calls arrive on the host as given (UTF-8 for
// the ANSI letters), read back by their own name, by another case and by
// their alias, and a long search shows both forms.
TEST_F(LongDriveTest, NamesAreKeptAsGivenAndReachedByAnyCaseAndByAlias) {
  const std::string longest = std::string(251, 'n') + ".txt";
  struct Case {
    std::string dosName, hostName, otherCase, alias;
  } cases[] = {
      {"another long name with spaces.txt", "another long name with spaces.txt", "ANOTHER LONG NAME WITH SPACES.TXT",
       "ANOTHE~1.TXT"},
      {"This is a Very Long Linux File Name.tar.gz", "This is a Very Long Linux File Name.tar.gz",
       "this is a very long linux file name.TAR.GZ", "THISIS~1.GZ"},
      {"caf\xE9.txt", "caf\xC3\xA9.txt", "CAF\xC9.TXT", "CAF_~1.TXT"},
      {"MixedCase.Md", "MixedCase.Md", "mixedcase.md", "MIXEDC~1.MD"},
      {".hidden config", ".hidden config", ".HIDDEN CONFIG", "HIDDEN~1"},
      {longest, longest, std::string(251, 'N') + ".TXT", "NNNNNN~1.TXT"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostName);
    const std::string body = "body " + std::to_string(++number);
    ASSERT_EQ(write(c.dosName, body), DOSERR_NONE);
    EXPECT_EQ(hostText(c.hostName), body);
    EXPECT_EQ(readAll(c.dosName), body);
    EXPECT_EQ(readAll(c.otherCase), body);
    const std::vector<Entry> found = findLong(c.dosName, DOSATTR_HIDDEN);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].longName, c.dosName);
    EXPECT_EQ(found[0].shortName, c.alias);
    EXPECT_EQ(readAll(c.alias), body);
  }
  // The short search still shows only 8.3 forms.
  EXPECT_THAT(find("*.*", DOSATTR_HIDDEN), ::testing::UnorderedElementsAre("ANOTHE~1.TXT", "THISIS~1.GZ", "CAF_~1.TXT",
                                                                           "MIXEDC~1.MD", "HIDDEN~1", "NNNNNN~1.TXT"));
}

TEST_F(LongDriveTest, NamesALongNameCannotBeAreRefusedAndNothingIsMade) {
  struct Case {
    const char* what;
    std::string name;
  } cases[] = {
      {"256 bytes", std::string(252, 'x') + ".txt"},
      {"a colon", "ab:c.txt"},
      {"a star", "a*b.txt"},
      {"a question mark", "what?.txt"},
      {"a quote", "say \"hi\".txt"},
      {"angle brackets", "<b>.txt"},
      {"a bar", "a|b.txt"},
      {"a control character", "line\nend.txt"},
      {"a code 1252 leaves unassigned", "x\x81y.txt"},
      {"a whole name past 260 bytes", std::string(130, 'd') + "\\" + std::string(130, 'f')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WORD handle = 0;
    EXPECT_EQ(DosCreate(c.name.c_str(), 0, &handle), DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(handle, 0);
  }
  EXPECT_TRUE(hostNames().empty());
}

// Two host names that differ only in case: each is reached by its exact
// name, and a name matching neither exactly reaches neither of them.
TEST_F(LongDriveTest, NamesThatDifferOnlyInCaseAreNeverReachedByChance) {
  hostFile("Report.txt", "upper");
  hostFile("report.TXT", "lower");
  hostFile("notes.txt", "notes");
  EXPECT_EQ(readAll("Report.txt"), "upper");
  EXPECT_EQ(readAll("report.TXT"), "lower");
  WORD handle = 0;
  EXPECT_EQ(DosOpen("REPORT.TXT", DOS_OPEN_READ, &handle), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(DosCreate("REPORT.TXT", 0, &handle), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(DosDelete("report.txt"), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(DosRename("notes.txt", "REPORT.txt"), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(hostText("Report.txt"), "upper");
  EXPECT_EQ(hostText("report.TXT"), "lower");
  // One name in another case is that one file, never a second one.
  ASSERT_EQ(write("NOTES.TXT", "rewritten"), DOSERR_NONE);
  EXPECT_EQ(hostText("notes.txt"), "rewritten");
  EXPECT_THAT(hostNames(), ::testing::ElementsAre("Report.txt", "notes.txt", "report.TXT"));
}

// A host name with no ANSI form is still listed and reached, by its alias.
TEST_F(LongDriveTest, HostNamesWithoutAnAnsiFormAreReachedByTheirAlias) {
  hostFile("\xE6\x97\xA5\xE6\x9C\xAC.txt", "kanji");
  hostFile("bad\xFF.txt", "not utf-8");
  const std::vector<Entry> found = findLong("*.txt");
  ASSERT_EQ(found.size(), 2u);
  for (const Entry& e : found) {
    SCOPED_TRACE(e.shortName);
    std::string lowered = e.shortName;
    for (char& c : lowered) c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(e.longName, lowered);  // the alias, shown in lower case as DOS names are
    EXPECT_NE(readAll(e.shortName), "<cannot open>");
  }
}

TEST_F(LongDriveTest, LongSearchesMatchAcrossTheWholeNameWithoutRegardToCase) {
  hostFile("Long Report.txt");
  hostFile("short.txt");
  hostFile("README");
  hostDir("Project Files");
  EXPECT_THAT(longNames("*report*"), ::testing::ElementsAre("Long Report.txt"));
  EXPECT_THAT(longNames("*.*"), ::testing::ElementsAre("Long Report.txt", "README", "short.txt"));
  EXPECT_THAT(longNames("*.*", DOSATTR_DIRECTORY),
              ::testing::ElementsAre("Long Report.txt", "Project Files", "README", "short.txt"));
  EXPECT_THAT(longNames("*.TXT"), ::testing::ElementsAre("Long Report.txt", "short.txt"));
  EXPECT_THAT(longNames("LONGRE~1.TXT"), ::testing::ElementsAre("Long Report.txt"));
  EXPECT_THAT(longNames("s?ort.txt"), ::testing::ElementsAre("short.txt"));
  EXPECT_TRUE(longNames("*.doc").empty());
}

TEST_F(LongDriveTest, FoldersHaveLongFormsAndTheCurrentOneKeepsBoth) {
  hostDir("Some Folder");
  hostDir("Some Folder/Inner Part");
  hostFile("Some Folder/Inner Part/Deep File.txt", "deep");
  ASSERT_EQ(DosChangeDir("some folder\\INNER PART"), DOSERR_NONE);
  char text[DOS_LONG_PATH_CAPACITY] = "";
  ASSERT_EQ(DosGetCurrentDirLong(0, text, sizeof text), DOSERR_NONE);
  EXPECT_STREQ(text, "Some Folder\\Inner Part");
  ASSERT_EQ(DosGetCurrentDir(0, text, 64), DOSERR_NONE);
  EXPECT_STREQ(text, "SOMEFO~1\\INNERP~1");
  ASSERT_EQ(DosGetLongPathName("deep file.txt", text, sizeof text), DOSERR_NONE);
  EXPECT_STREQ(text, "D:\\Some Folder\\Inner Part\\Deep File.txt");
  ASSERT_EQ(DosQualifyName("deep file.txt", text, sizeof text), DOSERR_NONE);
  EXPECT_STREQ(text, "D:\\SOMEFO~1\\INNERP~1\\DEEPFI~1.TXT");
  EXPECT_EQ(readAll("..\\..\\..\\Some Folder\\Inner Part\\Deep File.txt"), "deep");
  EXPECT_EQ(DosGetLongPathName("missing.txt", text, sizeof text), DOSERR_FILE_NOT_FOUND);
  EXPECT_EQ(DosGetLongPathName("deep file.txt", text, 10), DOSERR_PATH_NOT_FOUND);
}

// The drive's confinement holds for long names as for short ones.
TEST_F(LongDriveTest, LongNamesNeverLeaveTheDrive) {
  platform::testing::TempFolder outside;
  platform::testing::writeFile(outside.file("secret file.txt"), "secret");
  ASSERT_EQ(::symlink(outside.path().c_str(), host("link to outside").c_str()), 0);
  ASSERT_EQ(::symlink(outside.file("secret file.txt").c_str(), host("a link.txt").c_str()), 0);
  WORD handle = 0;
  EXPECT_EQ(DosOpen("link to outside\\secret file.txt", DOS_OPEN_READ, &handle), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(DosOpen("a link.txt", DOS_OPEN_READ, &handle), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(DosCreate("link to outside\\new file.txt", 0, &handle), DOSERR_ACCESS_DENIED);
  // ".." inside a name is part of the name; as a component it stops at the root.
  ASSERT_EQ(write("a..b .. c.txt", "dots"), DOSERR_NONE);
  EXPECT_EQ(hostText("a..b .. c.txt"), "dots");
  ASSERT_EQ(write("..\\..\\..\\escaped.txt", "kept inside"), DOSERR_NONE);
  EXPECT_EQ(hostText("escaped.txt"), "kept inside");
  EXPECT_FALSE(std::filesystem::exists(outside.file("new file.txt")));
}

TEST_F(LongDriveTest, SizesPastFourGigabytesAreWholeInTheLongRecord) {
  hostFile("big image.iso");
  ASSERT_EQ(::truncate(host("big image.iso").c_str(), 5LL << 30), 0);
  const std::vector<Entry> found = findLong("big image.iso");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].size, 5ULL << 30);
  DOSFINDBUFFER shortRecord;
  ASSERT_EQ(DosFindFirst("BIGIMA~1.ISO", 0, &shortRecord), DOSERR_NONE);
  const DWORD shortSize = shortRecord.size;  // the record is packed
  EXPECT_EQ(shortSize, 0xFFFFFFFFu);
  DosFindClose(&shortRecord);
}

// A drive that is not declared keeps the short names it always had; the
// long calls give those.
TEST_F(DriveTest, AShortNameDriveIsUnchangedAndItsLongCallsGiveShortNames) {
  EXPECT_FALSE(DosDriveLongNames(3));
  hostFile("another long name with spaces.txt");
  DOSFINDLONG record;
  ASSERT_EQ(DosFindFirstLong("*.*", 0, &record), DOSERR_NONE);
  EXPECT_STREQ(record.longName, "ANOTHE~1.TXT");
  EXPECT_STREQ(record.shortName, "ANOTHE~1.TXT");
  DosFindCloseLong(&record);
  // New names are made in lower case, as they always were.
  WORD handle = 0;
  ASSERT_EQ(DosCreate("MixedCase.Md", 0, &handle), DOSERR_NONE);
  DosClose(handle);
  EXPECT_TRUE(std::filesystem::exists(host("mixedcase.md")));
  EXPECT_FALSE(std::filesystem::exists(host("MixedCase.Md")));
}

TEST(LongDriveDeclaration, PlatformIniDeclaresALongNameDriveEitherWay) {
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder d, e, comma;
  std::filesystem::create_directories(comma.path() + "/with,comma");
  std::ofstream(home.path() + "/platform.ini") << "[Drives]\nD=" << d.path() << " , Long\nE=" << e.path()
                                               << "\nF=" << comma.path() << "/with,comma\n[Drive E]\nNames=long\n";
  PlatformDosReset();
  EXPECT_TRUE(DosDriveLongNames(3));
  EXPECT_TRUE(DosDriveLongNames(4));
  EXPECT_TRUE(DosDriveValid(5));
  EXPECT_FALSE(DosDriveLongNames(5));
  EXPECT_FALSE(DosDriveLongNames(2));
  EXPECT_FALSE(PlatformDosSetLongNames(20, TRUE));  // not mapped
  PlatformDosReset();
}

}  // namespace
