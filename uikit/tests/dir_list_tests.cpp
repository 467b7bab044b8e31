// The directory list: the chain of the current path with its
// subdirectories, sorted insertion, the local paths of its items, changing
// directory, the selection kept while the list lacks the focus, type-ahead
// and how items are drawn.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include <platform/dos.h>
#include <platform/testing.h>

#include "control_host.h"
#include "test_home.h"

namespace {

using uikit::testing::ControlHost;
using uikit::testing::pump;

constexpr int kListId = 60;

struct Item {
  int level;
  std::string name;
  bool operator==(const Item&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Item& item) { return out << item.level << ":" << item.name; }

class DirList : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"work", "work/src", "work/src/beta", "work/src/Alpha", "work/src/gamma",
                               "work/src/a long folder name", "work/src/.hidden", "work/docs"})
      ::mkdir(root.file(folder).c_str(), 0777);
    platform::testing::writeFile(root.file("work/src/readme.txt"), "not a folder");
    PlatformDosReset();
    ASSERT_TRUE(PlatformDosMapDrive(2, root.path().c_str()));
    ASSERT_TRUE(QFILESETPATH("C:\\WORK\\SRC"));
    list = host.add("uikitQdirlist", "", DIRLIST_CLIENT | DIRLIST_DROPTARGET, kListId, 10, 10, 200, 180);
    ASSERT_NE(list, 0);
    inner = GetWindow(list, GW_CHILD);
    other = host.add("edit", "", 0, 61, 220, 10, 100, 20);
  }
  void TearDown() override { PlatformDosReset(); }

  // The items as the control reports them, selecting each in turn.
  std::vector<Item> items() {
    SetFocus(inner);
    std::vector<Item> seen;
    int count = int(SendMessage(inner, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      SendMessage(inner, LB_SETCURSEL, WPARAM(i), 0);
      seen.push_back({int(SendMessage(list, DIRLIST_GETSELLEVEL, 0, 0)), query(DIRLIST_GETSELNAME)});
    }
    return seen;
  }
  std::string query(UINT message, WPARAM size = 128) {
    char buffer[128] = "";
    LRESULT length = SendMessage(list, message, size, reinterpret_cast<LPARAM>(buffer));
    return length < 0 ? "<none>" : std::string(buffer, size_t(length));
  }
  std::string pathOf(int index) {
    SetFocus(inner);
    SendMessage(inner, LB_SETCURSEL, WPARAM(index), 0);
    return query(DIRLIST_GETSELPATH);
  }

  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder root;
  ControlHost host;
  HWND list = 0, inner = 0, other = 0;
};

TEST_F(DirList, ShowsThePathAsAChainWithItsSubdirectoriesSortedByBytes) {
  EXPECT_EQ(SendMessage(list, DIRLIST_FILL, 0, 0), 7);
  EXPECT_EQ(SendMessage(list, DIRLIST_GETCURRENT, 0, 0), 2);
  std::vector<Item> expected = {{0, "c:\\"},  {1, "work"}, {2, "src"},  {3, "alongf~1"},
                                {3, "alpha"}, {3, "beta"}, {3, "gamma"}};
  EXPECT_EQ(items(), expected);
}

TEST_F(DirList, LocalPathsOfTheItems) {
  SendMessage(list, DIRLIST_FILL, 0, 0);
  EXPECT_EQ(pathOf(0), "c:\\");
  EXPECT_EQ(pathOf(1), "c:\\work");
  EXPECT_EQ(pathOf(2), "c:\\work\\src\\");
  EXPECT_EQ(pathOf(5), "c:\\work\\src\\beta");
  // Cut to the buffer; a size of 0 writes nothing.
  SendMessage(inner, LB_SETCURSEL, 1, 0);
  EXPECT_EQ(query(DIRLIST_GETSELPATH, 4), "c:\\");
  char untouched[4] = "abc";
  EXPECT_EQ(SendMessage(list, DIRLIST_GETSELPATH, 0, reinterpret_cast<LPARAM>(untouched)), -1);
  EXPECT_EQ(SendMessage(list, DIRLIST_GETSELNAME, 0, reinterpret_cast<LPARAM>(untouched)), -1);
  EXPECT_EQ(SendMessage(list, DIRLIST_GETSELNAME, 10, 0), -1);
  EXPECT_STREQ(untouched, "abc");
  EXPECT_EQ(query(DIRLIST_GETSELNAME, 3), "wo");
}

TEST_F(DirList, ChangingToASelectedDirectory) {
  SendMessage(list, DIRLIST_FILL, 0, 0);
  SetFocus(inner);
  SendMessage(inner, LB_SETCURSEL, 5, 0);  // beta
  EXPECT_EQ(SendMessage(list, DIRLIST_CHANGEDIR, 0, 0), 5);
  char path[QFILE_PATH_BUFFER];
  ASSERT_TRUE(QFILEGETPATH(path));
  EXPECT_STREQ(path, "C:\\WORK\\SRC\\BETA\\");
  std::vector<Item> expected = {{0, "c:\\"}, {1, "work"}, {2, "src"}, {3, "beta"}};
  EXPECT_EQ(items(), expected);
  EXPECT_EQ(SendMessage(list, DIRLIST_GETCURRENT, 0, 0), 3);

  // Up to work without refilling: the items stay.
  SendMessage(inner, LB_SETCURSEL, 1, 0);
  EXPECT_EQ(SendMessage(list, DIRLIST_CHANGEDIR, 1, 0), 1);
  ASSERT_TRUE(QFILEGETPATH(path));
  EXPECT_STREQ(path, "C:\\WORK\\");
  EXPECT_EQ(SendMessage(inner, LB_GETCOUNT, 0, 0), 4);

  // A directory that went away meanwhile.
  SendMessage(list, DIRLIST_FILL, 0, 0);
  ::rmdir(root.file("work/docs").c_str());
  SendMessage(inner, LB_SETCURSEL, 2, 0);  // docs
  EXPECT_EQ(query(DIRLIST_GETSELNAME), "docs");
  EXPECT_EQ(SendMessage(list, DIRLIST_CHANGEDIR, 0, 0), -1);
}

TEST_F(DirList, FromTheRootAndWithoutAPath) {
  ASSERT_TRUE(QFILESETPATH("C:\\"));
  EXPECT_EQ(SendMessage(list, DIRLIST_FILL, 0, 0), 2);
  std::vector<Item> expected = {{0, "c:\\"}, {1, "work"}};
  EXPECT_EQ(items(), expected);
  EXPECT_EQ(pathOf(0), "c:\\");
  EXPECT_EQ(pathOf(1), "c:\\work");
  // The current drive unmapped: the list stays empty.
  PlatformDosMapDrive(2, nullptr);
  EXPECT_EQ(SendMessage(list, DIRLIST_FILL, 0, 0), 0);
  EXPECT_EQ(SendMessage(inner, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessage(list, DIRLIST_GETSELLEVEL, 0, 0), -1);
  EXPECT_EQ(query(DIRLIST_GETSELPATH), "<none>");
}

TEST_F(DirList, SortedInsertionAmongTheItemsOfOneLevel) {
  struct Case {
    int position;
    std::vector<const char*> added;
    std::vector<const char*> shown;
  };
  for (const Case& c : {Case{DIRLIST_SORTED, {"b", "a", "c"}, {"a", "b", "c"}},
                        Case{DIRLIST_SORTED, {"b", "B", "a", "A"}, {"A", "B", "a", "b"}},
                        Case{DIRLIST_SORTED_NOCASE, {"B", "a", "C"}, {"a", "B", "C"}},
                        Case{DIRLIST_SORTED_NOCASE, {"x", "X"}, {"x", "X"}},  // ties keep their order
                        Case{DIRLIST_AT_END, {"b", "a"}, {"b", "a"}}}) {
    SendMessage(list, DIRLIST_RESET, 0, 0);
    DIRLISTADDITEM(list, 0, 0, "c:\\");
    DIRLISTADDITEM(list, 1, 1, "work");
    for (const char* name : c.added) EXPECT_GE(DIRLISTADDITEM(list, c.position, 2, name), 2);
    // A sorted item stops before the first deeper one: "zeta" goes between
    // "work" and its folders.
    DIRLISTADDITEM(list, DIRLIST_SORTED, 1, "zeta");
    std::vector<Item> expected = {{0, "c:\\"}, {1, "work"}, {1, "zeta"}};
    for (const char* name : c.shown) expected.push_back({2, name});
    EXPECT_EQ(items(), expected) << "position " << c.position;
  }
  EXPECT_EQ(DIRLISTADDITEM(list, -4, 0, "x"), -1);
  EXPECT_EQ(DIRLISTADDITEM(list, 999, 0, "x"), -1);
  EXPECT_EQ(DIRLISTADDITEM(list, 0, 0, nullptr), -1);
  EXPECT_EQ(DIRLISTADDITEM(list, 0, 0, std::string(300, 'n').c_str()), -1);
  EXPECT_EQ(DIRLISTADDITEM(other, 0, 0, "x"), -1);  // no directory list
}

TEST_F(DirList, TheSelectionShowsOnlyWhileTheListHasTheFocus) {
  SendMessage(list, DIRLIST_FILL, 0, 0);
  SetFocus(list);
  pump();
  EXPECT_EQ(GetFocus(), inner);
  EXPECT_EQ(SendMessage(inner, LB_GETCURSEL, 0, 0), 2);  // the current item
  SendMessage(inner, LB_SETCURSEL, 4, 0);
  SetFocus(other);
  pump();
  EXPECT_EQ(SendMessage(inner, LB_GETCURSEL, 0, 0), -1);
  EXPECT_EQ(query(DIRLIST_GETSELNAME), "alpha");  // remembered
  SetFocus(inner);
  pump();
  EXPECT_EQ(SendMessage(inner, LB_GETCURSEL, 0, 0), 4);

  // A click while the list lacks the focus chooses the clicked item alone.
  SetFocus(other);
  pump();
  RECT row;
  SendMessage(inner, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  PlatformClickAt(inner, 30, (row.top + row.bottom) / 2, 0);
  pump();
  EXPECT_EQ(GetFocus(), inner);
  EXPECT_EQ(SendMessage(inner, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(query(DIRLIST_GETSELNAME), "work");

  // 1126 selects the current item again.
  SendMessage(list, DIRLIST_SELECTCURRENT, 0, 0);
  EXPECT_EQ(SendMessage(inner, LB_GETCURSEL, 0, 0), 2);
}

TEST_F(DirList, TypeAheadAndEnter) {
  SendMessage(list, DIRLIST_FILL, 0, 0);
  SetFocus(list);
  pump();
  struct Step {
    const char* typed;
    int selected;
  };
  // From src (2): the next item beginning with the letter, round to the top.
  for (Step s : {Step{"g", 6}, Step{"A", 3}, Step{"a", 4}, Step{"a", 3}, Step{"w", 1}, Step{"q", 1}, Step{"C", 0},
                 Step{"9", 0}}) {
    PlatformTypeText(s.typed);
    pump();
    EXPECT_EQ(SendMessage(inner, LB_GETCURSEL, 0, 0), s.selected) << s.typed;
  }
  uikit::testing::notifications().clear();
  PlatformPressKey(VK_RETURN, 0);
  pump();
  std::vector<WORD> codes = ControlHost::codesOf(kListId);
  EXPECT_NE(std::find(codes.begin(), codes.end(), WORD(LBN_DBLCLK)), codes.end());
  for (const uikit::testing::Notification& n : uikit::testing::notifications()) EXPECT_EQ(n.low, list);
}

TEST_F(DirList, ServerListsBuildNoLocalPaths) {
  HWND server = host.add("uikitQdirlist", "", DIRLIST_SERVER, kListId + 1, 10, 200, 200, 80);
  DIRLISTADDITEM(server, DIRLIST_AT_END, 0, "/");
  DIRLISTADDITEM(server, DIRLIST_AT_END, 1, "pub");
  HWND serverInner = GetWindow(server, GW_CHILD);
  SetFocus(serverInner);
  SendMessage(serverInner, LB_SETCURSEL, 1, 0);
  char buffer[64];
  EXPECT_EQ(SendMessage(server, DIRLIST_GETSELNAME, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 3);
  EXPECT_EQ(SendMessage(server, DIRLIST_GETSELPATH, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), -1);
  EXPECT_EQ(SendMessage(server, DIRLIST_CHANGEDIR, 0, 0), -1);
  EXPECT_EQ(SendMessage(server, DIRLIST_GETDROPLEVEL, 0, 0), -1);  // no drop yet
}

// The current folder is drawn with its own picture: teal where the other
// folders are yellow.
TEST_F(DirList, EachItemDrawsThePictureOfItsPlaceInThePath) {
  SendMessage(list, DIRLIST_FILL, 0, 0);
  pump();
  auto colourInRow = [&](int index, COLORREF colour) {
    RECT row;
    SendMessage(inner, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&row));
    POINT origin{0, 0};
    MapWindowPoints(inner, list, &origin, 1);
    for (int y = row.top; y < row.bottom; ++y)
      for (int x = 0; x < 60; ++x)
        if (PlatformWindowPixel(list, origin.x + x, origin.y + y) == LONG(colour)) return true;
    return false;
  };
  const COLORREF teal = RGB(0, 255, 255), yellow = RGB(255, 255, 0);
  EXPECT_FALSE(colourInRow(1, teal));
  EXPECT_TRUE(colourInRow(1, yellow));
  EXPECT_TRUE(colourInRow(2, teal));
  EXPECT_FALSE(colourInRow(4, teal));
  EXPECT_TRUE(colourInRow(4, yellow));
  // The row after the selected one keeps its picture: the mask is drawn in
  // black and white, not in the colours of the selection bar.
  SetFocus(inner);
  pump();
  EXPECT_EQ(SendMessage(inner, LB_GETCURSEL, 0, 0), 2);
  EXPECT_TRUE(colourInRow(3, yellow));
}

TEST_F(DirList, WithoutItsRecordItIsInert) {
  PlatformFailAllocation(1);
  HWND inert = host.add("uikitQdirlist", "", DIRLIST_CLIENT, kListId + 2, 10, 200, 200, 80);
  PlatformFailAllocation(0);
  ASSERT_NE(inert, 0);
  EXPECT_EQ(SendMessage(inert, DIRLIST_FILL, 0, 0), 0);
  EXPECT_EQ(DIRLISTADDITEM(inert, 0, 0, "c:\\"), -1);
  EXPECT_EQ(SendMessage(inert, DIRLIST_GETCURRENT, 0, 0), -1);
  EXPECT_EQ(SendMessage(inert, DIRLIST_CHANGEDIR, 0, 0), -1);
  DestroyWindow(inert);
}

}  // namespace
