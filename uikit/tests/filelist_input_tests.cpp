// Selecting in a file list with the mouse and the keys, the Delete
// notification and type-ahead, driven through the platform's input queue.
#include <gtest/gtest.h>

#include <platform/testing.h>

#include "filelist_support.h"

namespace {

using uikit::testing::add;
using uikit::testing::clickRow;
using uikit::testing::Host;
using uikit::testing::innerOf;
using uikit::testing::pump;
using uikit::testing::rowY;
using uikit::testing::selection;
using Rows = std::vector<int>;

constexpr int kId = 21;
constexpr DWORD kClientList = FILELIST_CLIENT | FILELIST_DRAGSOURCE | FILELIST_DROPTARGET | FILELIST_DETAILED;

class Selecting : public ::testing::Test {
 protected:
  void SetUp() override {
    list = host.list(kId, kClientList, 0, 0, 300, 200);
    for (const char* name : {"alpha", "beta", "gamma", "delta", "epsilon", "bravo"}) add(list, name);
    pump();
  }
  int selectionNotices() const {
    int n = 0;
    for (int code : host.codes(kId)) n += code == FILELISTN_SELCHANGE;
    return n;
  }
  Host host{0, 0};
  HWND list = 0;
};

TEST_F(Selecting, PlainControlAndShiftClicksSelectLikeAnExtendedList) {
  struct Step {
    int row;
    UINT keys;
    Rows expected;
  } steps[] = {
      {1, 0, {1}},
      {3, MK_CONTROL, {1, 3}},
      {1, MK_CONTROL, {3}},                         // toggled off; row 1 is the anchor now
      {4, MK_SHIFT, {1, 2, 3, 4}},                  // the range from the anchor, the rest cleared
      {0, MK_SHIFT | MK_CONTROL, {0, 1, 2, 3, 4}},  // a range added to what is selected
      {5, 0, {5}},
      {2, MK_SHIFT, {2, 3, 4, 5}},
  };
  int notices = 0;
  for (const Step& s : steps) {
    clickRow(list, s.row, s.keys);
    EXPECT_EQ(selection(list), s.expected) << "row " << s.row << " keys " << s.keys;
    EXPECT_EQ(selectionNotices(), ++notices);
  }
}

// A plain press on one item of a selection keeps the selection, so that it
// can be dragged; letting go without moving leaves that item alone.
TEST_F(Selecting, APressOnASelectionKeepsItAndTheReleaseNarrowsIt) {
  clickRow(list, 1);
  clickRow(list, 3, MK_SHIFT);
  ASSERT_EQ(selection(list), (Rows{1, 2, 3}));
  HWND inner = innerOf(list);
  PlatformMouseDown(inner, 10, rowY(list, 2), 0);
  pump();
  EXPECT_EQ(selection(list), (Rows{1, 2, 3}));
  EXPECT_EQ(GetCapture(), inner);
  PlatformMouseUp(inner, 10, rowY(list, 2), 0);
  pump();
  EXPECT_EQ(selection(list), (Rows{2}));
  EXPECT_EQ(GetCapture(), 0);
}

// Below the last row there is no item: the press must not name row "count"
// (which looked selected, kept the selection for a drag and moved the anchor
// past the end).
TEST_F(Selecting, APressBelowTheLastRowNamesNoItem) {
  clickRow(list, 2);
  int notices = selectionNotices();
  HWND inner = innerOf(list);
  int below = rowY(list, 6) + 2;
  PlatformMouseDown(inner, 10, below, 0);
  pump();
  EXPECT_EQ(GetCapture(), 0);
  PlatformMouseMove(inner, 30, below + 10, MK_LBUTTON);
  PlatformMouseUp(inner, 30, below + 10, 0);
  pump();
  EXPECT_EQ(selection(list), (Rows{2}));
  EXPECT_EQ(selectionNotices(), notices);
  clickRow(list, 4, MK_SHIFT);
  EXPECT_EQ(selection(list), (Rows{2, 3, 4}));  // the anchor stayed on row 2
}

TEST_F(Selecting, KeysMoveAndExtendFromTheClickedRowAndDeleteIsReported) {
  clickRow(list, 2);
  PlatformPressKey(VK_DOWN, 0);
  pump();
  EXPECT_EQ(selection(list), (Rows{3}));
  PlatformPressKey(VK_DOWN, MK_SHIFT);
  PlatformPressKey(VK_DOWN, MK_SHIFT);
  pump();
  EXPECT_EQ(selection(list), (Rows{3, 4, 5}));
  clickRow(list, 1);
  PlatformPressKey(VK_UP, MK_SHIFT);
  pump();
  EXPECT_EQ(selection(list), (Rows{0, 1}));  // from the clicked row, not from where the keys left off

  PlatformPressKey(VK_DELETE, 0);
  pump();
  EXPECT_EQ(host.codes(kId).back(), FILELISTN_DELETE);
  EXPECT_EQ(SendMessage(innerOf(list), LB_GETCOUNT, 0, 0), 6);  // the program deletes, not the list
  EXPECT_EQ(selection(list), (Rows{0, 1}));
}

TEST_F(Selecting, TypingALetterMovesToTheNextNameThatStartsWithIt) {
  clickRow(list, 0);
  struct Step {
    const char* typed;
    Rows expected;
  } steps[] = {
      {"b", {1}},  // beta, after the caret
      {"b", {5}},  // bravo
      {"B", {1}},  // round to the top, either case
      {"z", {1}},  // no name starts with z: nothing changes
      {"e", {4}}, {"a", {0}},
  };
  for (const Step& s : steps) {
    PlatformTypeText(s.typed);
    pump();
    EXPECT_EQ(selection(list), s.expected) << s.typed;
    EXPECT_EQ(SendMessage(innerOf(list), LB_GETCARETINDEX, 0, 0), s.expected[0]);
  }
}

TEST_F(Selecting, TheInnerListsNotificationsReachTheParentFromTheControl) {
  host.notices.clear();
  SetFocus(list);
  pump();
  EXPECT_EQ(GetFocus(), innerOf(list));
  PlatformDoubleClickAt(innerOf(list), 10, rowY(list, 1));
  pump();
  SetFocus(host.window);
  pump();
  std::vector<int> codes = host.codes(kId);
  for (int wanted : {FILELISTN_SETFOCUS, FILELISTN_SELCHANGE, FILELISTN_DBLCLK, FILELISTN_KILLFOCUS})
    EXPECT_NE(std::find(codes.begin(), codes.end(), wanted), codes.end()) << wanted;
  for (const uikit::testing::Notice& n : host.notices) EXPECT_EQ(n.low, list);
}

}  // namespace
