// LB_DIR and CB_DIR: lists filled from a folder on drive D: through the DOS
// layer, for each attribute mask the lists are asked with.
#include <platform/codepages.h>

#include "dos_test_support.h"
#include "gui_test_support.h"

namespace {

using Names = std::vector<std::string>;

class DirectoryList : public dostest::DriveTest {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    hostFile("readme.txt");
    hostFile("notes.txt");
    hostFile("data.bin");
    hostFile(".hidden");
    hostDir("sub");
    hostFile("sub/inner.txt");
    ASSERT_EQ(DosSetAttributes("NOTES.TXT", DOSATTR_READONLY), DOSERR_NONE);
    dialog = CreateDialog(PlatformModuleInstance(), MAKEINTRESOURCE(200), 0, guitest::recordingDialog);
    ASSERT_NE(dialog, 0);
  }
  void TearDown() override {
    if (IsWindow(dialog)) DestroyWindow(dialog);
    DriveTest::TearDown();
  }
  LRESULT fill(UINT message, int id, WORD flags, const char* pattern) {
    return SendDlgItemMessage(dialog, id, message, flags, reinterpret_cast<LPARAM>(pattern));
  }
  Names items(int id, UINT countMessage, UINT textMessage) {
    Names names;
    int count = int(SendDlgItemMessage(dialog, id, countMessage, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[64] = "";
      SendDlgItemMessage(dialog, id, textMessage, WPARAM(i), reinterpret_cast<LPARAM>(text));
      names.push_back(text);
    }
    return names;
  }
  HWND dialog = 0;
};

struct DirCase {
  const char* what;
  WORD flags;
  const char* pattern;
  Names expected;  // in the sorted list's order
};

const DirCase kCases[] = {
    {"ordinary and read-only files", DDL_READWRITE, "*.*", {"data.bin", "notes.txt", "readme.txt"}},
    {"a null pattern is every name", DDL_READWRITE, nullptr, {"data.bin", "notes.txt", "readme.txt"}},
    {"the pattern is an ANSI name in any case", DDL_READWRITE, "*.TxT", {"notes.txt", "readme.txt"}},
    {"directories in brackets", DDL_DIRECTORY, "*.*", {"[sub]", "data.bin", "notes.txt", "readme.txt"}},
    {"a subdirectory lists its parent", DDL_DIRECTORY, "SUB\\*.*", {"[..]", "inner.txt"}},
    {"only read-only files", DDL_READONLY | DDL_EXCLUSIVE, "*.*", {"notes.txt"}},
    {"only directories", DDL_DIRECTORY | DDL_EXCLUSIVE, "*.*", {"[sub]"}},
    {"only drives", DDL_DRIVES | DDL_EXCLUSIVE, "*.*", {"[-c-]", "[-d-]"}},
    {"files and drives", DDL_DRIVES, "*.bin", {"[-c-]", "[-d-]", "data.bin"}},
    {"hidden files when asked", DDL_HIDDEN | DDL_EXCLUSIVE, "*.*", {"hidden~1"}},
    {"a pattern that finds nothing", DDL_DIRECTORY, "*.xyz", {}},
};

TEST_F(DirectoryList, EachMaskListsItsNamesInTheirShownForms) {
  for (const DirCase& c : kCases) {
    SCOPED_TRACE(c.what);
    SendDlgItemMessage(dialog, 201, LB_RESETCONTENT, 0, 0);
    LRESULT last = fill(LB_DIR, 201, c.flags, c.pattern);
    Names names = items(201, LB_GETCOUNT, LB_GETTEXT);
    EXPECT_EQ(names, c.expected);
    if (c.expected.empty()) EXPECT_EQ(last, LB_ERR);
    else EXPECT_TRUE(last >= 0 && last < LRESULT(names.size()));
  }
}

TEST_F(DirectoryList, NamesAreAddedToWhatTheListHolds) {
  SendDlgItemMessage(dialog, 202, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first"));
  EXPECT_EQ(fill(LB_DIR, 202, DDL_READONLY | DDL_EXCLUSIVE, "*.*"), 1);
  EXPECT_EQ(items(202, LB_GETCOUNT, LB_GETTEXT), (Names{"first", "notes.txt"}));
}

TEST_F(DirectoryList, APathOrPatternThatCannotExistIsAnErrorAndAddsNothing) {
  std::string tooLong(300, 'A');
  for (const char* pattern : {"NOWHERE\\*.*", "Q:\\*.*", tooLong.c_str()}) {
    SCOPED_TRACE(pattern);
    EXPECT_EQ(fill(LB_DIR, 201, DDL_DIRECTORY | DDL_DRIVES, pattern), LB_ERR);
    EXPECT_EQ(SendDlgItemMessage(dialog, 201, LB_GETCOUNT, 0, 0), 0);
  }
}

TEST_F(DirectoryList, AComboBoxIsFilledThroughItsListAndShowsTheChoice) {
  LRESULT last = fill(CB_DIR, 205, DDL_DIRECTORY | DDL_EXCLUSIVE | DDL_DRIVES, "*.*");
  Names names = items(205, CB_GETCOUNT, CB_GETLBTEXT);
  EXPECT_EQ(names, (Names{"[sub]", "[-c-]", "[-d-]"}));
  EXPECT_EQ(last, 2);
  SendDlgItemMessage(dialog, 205, CB_SETCURSEL, 2, 0);
  EXPECT_EQ(guitest::textOf(GetDlgItem(dialog, 205)), "[-d-]");
}

}  // namespace
