// List boxes and combo boxes: sorting, the three selection modes,
// owner-drawn rows with their measure, draw and delete messages, the
// notifications, and choosing in a drop-down list.
#include <gtest/gtest.h>

#include <platform/gdi.h>
#include <platform/kernel.h>
#include <platform/testing.h>

#include "gui_test_support.h"

namespace {

using guitest::pump;

struct Notice {
  int id;
  int code;
  bool operator==(const Notice&) const = default;
};

std::vector<Notice> gNotices;
std::vector<LPARAM> gDrawn;
std::vector<LPARAM> gDeleted;
int gMeasured = 0;

BOOL CALLBACK listDialog(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND: gNotices.push_back({int(wParam), int(HIWORD(lParam))}); return TRUE;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      ++gMeasured;
      m->itemHeight = 20;
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (d->itemID != 0xFFFF && (d->itemAction & ODA_DRAWENTIRE)) gDrawn.push_back(d->itemData);
      FillRect(d->hDC, &d->rcItem, HBRUSH(GetStockObject((d->itemState & ODS_SELECTED) ? BLACK_BRUSH : WHITE_BRUSH)));
      return TRUE;
    }
    case WM_DELETEITEM: gDeleted.push_back(reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->itemData); return TRUE;
    default: return FALSE;
  }
}

class ListDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    gNotices.clear();
    gDrawn.clear();
    gDeleted.clear();
    gMeasured = 0;
    dialog = CreateDialog(PlatformModuleInstance(), MAKEINTRESOURCE(200), 0, listDialog);
    ASSERT_NE(dialog, 0);
    ShowWindow(dialog, SW_SHOW);
    pump();
    gNotices.clear();
  }
  void TearDown() override {
    if (IsWindow(dialog)) DestroyWindow(dialog);
  }
  HWND item(int id) const { return GetDlgItem(dialog, id); }
  void add(int id, std::initializer_list<const char*> texts) {
    for (const char* text : texts) SendDlgItemMessage(dialog, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  void clickRow(int id, int row, UINT keys = 0) {
    RECT r;
    SendDlgItemMessage(dialog, id, LB_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r));
    PlatformClickAt(item(id), 5, (r.top + r.bottom) / 2, keys);
    pump();
  }
  std::vector<int> selected(int id) {
    int items[32];
    int n = int(SendDlgItemMessage(dialog, id, LB_GETSELITEMS, 32, reinterpret_cast<LPARAM>(items)));
    return std::vector<int>(items, items + std::max(0, n));
  }
  HWND dialog = 0;
};

TEST_F(ListDialog, SortedListKeepsOrderAndFindsByPrefix) {
  add(201, {"pear", "Apple", "fig", "banana"});
  char text[32];
  std::vector<std::string> order;
  for (int i = 0; i < 4; ++i) {
    SendDlgItemMessage(dialog, 201, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    order.push_back(text);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Apple", "banana", "fig", "pear"}));
  EXPECT_EQ(SendDlgItemMessage(dialog, 201, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("BA")), 1);
  EXPECT_EQ(SendDlgItemMessage(dialog, 201, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("fi")), LB_ERR);
  EXPECT_EQ(SendDlgItemMessage(dialog, 201, LB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("p")), 3);
  EXPECT_EQ(SendDlgItemMessage(dialog, 201, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(SendDlgItemMessage(dialog, 201, LB_DELETESTRING, 0, 0), 3);
  EXPECT_EQ(SendDlgItemMessage(dialog, 201, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendDlgItemMessage(dialog, 201, LB_SETCURSEL, WPARAM(-1), 0), LB_ERR);
  EXPECT_EQ(SendDlgItemMessage(dialog, 201, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListDialog, SingleSelectionFollowsClicksArrowsAndTypeAhead) {
  add(201, {"one", "three", "two"});  // sorted: one, three, two
  clickRow(201, 1);
  EXPECT_EQ(SendDlgItemMessage(dialog, 201, LB_GETCURSEL, 0, 0), 1);
  PlatformPressKey(VK_DOWN, 0);
  pump();
  EXPECT_EQ(SendDlgItemMessage(dialog, 201, LB_GETCURSEL, 0, 0), 2);
  PlatformTypeText("o");
  pump();
  EXPECT_EQ(SendDlgItemMessage(dialog, 201, LB_GETCURSEL, 0, 0), 0);
  // The template's list boxes notify; the selection changed three times.
  EXPECT_EQ(std::count(gNotices.begin(), gNotices.end(), Notice{201, LBN_SELCHANGE}), 3);
}

TEST_F(ListDialog, ADoubleClickNotifiesOnlyWithinTheDoubleClickTime) {
  add(201, {"a", "b"});
  RECT r;
  SendDlgItemMessage(dialog, 201, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  PlatformDoubleClickAt(item(201), 5, r.top + 2);
  pump();
  EXPECT_EQ(std::count(gNotices.begin(), gNotices.end(), Notice{201, LBN_DBLCLK}), 1);
  gNotices.clear();
  PlatformClickAt(item(201), 5, r.top + 2, 0);
  pump();
  PlatformAdvanceClock(GetDoubleClickTime() + 1);
  PlatformClickAt(item(201), 5, r.top + 2, 0);
  pump();
  EXPECT_EQ(std::count(gNotices.begin(), gNotices.end(), Notice{201, LBN_DBLCLK}), 0);
}

TEST_F(ListDialog, MultipleSelectionTogglesEachClickedRow) {
  add(202, {"a", "b", "c", "d"});
  clickRow(202, 1);
  clickRow(202, 3);
  clickRow(202, 1);
  EXPECT_EQ(selected(202), std::vector<int>{3});
  PlatformPressKey(VK_UP, 0);
  PlatformPressKey(VK_SPACE, 0);
  pump();
  EXPECT_EQ(selected(202), (std::vector<int>{0, 3}));
  EXPECT_EQ(SendDlgItemMessage(dialog, 202, LB_GETSELCOUNT, 0, 0), 2);
  SendDlgItemMessage(dialog, 202, LB_SETSEL, FALSE, -1);
  EXPECT_TRUE(selected(202).empty());
  EXPECT_EQ(SendDlgItemMessage(dialog, 202, LB_SETCURSEL, 1, 0), LB_ERR);  // not for multiple selection
}

TEST_F(ListDialog, ExtendedSelectionTakesRangesWithShiftAndSinglesWithControl) {
  add(203, {"a", "b", "c", "d", "e"});
  clickRow(203, 1);
  clickRow(203, 3, MK_SHIFT);
  EXPECT_EQ(selected(203), (std::vector<int>{1, 2, 3}));
  clickRow(203, 0, MK_CONTROL);
  EXPECT_EQ(selected(203), (std::vector<int>{0, 1, 2, 3}));
  clickRow(203, 4);
  EXPECT_EQ(selected(203), std::vector<int>{4});
  PlatformPressKey(VK_UP, MK_SHIFT);
  PlatformPressKey(VK_UP, MK_SHIFT);
  pump();
  EXPECT_EQ(selected(203), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(SendDlgItemMessage(dialog, 203, LB_GETCARETINDEX, 0, 0), 2);
}

TEST_F(ListDialog, OwnerDrawnRowsAreMeasuredDrawnAndDeletedThroughTheParent) {
  EXPECT_GE(gMeasured, 1);  // a fixed row height is asked for once
  for (LPARAM data : {11, 22, 33}) SendDlgItemMessage(dialog, 204, LB_ADDSTRING, 0, data);
  EXPECT_EQ(SendDlgItemMessage(dialog, 204, LB_GETITEMHEIGHT, 0, 0), 20);
  EXPECT_EQ(SendDlgItemMessage(dialog, 204, LB_GETITEMDATA, 1, 0), 22);
  SendDlgItemMessage(dialog, 204, LB_SETCURSEL, 1, 0);
  gDrawn.clear();
  UpdateWindow(item(204));
  EXPECT_EQ(gDrawn, (std::vector<LPARAM>{11, 22, 33}));
  // The selected row was drawn black by the parent.
  RECT row;
  SendDlgItemMessage(dialog, 204, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  HDC dc = GetDC(item(204));
  EXPECT_EQ(GetPixel(dc, 10, row.top + 5), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 10, 5), RGB(255, 255, 255));
  ReleaseDC(item(204), dc);
  EXPECT_EQ(SendDlgItemMessage(dialog, 204, LB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(gDeleted, std::vector<LPARAM>{11});
  DestroyWindow(dialog);
  EXPECT_EQ(gDeleted, (std::vector<LPARAM>{11, 22, 33}));
}

TEST_F(ListDialog, AFullListRefusesMoreWithErrSpace) {
  std::string big(1000, 'x');
  LRESULT last = 0;
  int added = 0;
  for (int i = 0; i < 100 && last >= 0; ++i) {
    last = SendDlgItemMessage(dialog, 202, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(big.c_str()));
    if (last >= 0) ++added;
  }
  EXPECT_EQ(last, LB_ERRSPACE);
  EXPECT_EQ(SendDlgItemMessage(dialog, 202, LB_GETCOUNT, 0, 0), added);
  EXPECT_GT(added, 30);
}

TEST_F(ListDialog, ADropDownListIsChosenByClickArrowsAndLetters) {
  HWND combo = item(205);
  for (const char* text : {"Binary", "ASCII", "Tenex"})
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  RECT r;
  GetWindowRect(combo, &r);
  EXPECT_LT(r.bottom - r.top, 30);  // the control is one field high
  PlatformClick(combo);
  pump();
  EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  PlatformPressKey(VK_DOWN, 0);
  PlatformPressKey(VK_DOWN, 0);
  PlatformPressKey(VK_RETURN, 0);
  pump();
  EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(guitest::textOf(combo), "ASCII");
  PlatformTypeText("t");
  pump();
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
  std::vector<int> codes;
  for (const Notice& n : gNotices)
    if (n.id == 205) codes.push_back(n.code);
  EXPECT_EQ(codes, (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDOK,
                                     CBN_CLOSEUP, CBN_SELCHANGE}));
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  char text[16];
  SendMessage(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Binary");  // the template asks for no sorting
}

}  // namespace

namespace {

std::vector<std::pair<LPARAM, LPARAM>> gCompared;
LRESULT CALLBACK ownerParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      m->itemHeight = UINT(10 + m->itemData);  // rows as tall as their data says
      return TRUE;
    }
    case WM_COMPAREITEM: {
      auto* c = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
      gCompared.emplace_back(c->itemData1, c->itemData2);
      return c->itemData1 < c->itemData2 ? -1 : c->itemData1 > c->itemData2 ? 1 : 0;
    }
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      gDrawn.push_back(d->CtlType == ODT_BUTTON ? LPARAM(d->itemState) : d->itemData);
      return TRUE;
    }
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

HWND ownerWindow() {
  static bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = ownerParent;
    wc.lpszClassName = "testOwnerParent";
    return RegisterClass(&wc) != 0;
  }();
  return registered ? CreateWindow("testOwnerParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, 0, 0, 0, nullptr) : 0;
}

TEST(OwnerDraw, VariableRowsAreMeasuredEachAndSortedByThePartner) {
  HWND parent = ownerWindow();
  HWND list = CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_SORT, 0, 0, 100, 200,
                           parent, 9, 0, nullptr);
  gCompared.clear();
  for (LPARAM data : {30, 10, 20}) SendMessage(list, LB_ADDSTRING, 0, data);
  EXPECT_FALSE(gCompared.empty());
  std::vector<LPARAM> order;
  std::vector<int> heights;
  for (int i = 0; i < 3; ++i) {
    order.push_back(SendMessage(list, LB_GETITEMDATA, WPARAM(i), 0));
    heights.push_back(int(SendMessage(list, LB_GETITEMHEIGHT, WPARAM(i), 0)));
  }
  EXPECT_EQ(order, (std::vector<LPARAM>{10, 20, 30}));
  EXPECT_EQ(heights, (std::vector<int>{20, 30, 40}));
  RECT third;
  SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
  EXPECT_EQ(third.top, 50);
  DestroyWindow(parent);
}

// Rows of data alone take no text room: such a list holds 32,767 of them,
// one with strings still 16,383; either refuses the next row and stays whole.
TEST(OwnerDraw, ListsOfDataHoldTwiceTheRowsOfListsOfStrings) {
  HWND parent = ownerWindow();
  struct Case {
    DWORD style;
    LRESULT rows;
  } cases[] = {{LBS_OWNERDRAWFIXED, 32767}, {LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 16383}, {0, 16383}};
  for (const Case& c : cases) {
    HWND list = CreateWindow("listbox", "", WS_CHILD | LBS_NOREDRAW | c.style, 0, 0, 100, 200, parent, 9, 0, nullptr);
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    LRESULT last = 0;
    for (LRESULT i = 0; i < c.rows && last >= 0; ++i)
      last = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
    EXPECT_EQ(last, c.rows - 1) << c.style;
    EXPECT_EQ(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("")), LB_ERRSPACE) << c.style;
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("")), LB_ERRSPACE) << c.style;
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), c.rows) << c.style;
    DestroyWindow(list);
  }
  DestroyWindow(parent);
}

// With both selection styles a list selects as an extended one; a caret a
// program sets is where Shift and the arrow keys extend from.
TEST(ExtendedSelection, WinsOverMultipleAndExtendsFromTheCaretAProgramSet) {
  HWND parent = ownerWindow();
  HWND list = CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE | LBS_MULTIPLESEL | LBS_EXTENDEDSEL | LBS_HASSTRINGS, 0,
                           0, 100, 200, parent, 9, 0, nullptr);
  for (const char* text : {"a", "b", "c", "d", "e"}) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SetFocus(list);
  PlatformPressKey(VK_DOWN, 0);
  guitest::pump();
  int rows[5];
  EXPECT_EQ(SendMessage(list, LB_GETSELITEMS, 5, reinterpret_cast<LPARAM>(rows)), 1);  // moved, not toggled
  SendMessage(list, LB_SETCARETINDEX, 3, 0);
  PlatformPressKey(VK_DOWN, MK_SHIFT);
  guitest::pump();
  ASSERT_EQ(SendMessage(list, LB_GETSELITEMS, 5, reinterpret_cast<LPARAM>(rows)), 2);
  EXPECT_EQ(rows[0], 3);
  EXPECT_EQ(rows[1], 4);
  DestroyWindow(parent);
}

TEST(OwnerDraw, AnOwnerDrawnButtonIsDrawnByItsParentWithItsState) {
  HWND parent = ownerWindow();
  HWND button = CreateWindow("button", "x", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 60, 20, parent, 3, 0,
                             nullptr);
  gDrawn.clear();
  guitest::pump();
  ASSERT_FALSE(gDrawn.empty());
  EXPECT_EQ(gDrawn.back() & ODS_SELECTED, 0);
  PlatformMouseDown(button, 5, 5, 0);
  guitest::pump();
  EXPECT_NE(gDrawn.back() & ODS_SELECTED, 0);  // drawn pushed while the mouse is down
  PlatformMouseUp(button, 5, 5, 0);
  guitest::pump();
  EXPECT_EQ(gDrawn.back() & ODS_SELECTED, 0);
  DestroyWindow(parent);
}

TEST_F(ListDialog, ThePeoplesViewOfAListIsItsChosenRow) {
  add(201, {"alpha", "beta"});
  SendDlgItemMessage(dialog, 201, LB_SETCURSEL, 1, 0);
  char text[32];
  EXPECT_EQ(PlatformWindowText(item(201), text, sizeof text), 4);
  EXPECT_STREQ(text, "beta");
}

}  // namespace

namespace {

TEST_F(ListDialog, AClickInTheDroppedListChoosesTheRowAndClosesIt) {
  HWND combo = item(205);
  for (const char* text : {"Binary", "ASCII", "Tenex"})
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  RECT closed;
  GetWindowRect(combo, &closed);
  PlatformClick(combo);
  pump();
  ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  RECT dropped;
  SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  POINT below{closed.left + 5, closed.bottom + 5};  // the list lies below the field, outside the dialog too
  HWND list = WindowFromPoint(below);
  ASSERT_NE(list, 0);
  char name[16];
  GetClassName(list, name, sizeof name);
  EXPECT_STREQ(name, "listbox");
  ASSERT_TRUE(IsWindowVisible(list));
  RECT row;
  SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
  PlatformClickAt(list, 5, (row.top + row.bottom) / 2, 0);
  pump();
  EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(GetFocus(), combo);
  EXPECT_EQ(GetActiveWindow(), dialog);  // the list took no activation
  EXPECT_FALSE(IsWindowVisible(list));
}

}  // namespace
