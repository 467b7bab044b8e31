// The file list: sorted insertion in its eight orders, finding and
// replacing items, the text of the selected names, filling from patterns,
// columns, capacity, and the calls that must stay quiet on bad windows.
#include <gtest/gtest.h>

#include <platform/dos.h>
#include <platform/testing.h>

#include <cstring>
#include <string>
#include <vector>

#include "filelist_support.h"
#include "test_home.h"

namespace {

using uikit::testing::add;
using uikit::testing::Host;
using uikit::testing::innerOf;
using uikit::testing::names;
using uikit::testing::selection;
using Names = std::vector<std::string>;

constexpr DWORD kGiB = 1024u * 1024u * 1024u;

class FileList : public ::testing::Test {
 protected:
  void SetUp() override { list = host.list(10, FILELIST_DETAILED | FILELIST_HSCROLL, 0, 0, 400, 300); }
  void selectRows(std::initializer_list<int> rows) {
    for (int row : rows) SendMessage(innerOf(list), LB_SETSEL, TRUE, row);
  }
  std::string build(DWORD capacity, char quote = 0, bool quoteIfQuote = false, char escape = 0, char wild1 = 0,
                    char wild2 = 0, DWORD* needed = nullptr) {
    std::vector<char> buffer(capacity + 1, '#');
    DWORD length = FILELISTBUILDLIST2(list, buffer.data(), capacity, quote, quoteIfQuote, escape, wild1, wild2, needed);
    EXPECT_EQ(std::strlen(buffer.data()), length);
    return buffer.data();
  }
  Host host{0, 0};
  HWND list = 0;
};

struct Entry {
  const char* name;
  DWORD size;
  DWORD date;
  const char* type;
  const char* attributes;
};

TEST_F(FileList, EachSortOrderPlacesItemsAfterTheirEqualsAndKeepsArrivalOrder) {
  // Names, sizes, dates and directories (type "d") mixed, added in this order.
  const Entry entries[] = {
      {"b", 10, 300, "f", "rw"},
      {"A", 30, 100, "d", "--"},
      {"a", 20, 200, "f", "rw"},
      {"Zeta", 3 * kGiB, 100, "d", "RW"},
      {"_u", 2 * kGiB + 1, 400, "F", "ro"},
      {"\xE9t\xE9", 0, 0xF0000000, "f", "Ro"},
  };
  struct Case {
    int order;
    Names expected;
  } cases[] = {
      {FILELIST_SORT_NAME, {"A", "Zeta", "_u", "a", "b", "\xE9t\xE9"}},
      {FILELIST_SORT_NAME_NOCASE, {"_u", "A", "a", "b", "Zeta", "\xE9t\xE9"}},
      {FILELIST_SORT_NEWEST, {"\xE9t\xE9", "_u", "b", "a", "A", "Zeta"}},
      {FILELIST_SORT_LARGEST, {"Zeta", "_u", "A", "a", "b", "\xE9t\xE9"}},
      {FILELIST_SORT_TYPE_NOCASE, {"A", "Zeta", "_u", "a", "b", "\xE9t\xE9"}},
      {FILELIST_SORT_TYPE, {"_u", "A", "Zeta", "a", "b", "\xE9t\xE9"}},
      {FILELIST_SORT_COLUMN5_NOCASE, {"A", "_u", "\xE9t\xE9", "b", "a", "Zeta"}},
  };
  for (const Case& c : cases) {
    SendMessage(list, FILELIST_RESET, 0, 0);
    for (const Entry& e : entries) ASSERT_GE(add(list, e.name, c.order, e.size, e.date, e.type, e.attributes), 0);
    EXPECT_EQ(names(list), c.expected) << "order " << c.order;
  }
}

TEST_F(FileList, SmallCasesOfTheOrders) {
  for (int order : {FILELIST_SORT_NAME, FILELIST_SORT_NAME_NOCASE}) {
    SendMessage(list, FILELIST_RESET, 0, 0);
    for (const char* name : {"b", "A", "a"}) add(list, name, order);
    EXPECT_EQ(names(list), (Names{"A", "a", "b"})) << order;
  }
  SendMessage(list, FILELIST_RESET, 0, 0);
  add(list, "ten", FILELIST_SORT_LARGEST, 10);
  add(list, "thirty", FILELIST_SORT_LARGEST, 30);
  add(list, "twenty", FILELIST_SORT_LARGEST, 20);
  EXPECT_EQ(names(list), (Names{"thirty", "twenty", "ten"}));
}

// Sizes of 2 GiB and more are large sizes: a comparison by the sign of a
// 32-bit difference would put 3 GiB below 10 bytes.
TEST_F(FileList, SizesAndDatesPastTwoGigabytesSortAsTheLargeNumbersTheyAre) {
  const DWORD sizes[] = {10, 3 * kGiB, 1 * kGiB, 0xFFFFFFFF, 2 * kGiB, 0};
  for (DWORD size : sizes) add(list, std::to_string(size).c_str(), FILELIST_SORT_LARGEST, size);
  EXPECT_EQ(names(list), (Names{"4294967295", "3221225472", "2147483648", "1073741824", "10", "0"}));
  SendMessage(list, FILELIST_RESET, 0, 0);
  for (DWORD date : sizes) add(list, std::to_string(date).c_str(), FILELIST_SORT_NEWEST, 0, date);
  EXPECT_EQ(names(list), (Names{"4294967295", "3221225472", "2147483648", "1073741824", "10", "0"}));
}

TEST_F(FileList, PositionsInsertAtAnIndexOrAppend) {
  add(list, "one");
  add(list, "three");
  EXPECT_EQ(add(list, "two", 1), 1);
  EXPECT_EQ(add(list, "four", 99), 3);  // past the end: appended
  EXPECT_EQ(add(list, "zero", 0), 0);
  EXPECT_EQ(names(list), (Names{"zero", "one", "two", "three", "four"}));
}

TEST_F(FileList, GetAndSetFindTheFirstItemByNameExactlyOrIgnoringCase) {
  FILELISTADDITEM2(list, FILELIST_APPEND, 5, "Read.me", "f", "1,024", "01-02-94", "12:00", "rw", 1024, 77, 3);
  FILELISTADDITEM2(list, FILELIST_APPEND, 0, "read.me", "f", "9", "", "", "", 9, 0, 0);
  char s1[FILELIST_MAX_STRING + 1], s2[FILELIST_MAX_STRING + 1], s3[FILELIST_MAX_STRING + 1];
  DWORD n0 = 0, n1 = 0, n2 = 0;
  ASSERT_TRUE(FILELISTGETITEM(list, "READ.ME", 0, s1, s2, s3, nullptr, nullptr, &n0, &n1, &n2));
  EXPECT_STREQ(s2, "1,024");
  EXPECT_STREQ(s3, "01-02-94");
  EXPECT_EQ(n0, 1024u);
  EXPECT_EQ(n1, 77u);
  EXPECT_EQ(n2, 3u);
  ASSERT_TRUE(FILELISTGETITEM(list, "read.me", FILELIST_MATCH_EXACT, s1, s2, nullptr, nullptr, nullptr, &n0, nullptr,
                              nullptr));
  EXPECT_STREQ(s2, "9");
  EXPECT_FALSE(FILELISTGETITEM(list, "READ.ME", FILELIST_MATCH_EXACT, s1, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr));
  EXPECT_FALSE(FILELISTGETITEM(list, "read", 0, s1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));

  // Replacing keeps the row and its selection and takes the name as given.
  SendMessage(innerOf(list), LB_SETSEL, TRUE, 1);
  ASSERT_TRUE(FILELISTSETITEM(list, "READ.ME", 0, "f", "2,048", "", "", "", 2048, 1, 1));
  EXPECT_EQ(names(list), (Names{"READ.ME", "read.me"}));
  EXPECT_EQ(selection(list), (std::vector<int>{1}));
  ASSERT_TRUE(FILELISTGETITEM(list, "READ.ME", FILELIST_MATCH_EXACT, s1, s2, nullptr, nullptr, nullptr, &n0, nullptr,
                              nullptr));
  EXPECT_STREQ(s2, "2,048");
  EXPECT_FALSE(FILELISTSETITEM(list, "missing", 0, "", "", "", "", "", 0, 0, 0));
}

// Names as servers send them: quotes, commas, wildcards, '%', '&' and the
// longest name there is; a longer one is refused, never cut into another
// file's name.
TEST_F(FileList, AwkwardNamesAreKeptAsTheyAreAndOverlongNamesRefused) {
  const std::string longest(FILELIST_MAX_STRING, 'n');
  const char* awkward[] = {"say \"hi\".txt", "a,b", "*.*", "100%", "R&D", longest.c_str()};
  for (const char* name : awkward) EXPECT_GE(add(list, name), 0) << name;
  EXPECT_EQ(add(list, std::string(FILELIST_MAX_STRING + 1, 'n').c_str()), -1);
  EXPECT_EQ(names(list), (Names{awkward, awkward + 6}));
  // Free-text columns are cut at the longest string an item keeps.
  std::string wide(FILELIST_MAX_STRING + 50, 'w');
  ASSERT_GE(FILELISTADDITEM2(list, FILELIST_APPEND, 0, "cut", wide.c_str(), "", "", "", "", 0, 0, 0), 0);
  char type[FILELIST_MAX_STRING + 1];
  ASSERT_TRUE(FILELISTGETITEM(list, "cut", 0, type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(std::string(type), std::string(FILELIST_MAX_STRING, 'w'));
}

TEST_F(FileList, BuildingTheNamesQuotesWhatWouldSplitOrMatch) {
  struct Case {
    Names selected;
    char quote;
    bool quoteIfQuote;
    char escape;
    const char* expected;
  } cases[] = {
      {{"my file", "a\"b"}, '"', false, '\\', "\"my file\" a\"b"},
      {{"a\"b"}, '"', true, '\\', "\"a\\\"b\""},
      {{"x*y", "p?q", "plain"}, '"', false, '\\', "\"x*y\" \"p?q\" plain"},
      {{"a,b", "\"lead"}, '"', false, '\\', "\"a,b\" \"\\\"lead\""},
      {{"back\\slash x"}, '"', false, '\\', "\"back\\\\slash x\""},
      {{"it's here"}, '\'', true, 0, "'it''s here'"},
      {{"my file", "*"}, 0, false, '\\', "my file *"},
  };
  for (const Case& c : cases) {
    SendMessage(list, FILELIST_RESET, 0, 0);
    for (const std::string& name : c.selected) add(list, name.c_str());
    SendMessage(innerOf(list), LB_SETSEL, TRUE, -1);
    DWORD needed = 0;
    EXPECT_EQ(build(1023, c.quote, c.quoteIfQuote, c.escape, '*', '?', &needed), c.expected);
    EXPECT_EQ(needed, std::strlen(c.expected));
  }
}

TEST_F(FileList, BuildingStopsAtTheFirstNameThatDoesNotFitAndCountsWhatIsNeeded) {
  add(list, "aaaaa");
  add(list, "bbbbbb");
  add(list, "c");
  SendMessage(innerOf(list), LB_SETSEL, TRUE, -1);
  DWORD needed = 0;
  EXPECT_EQ(build(10, 0, false, 0, 0, 0, &needed), "aaaaa");
  EXPECT_EQ(needed, 5u + 7u + 2u);  // the names that did not fit count, a later short one too
  EXPECT_EQ(build(needed + 1, 0, false, 0, 0, 0, &needed), "aaaaa bbbbbb c");
  EXPECT_EQ(needed, 14u);
  // Nothing selected: an empty text.
  SendMessage(list, FILELIST_DESELECTALL, 0, 0);
  EXPECT_EQ(build(100, 0, false, 0, 0, 0, &needed), "");
  EXPECT_EQ(needed, 0u);
}

// The needed length of a selection past 64 KB of names is the whole length,
// not what is left of it after 16 bits.
TEST_F(FileList, TheNeededLengthOfAHugeSelectionDoesNotWrap) {
  const std::string base(200, 'x');
  for (int i = 0; i < 400; ++i) add(list, (std::to_string(1000 + i) + base).c_str());
  SendMessage(innerOf(list), LB_SETSEL, TRUE, -1);
  DWORD needed = 0;
  char small[1024];
  EXPECT_EQ(FILELISTBUILDLIST2(list, small, 1023, '"', FALSE, '\\', '*', '?', &needed), 4u * 204u + 3u);
  const DWORD whole = 400u * 204u + 399u;  // every name and the blanks between them
  EXPECT_EQ(needed, whole);
  std::vector<char> buffer(whole + 1);
  EXPECT_EQ(FILELISTBUILDLIST2(list, buffer.data(), whole + 1, '"', FALSE, '\\', '*', '?', &needed), whole);
  EXPECT_EQ(needed, whole);
  EXPECT_EQ(std::string(buffer.data()).substr(whole - 204), "1399" + base);
}

// A buffer of 0 bytes has no room for anything: "size - 1" must not become
// a capacity of 65,535 or 4 GiB.
TEST_F(FileList, ABufferOfNoBytesIsLeftAlone) {
  add(list, "name");
  SendMessage(innerOf(list), LB_SETSEL, TRUE, -1);
  char guard[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(FILELISTBUILDLIST(list, guard, 0), 0u);
  EXPECT_EQ(guard[0], '#');
  DWORD needed = 99;
  EXPECT_EQ(FILELISTBUILDLIST2(list, guard, 0, 0, FALSE, 0, 0, 0, &needed), 0u);
  EXPECT_EQ(guard[0], '#');
  EXPECT_EQ(needed, 5u);
  char one[1] = {'#'};
  EXPECT_EQ(FILELISTBUILDLIST(list, one, 1), 0u);
  EXPECT_EQ(one[0], '\0');
  char room[6];
  EXPECT_EQ(FILELISTBUILDLIST(list, room, sizeof room), 0u);  // a name needs its length + 1 below the capacity
  char enough[7];
  EXPECT_EQ(FILELISTBUILDLIST(list, enough, sizeof enough), 4u);
  EXPECT_STREQ(enough, "name");
}

TEST_F(FileList, CallsOnWindowsThatAreNoFileListOrHaveNoRecordStayQuiet) {
  char buffer[16] = "untouched";
  DWORD needed = 7;
  for (HWND window : {HWND(0), HWND(0xBEEF), host.window}) {
    EXPECT_EQ(FILELISTADDITEM(window, FILELIST_APPEND, 0, "x"), -1);
    EXPECT_EQ(FILELISTBUILDLIST2(window, buffer, sizeof buffer, 0, FALSE, 0, 0, 0, &needed), 0u);
    EXPECT_EQ(needed, 0u);
    EXPECT_FALSE(FILELISTGETITEM(window, "x", 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr));
    EXPECT_FALSE(FILELISTSETITEM(window, "x", 0, "", "", "", "", "", 0, 0, 0));
    EXPECT_EQ(SendMessage(window, FILELIST_FILLFROMPATTERNS, 0, reinterpret_cast<LPARAM>("*.*")), 0);
  }
  // Without memory for its record the control is inert, not broken.
  PlatformFailAllocation(1);
  HWND inert = host.list(11, FILELIST_DETAILED, 0, 0, 100, 100);
  PlatformFailAllocation(0);
  ASSERT_NE(inert, 0);
  EXPECT_EQ(FILELISTADDITEM(inert, FILELIST_APPEND, 0, "x"), -1);
  EXPECT_EQ(SendMessage(inert, FILELIST_RESET, 0, 0), 0);
  PlatformClick(inert);
  uikit::testing::pump();
  DestroyWindow(inert);
}

TEST_F(FileList, AnItemWithoutMemoryIsNotAddedAndNothingLeaks) {
  add(list, "kept");
  DWORD before = PlatformLiveAllocations();
  PlatformFailAllocation(1);
  EXPECT_EQ(add(list, "lost", FILELIST_SORT_NAME), -1);
  PlatformFailAllocation(0);
  EXPECT_EQ(PlatformLiveAllocations(), before);
  EXPECT_EQ(names(list), (Names{"kept"}));
  // Removing the list frees every item.
  for (int i = 0; i < 50; ++i) add(list, "more");
  DestroyWindow(list);
  EXPECT_LT(PlatformLiveAllocations(), before);
}

// Owner-drawn rows that keep no strings: up to 32,767 of them; the next is
// refused and the list is left whole.
TEST_F(FileList, HoldsThirtyTwoThousandRowsAndRefusesTheNext) {
  SendMessage(list, FILELIST_REDRAW, FALSE, 0);
  for (int i = 0; i < 32767; ++i) ASSERT_EQ(add(list, "f"), i);
  EXPECT_EQ(add(list, "one too many"), -1);
  EXPECT_EQ(add(list, "sorted too", FILELIST_SORT_NAME), -1);
  EXPECT_EQ(SendMessage(innerOf(list), LB_GETCOUNT, 0, 0), 32767);
  SendMessage(list, FILELIST_REDRAW, TRUE, 0);
}

TEST_F(FileList, ColumnMessagesSetWidthsAndTheExtentAndIgnoreColumnSix) {
  HWND inner = innerOf(list);
  add(list, "abcdefghij", FILELIST_APPEND, 0, 0, "t");
  LRESULT nameOnly = SendMessage(inner, LB_GETHORIZONTALEXTENT, 0, 0);
  EXPECT_GT(nameOnly, 2);
  // Column 0 limited to 2 characters: the extent shrinks to 2 + 2 characters.
  SendMessage(list, FILELIST_COLUMNWIDTH, 0, MAKELPARAM(0, 2));
  LRESULT limited = SendMessage(inner, LB_GETHORIZONTALEXTENT, 0, 0);
  EXPECT_LT(limited, nameOnly);
  SendMessage(list, FILELIST_COLUMNWIDTH, 0, MAKELPARAM(0, 255));
  EXPECT_EQ(SendMessage(inner, LB_GETHORIZONTALEXTENT, 0, 0), nameOnly);
  // Showing column 1 adds its width and a gap.
  SendMessage(list, FILELIST_COLUMNVISIBLE, 1, 1);
  LRESULT twoColumns = SendMessage(inner, LB_GETHORIZONTALEXTENT, 0, 0);
  EXPECT_GT(twoColumns, nameOnly);
  // More spacing, a wider gap once recomputed; spacing under a hundred, none.
  SendMessage(list, FILELIST_COLUMNSPACING, 1, 350);
  SendMessage(list, FILELIST_COLUMNVISIBLE, 1, 0);
  SendMessage(list, FILELIST_COLUMNVISIBLE, 1, 1);
  LRESULT spaced = SendMessage(inner, LB_GETHORIZONTALEXTENT, 0, 0);
  EXPECT_GT(spaced, twoColumns);
  SendMessage(list, FILELIST_COLUMNSPACING, 1, 50);
  SendMessage(list, FILELIST_COLUMNWIDTH, 1, MAKELPARAM(0, 255));
  LRESULT noGap = SendMessage(inner, LB_GETHORIZONTALEXTENT, 0, 0);
  EXPECT_LT(noGap, twoColumns);
  // Column 6 and beyond change nothing.
  for (UINT message : {FILELIST_COLUMNALIGN, FILELIST_COLUMNVISIBLE, FILELIST_COLUMNWIDTH, FILELIST_COLUMNSPACING})
    SendMessage(list, message, 6, 1);
  EXPECT_EQ(SendMessage(inner, LB_GETHORIZONTALEXTENT, 0, 0), noGap);
  // A reset empties the list and takes the widths back to their minimum.
  SendMessage(list, FILELIST_RESET, 0, 0);
  EXPECT_EQ(SendMessage(inner, LB_GETCOUNT, 0, 0), 0);
  EXPECT_LT(SendMessage(inner, LB_GETHORIZONTALEXTENT, 0, 0), noGap);
}

TEST_F(FileList, TheInnerListIsWholeRowsHighAndTheControlTakesItsSize) {
  HWND inner = innerOf(list);
  int row = int(SendMessage(inner, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(row, 0);
  MoveWindow(list, 0, 0, 200, 10 * row + 2 + row / 2, TRUE);
  RECT control, listRect;
  GetWindowRect(list, &control);
  GetWindowRect(inner, &listRect);
  EXPECT_EQ(listRect.bottom - listRect.top, 10 * row + 2);
  EXPECT_EQ(control.bottom - control.top, 10 * row + 2);
}

class Patterns : public FileList {
 protected:
  void SetUp() override {
    FileList::SetUp();
    PlatformDosReset();
    ASSERT_TRUE(PlatformDosMapDrive(3, folder.path().c_str()));
    ASSERT_EQ(DosSetDrive(3), DOSERR_NONE);
    for (const char* name : {"README.TXT", "b.txt", "Notes.doc", "photo.jpg", "a.txt"})
      platform::testing::writeFile(folder.file(name), "x");
  }
  void TearDown() override { PlatformDosReset(); }
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder folder;
};

// The caller's text is read, never cut into pieces: a program passes the
// text of its own field.
TEST_F(Patterns, FillingAddsTheMatchingFilesLowerCasedAndLeavesTheTextAlone) {
  add(list, "old entry");
  char text[] = "*.TXT, *.doc,nothing.*";
  SendMessage(list, FILELIST_FILLFROMPATTERNS, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "*.TXT, *.doc,nothing.*");
  EXPECT_EQ(names(list), (Names{"a.txt", "b.txt", "notes.doc", "readme.txt"}));
  SendMessage(list, FILELIST_FILLFROMPATTERNS, 0, reinterpret_cast<LPARAM>(""));
  EXPECT_TRUE(names(list).empty());
}

}  // namespace
