// The client's own files: one file's entry, and directory listings as
// text lines and as tree entries, on a drive mapped to a temporary folder.
#include <gtest/gtest.h>

#include <filekit.h>
#include <ftpcore.h>
#include <platform/dos.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "session/session.h"
#include "test_home.h"

namespace ftptest {
namespace {

struct Item {
  WORD code;
  int level;
  std::string text;  // an entry's name, or a line
};

std::vector<Item>* gItems = nullptr;
FTPHANDLE gHandle = 0;
bool gCancelOnFirstEntry = false;

void record(HWND, WORD code, WORD, void* data) {
  if (!gItems) return;
  if (code == FTPN_CLIENT_CURRENT || code == FTPN_CLIENT_TREE || code == FTPN_CLIENT_FILE) {
    const auto* item = static_cast<const FTPDIRITEM*>(data);
    gItems->push_back({code, item->level, item->entry.name});
    if (gCancelOnFirstEntry) FTPSETVALUE(gHandle, nullptr, 3, 1);
  } else if (code == FTPN_OUTPUT) {
    gItems->push_back({code, 0, static_cast<const char*>(data)});
    if (gCancelOnFirstEntry) FTPSETVALUE(gHandle, nullptr, 3, 1);
  } else {
    gItems->push_back({code, 0, ""});
  }
}

// Drive D: is a temporary folder holding a.txt (3 bytes), b.dat (5 bytes)
// and sub\deep\inner with sub\deep\c.txt (7 bytes).
class LocalFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformDosReset();
    ASSERT_TRUE(PlatformDosMapDrive(3, folder.path().c_str()));
    ASSERT_EQ(DosSetDrive(3), DOSERR_NONE);
    platform::testing::writeFile(folder.file("a.txt"), "aaa");
    platform::testing::writeFile(folder.file("b.dat"), "bbbbb");
    ::mkdir(folder.file("sub").c_str(), 0777);
    ::mkdir(folder.file("sub/deep").c_str(), 0777);
    ::mkdir(folder.file("sub/deep/inner").c_str(), 0777);
    platform::testing::writeFile(folder.file("sub/deep/c.txt"), "ccccccc");
    handle = FTPGETHANDLE(FTPSTACK_DOS, 0, 0, 0, "", "");
    ASSERT_NE(handle, 0);
    notify.callback = record;
    gItems = &items;
    gHandle = handle;
    gCancelOnFirstEntry = false;
  }
  void TearDown() override {
    FTPCLOSEHANDLE(handle);
    gItems = nullptr;
    PlatformDosReset();
  }

  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const Item& i : items)
      if (i.code == FTPN_OUTPUT) out.push_back(i.text);
    return out;
  }
  std::vector<Item> entries() const {
    std::vector<Item> out;
    for (const Item& i : items)
      if (i.code >= FTPN_CLIENT_CURRENT && i.code <= FTPN_CLIENT_FILE) out.push_back(i);
    return out;
  }

  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder folder;
  FTPHANDLE handle = 0;
  FTPNOTIFY notify{};
  FTPSETTINGS settings{};
  std::vector<Item> items;
};

TEST_F(LocalFiles, OneFileOrDirectoryBecomesAnEntry) {
  struct Case {
    const char* name;
    short result;
    const char* entryName;
    BYTE directoryFlag;
    DWORD size;
  } cases[] = {
      {"A.TXT", 0, "a.txt", 0, 3},
      {"D:\\SUB\\DEEP\\C.TXT", 0, "c.txt", 0, 7},
      {"sub", 0, "sub", FTPDIR_DIRECTORY, 0},
      {"missing.txt", 4, "", 0, 0},
  };
  for (const Case& c : cases) {
    FTPDIRENTRY entry;
    std::memset(&entry, 0x55, sizeof entry);
    EXPECT_EQ(FTPLOCALFILEINFO(handle, &settings, c.name, &entry), c.result) << c.name;
    EXPECT_STREQ(entry.name, c.entryName) << c.name;
    BYTE flags = entry.flags;
    EXPECT_EQ(flags & FTPDIR_DIRECTORY, c.directoryFlag) << c.name;
    DWORD size = entry.size;  // packed: read by value
    EXPECT_EQ(size, c.size) << c.name;
    if (c.result == 0) EXPECT_EQ(flags & 0x38, 0x38) << c.name;
    else EXPECT_EQ(flags, 0) << "a missing file leaves a zeroed entry";
  }
  FTPDIRENTRY entry;
  ASSERT_EQ(FTPLOCALFILEINFO(handle, &settings, "a.txt", &entry), 0);
  EXPECT_STREQ(entry.sizeText, "       3");
  EXPECT_STREQ(entry.typeText, "txt");
  EXPECT_EQ(FTPLOCALFILEINFO(0x7777, &settings, "a.txt", &entry), 19);
  ftpcore::findSession(handle)->busy = 1;
  EXPECT_EQ(FTPLOCALFILEINFO(handle, &settings, "a.txt", &entry), 39);
  EXPECT_EQ(FTPGETLOCALDIRECTORY(handle, &settings, 0, "*.*", &notify), 39);
  ftpcore::findSession(handle)->busy = 0;
}

TEST_F(LocalFiles, TextListingWithHeadingAndSummary) {
  ASSERT_EQ(FTPGETLOCALDIRECTORY(handle, &settings, FTPLOCALDIR_HEADING, "*.*", &notify), 0);
  std::vector<std::string> out = lines();
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0], "Directory of D:\\");
  EXPECT_EQ(out[1].substr(0, 23), "sub               <DIR>");
  EXPECT_EQ(out[2].substr(0, 26), "a.txt                    3");
  EXPECT_EQ(out[3].substr(0, 26), "b.dat                    5");
  EXPECT_EQ(out[4], "1 directories, 2 file(s), 8 bytes");
  EXPECT_EQ(items.front().code, FTPN_STARTED);
  EXPECT_EQ(items.back().code, FTPN_ENDED);
}

TEST_F(LocalFiles, APatternThatNamesADirectoryListsItsContents) {
  ASSERT_EQ(FTPGETLOCALDIRECTORY(handle, &settings, 0, "SUB\\DEEP", &notify), 0);
  std::vector<std::string> out = lines();
  ASSERT_FALSE(out.empty());
  EXPECT_NE(out.back().find("file(s), 7 bytes"), std::string::npos) << out.back();
  items.clear();
  ASSERT_EQ(FTPGETLOCALDIRECTORY(handle, &settings, 0, "*.none", &notify), 0);
  EXPECT_EQ(lines(), std::vector<std::string>{"No matching files"});
}

TEST_F(LocalFiles, TreeModeSendsThePathThenEntriesWithoutSummary) {
  ASSERT_TRUE(QFILESETPATH("\\SUB\\DEEP"));
  ASSERT_EQ(FTPGETLOCALDIRECTORY(handle, &settings, FTPLOCALDIR_TREE, "*.*", &notify), 0);
  std::vector<Item> got = entries();
  ASSERT_EQ(got.size(), 6u);
  const Item expected[] = {{15, 0, "d:\\"},          {15, 1, "sub"},   {15, 2, "deep"},
                           {14, 2, "d:\\sub\\deep"}, {15, 3, "inner"}, {16, 3, "c.txt"}};
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].code, expected[i].code) << i;
    EXPECT_EQ(got[i].level, expected[i].level) << i;
    EXPECT_EQ(got[i].text, expected[i].text) << i;
  }
  EXPECT_TRUE(lines().empty());  // flags exactly 4: no summary
}

TEST_F(LocalFiles, ACancelStopsBothPassesAndSkipsTheSummary) {
  gCancelOnFirstEntry = true;
  ASSERT_EQ(FTPGETLOCALDIRECTORY(handle, &settings, 0, "*.*", &notify), 0);
  EXPECT_EQ(lines().size(), 1u);
  EXPECT_EQ(ftpcore::findSession(handle)->busy, 0);
}

}  // namespace
}  // namespace ftptest
