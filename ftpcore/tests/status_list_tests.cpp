// The server program's status lists: rows stored, ordered, cut to their
// fields and drawn; check boxes and radio marks driven by clicks and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ftpcore.h>
#include <platform/display.h>
#include <platform/gdi.h>
#include <platform/testing.h>
#include <uikit.h>

namespace {

struct Notice {
  int id;
  HWND control;
  WORD code;
};
std::vector<Notice> gNotices;

LRESULT parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) gNotices.push_back({int(wParam), HWND(LOWORD(lParam)), HIWORD(lParam)});
  return DefWindowProc(window, message, wParam, lParam);
}

constexpr int kControlId = 42;

class StatusList : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASS wc{};
    wc.lpfnWndProc = parentProc;
    wc.lpszClassName = "statuslisttestparent";
    RegisterClass(&wc);
  }
  void SetUp() override {
    gNotices.clear();
    parent_ = CreateWindow("statuslisttestparent", "status lists", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 520, 300, 0,
                           0, 0, nullptr);
    ASSERT_NE(parent_, 0);
  }
  void TearDown() override {
    PlatformFailAllocation(0);
    DestroyWindow(parent_);
  }
  HWND make(const char* className, int width = 480, int height = 200) {
    HWND control = CreateWindow(className, "", WS_CHILD | WS_VISIBLE, 10, 10, width, height, parent_, HMENU(kControlId),
                                0, nullptr);
    PlatformPumpMessages(0);
    return control;
  }
  static HWND inner(HWND control) { return GetWindow(control, GW_CHILD); }
  static std::string text0(HWND control, int index) {
    char text[256] = "";
    return USTATGETITEM(control, short(index), nullptr, text, nullptr, nullptr, nullptr) ? text : "<none>";
  }
  static std::string name(HWND control, int index) {
    char text[40] = "";
    WORD checked = 0;
    return ULISTGETITEM(control, short(index), text, &checked) ? text : "<none>";
  }
  static std::vector<std::string> names(HWND control) {
    std::vector<std::string> all;
    for (int i = 0; i < SendMessage(inner(control), LB_GETCOUNT, 0, 0); ++i) all.push_back(name(control, i));
    return all;
  }
  HWND parent_ = 0;
};

TEST_F(StatusList, ClassesAreRegisteredWithOneStateWord) {
  for (const char* name : {FTPSTATUS_USERSTATUS_CLASS, FTPSTATUS_USERLIST_CLASS, FTPSTATUS_RADIOLIST_CLASS}) {
    SCOPED_TRACE(name);
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(0, name, &wc));
    EXPECT_EQ(wc.style & (CS_GLOBALCLASS | CS_PARENTDC), UINT(CS_GLOBALCLASS | CS_PARENTDC));
    EXPECT_EQ(wc.cbWndExtra, 2);
    EXPECT_EQ(wc.hbrBackground, 0);
  }
}

TEST_F(StatusList, UserStatusRowsGoWhereThePositionSays) {
  struct Case {
    const char* name;
    short position;
    std::vector<std::string> expected;
  } cases[] = {
      {"byte order", FTPSTATUS_SORTED, {"B", "a", "b"}},
      {"ignoring case, equal keys in arrival order", FTPSTATUS_SORTED_NOCASE, {"a", "b", "B"}},
      {"appended", FTPSTATUS_APPEND, {"b", "a", "B"}},
      {"before the first row", 0, {"B", "a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND list = make(FTPSTATUS_USERSTATUS_CLASS);
    DWORD id = 1;
    for (const char* key : {"b", "a", "B"}) ASSERT_GE(USTATADDITEM(list, c.position, id++, key, "x", 0, 0), 0);
    std::vector<std::string> got;
    for (int i = 0; i < 3; ++i) got.push_back(text0(list, i));
    EXPECT_EQ(got, c.expected);
    DestroyWindow(list);
  }
}

TEST_F(StatusList, UserStatusRowsAreFoundReadAndSetByIdentifier) {
  HWND list = make(FTPSTATUS_USERSTATUS_CLASS);
  ASSERT_EQ(USTATADDITEM(list, FTPSTATUS_APPEND, 7, "alice", "RETR", 1, 40), 0);
  ASSERT_EQ(USTATADDITEM(list, FTPSTATUS_APPEND, 9, "bob", "[idle]", 0, 0), 1);
  EXPECT_EQ(USTATFINDITEM(list, 9), 1);
  EXPECT_EQ(USTATFINDITEM(list, 8), -1);
  ASSERT_EQ(USTATSETITEM(list, 1, 9, "bob", "STOR", 1, 65), 1);
  DWORD id = 0;
  char a[256], b[256];
  WORD gauge = 0, percent = 0;
  ASSERT_EQ(USTATGETITEM(list, 1, &id, a, b, &gauge, &percent), 1);
  EXPECT_EQ(id, 9u);
  EXPECT_STREQ(a, "bob");
  EXPECT_STREQ(b, "STOR");
  EXPECT_EQ(gauge, 1);
  EXPECT_EQ(percent, 65);
  for (short index : {short(-1), short(2), short(300)}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(USTATGETITEM(list, index, &id, a, b, &gauge, &percent), 0);
    EXPECT_EQ(USTATSETITEM(list, index, 1, "x", "y", 0, 0), 0);
    EXPECT_EQ(ULISTGETITEM(list, index, a, &gauge), 0);
  }
  // The row that is gone is freed with the list box's deletion.
  EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 1);
  EXPECT_EQ(USTATFINDITEM(list, 9), 0);
  DestroyWindow(list);
}

// Names and activities come from clients: whatever their length, the row
// keeps 255 characters (a name 39) and a percentage within 0-100.
TEST_F(StatusList, ValuesFromTheNetworkAreCutToTheirFields) {
  HWND list = make(FTPSTATUS_USERSTATUS_CLASS);
  const std::string huge(70000, 'n');
  struct Case {
    short percent;
    WORD expected;
  } cases[] = {{250, 100}, {-5, 0}, {100, 100}, {0, 0}, {32767, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    const short index = USTATADDITEM(list, FTPSTATUS_APPEND, 1, huge.c_str(), huge.c_str(), 1, c.percent);
    ASSERT_GE(index, 0);
    char a[256], b[256];
    WORD percent = 999;
    ASSERT_EQ(USTATGETITEM(list, index, nullptr, a, b, nullptr, &percent), 1);
    EXPECT_EQ(std::string(a), std::string(255, 'n'));
    EXPECT_EQ(std::string(b), std::string(255, 'n'));
    EXPECT_EQ(percent, c.expected);
    ASSERT_EQ(USTATSETITEM(list, index, 1, huge.c_str(), "", 1, c.percent), 1);
    ASSERT_EQ(USTATGETITEM(list, index, nullptr, a, b, nullptr, &percent), 1);
    EXPECT_EQ(std::string(a).size(), 255u);
    EXPECT_EQ(percent, c.expected);
  }
  HWND users = make(FTPSTATUS_USERLIST_CLASS);
  ASSERT_EQ(ULISTADDITEM(users, huge.c_str(), 1), 0);
  EXPECT_EQ(name(users, 0), std::string(39, 'n'));
  ASSERT_EQ(ULISTSETITEM(users, 0, huge.c_str(), 0), 0);
  EXPECT_EQ(name(users, 0), std::string(39, 'n'));
  DestroyWindow(users);
  DestroyWindow(list);
}

TEST_F(StatusList, ASetThatRunsOutOfMemoryKeepsTheOldRow) {
  HWND list = make(FTPSTATUS_USERSTATUS_CLASS);
  ASSERT_EQ(USTATADDITEM(list, FTPSTATUS_APPEND, 5, "carol", "LIST", 1, 30), 0);
  PlatformFailAllocation(1);
  EXPECT_EQ(USTATSETITEM(list, 0, 6, "dave", "RETR", 1, 90), 0);
  PlatformFailAllocation(0);
  EXPECT_EQ(text0(list, 0), "carol");
  EXPECT_EQ(USTATFINDITEM(list, 5), 0);

  HWND users = make(FTPSTATUS_USERLIST_CLASS);
  ASSERT_GE(ULISTADDITEM(users, "erin", 1), 0);
  ASSERT_GE(ULISTADDITEM(users, "frank", 0), 0);
  PlatformFailAllocation(1);
  EXPECT_EQ(ULISTSETITEM(users, 0, "zed", 0), -1);
  PlatformFailAllocation(0);
  EXPECT_EQ(names(users), (std::vector<std::string>{"erin", "frank"}));
  PlatformFailAllocation(1);
  EXPECT_EQ(ULISTADDITEM(users, "gina", 0), -1);
  PlatformFailAllocation(1);
  EXPECT_EQ(USTATADDITEM(list, FTPSTATUS_APPEND, 1, "x", "y", 0, 0), -1);
  PlatformFailAllocation(0);
  EXPECT_EQ(names(users), (std::vector<std::string>{"erin", "frank"}));
  DestroyWindow(users);
  DestroyWindow(list);
}

// A control whose state cannot be allocated says so in the library's box and
// lives on doing nothing: its exports answer -1 or 0.
TEST_F(StatusList, AControlWithoutStateSaysSoAndDoesNothing) {
  struct Seen {
    std::vector<std::string> texts;
    static void answer(HWND box, void* context) {
      char text[256] = "";
      PlatformWindowText(GetDlgItem(box, QMB_TEXT_ID), text, sizeof text);
      static_cast<Seen*>(context)->texts.push_back(text);
      PlatformClick(GetDlgItem(box, IDOK));
    }
  } seen;
  PLATFORMDIALOGRESPONDER previous = PlatformSetDialogResponder(Seen::answer, &seen);
  for (const char* name : {FTPSTATUS_USERSTATUS_CLASS, FTPSTATUS_USERLIST_CLASS, FTPSTATUS_RADIOLIST_CLASS}) {
    SCOPED_TRACE(name);
    seen.texts.clear();
    PlatformFailAllocation(1);
    HWND control = make(name);
    PlatformFailAllocation(0);
    ASSERT_NE(control, 0);
    EXPECT_EQ(seen.texts, std::vector<std::string>{"Out of Memory."});
    EXPECT_EQ(GetWindow(control, GW_CHILD), 0);
    EXPECT_EQ(USTATADDITEM(control, FTPSTATUS_APPEND, 1, "a", "b", 0, 0), -1);
    EXPECT_EQ(USTATFINDITEM(control, 1), -1);
    EXPECT_EQ(USTATSETITEM(control, 0, 1, "a", "b", 0, 0), 0);
    EXPECT_EQ(ULISTADDITEM(control, "a", 0), -1);
    EXPECT_EQ(ULISTFINDITEM(control, "a"), -1);
    EXPECT_EQ(ULISTSETITEM(control, 0, "a", 0), -1);
    EXPECT_EQ(SendMessage(control, RLISTM_GETMARK, 0, 0), 0);
    MoveWindow(control, 0, 0, 100, 77, TRUE);
    DestroyWindow(control);
  }
  PlatformSetDialogResponder(previous, nullptr);
}

TEST_F(StatusList, UserListKeepsNamesSortedIgnoringCase) {
  HWND users = make(FTPSTATUS_USERLIST_CLASS);
  for (const char* n : {"mallory", "Bob", "alice", "carol", "ALICE"}) ASSERT_GE(ULISTADDITEM(users, n, 0), 0);
  EXPECT_EQ(names(users), (std::vector<std::string>{"alice", "ALICE", "Bob", "carol", "mallory"}));
  EXPECT_EQ(ULISTFINDITEM(users, "CAROL"), 3);
  EXPECT_EQ(ULISTFINDITEM(users, "trent"), -1);
  // A new name moves the row to its sorted place.
  EXPECT_EQ(ULISTSETITEM(users, 4, "aaron", 1), 0);
  EXPECT_EQ(names(users), (std::vector<std::string>{"aaron", "alice", "ALICE", "Bob", "carol"}));
  char text[40];
  WORD checked = 0;
  ASSERT_EQ(ULISTGETITEM(users, 0, text, &checked), 1);
  EXPECT_EQ(checked, 1);
  DestroyWindow(users);
}

TEST_F(StatusList, CheckBoxOfTheCaretRowFlipsOnClickAndSpace) {
  HWND users = make(FTPSTATUS_USERLIST_CLASS);
  for (const char* n : {"alice", "bob", "carol"}) ASSERT_GE(ULISTADDITEM(users, n, 0), 0);
  HWND list = inner(users);
  const int row = int(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
  auto checked = [&](int index) {
    char text[40];
    WORD flag = 0;
    ULISTGETITEM(users, short(index), text, &flag);
    return flag;
  };
  auto toggles = [&] {
    int n = 0;
    for (const Notice& notice : gNotices)
      n += notice.code == FTPSTATUSN_TOGGLED && notice.id == kControlId && notice.control == users;
    return n;
  };
  // On the check box of row 1: the click makes it the caret row and flips it.
  PlatformClickAt(list, 8, row + row / 2, 0);
  PlatformPumpMessages(0);
  EXPECT_EQ(checked(1), 1);
  EXPECT_EQ(toggles(), 1);
  // On the name: selected, not flipped.
  PlatformClickAt(list, 100, 2 * row + row / 2, 0);
  PlatformPumpMessages(0);
  EXPECT_EQ(SendMessage(users, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(checked(2), 0);
  EXPECT_EQ(toggles(), 1);
  // Space on the caret row flips it.
  SetFocus(list);
  PlatformTypeText(" ");
  PlatformPumpMessages(0);
  EXPECT_EQ(checked(2), 1);
  EXPECT_EQ(toggles(), 2);
  // Delete asks the parent.
  PlatformPressKey(VK_DELETE, 0);
  PlatformPumpMessages(0);
  bool deleteAsked = false;
  for (const Notice& notice : gNotices) deleteAsked |= notice.code == FTPSTATUSN_DELETE_KEY;
  EXPECT_TRUE(deleteAsked);
  DestroyWindow(users);
}

TEST_F(StatusList, RadioMarkMovesOnceAndRowsCanBeBlanked) {
  HWND radio = make(FTPSTATUS_RADIOLIST_CLASS, 300, 200);
  for (const char* s : {"zero", "one", "two", "three", "four", "five", "six"})
    ASSERT_GE(SendMessage(radio, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)), 0);
  EXPECT_EQ(SendMessage(radio, RLISTM_GETMARK, 0, 0), -1);
  SendMessage(radio, RLISTM_SETMARK, 0, 3);
  SendMessage(radio, RLISTM_SETMARK, 0, 5);
  EXPECT_EQ(SendMessage(radio, RLISTM_GETMARK, 0, 0), 5);
  SendMessage(radio, RLISTM_SETMARK, 0, 5);
  EXPECT_EQ(SendMessage(radio, RLISTM_GETMARK, 0, 0), 5);
  // A click on the radio of a row marks it; no notification of its own.
  HWND list = inner(radio);
  const int row = int(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
  PlatformClickAt(list, 0, 0, 0);
  PlatformPumpMessages(0);
  // x 0 is left of the radio: only selected.
  EXPECT_EQ(SendMessage(radio, RLISTM_GETMARK, 0, 0), 5);
  HDC dc = GetDC(list);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  ReleaseDC(list, dc);
  const int radioMiddle = 10 * tm.tmAveCharWidth / 2;
  PlatformClickAt(list, radioMiddle, row + row / 2, 0);
  PlatformPumpMessages(0);
  EXPECT_EQ(SendMessage(radio, RLISTM_GETMARK, 0, 0), 1);
  // Rows drawn blank until switched on again.
  auto inked = [&] {
    int dark = 0;
    // Inside the list box's border.
    for (int y = 1; y < row * 3; ++y)
      for (int x = 1; x < 200; ++x) dark += (PlatformWindowPixel(list, x, y) & 0xFFFFFF) == 0;
    return dark;
  };
  const int drawn = inked();
  EXPECT_GT(drawn, 0);
  SendMessage(radio, RLISTM_DRAWROWS, 0, 0);
  InvalidateRect(list, nullptr, TRUE);
  EXPECT_EQ(inked(), 0);
  SendMessage(radio, RLISTM_DRAWROWS, 1, 0);
  InvalidateRect(list, nullptr, TRUE);
  EXPECT_EQ(inked(), drawn);
  DestroyWindow(radio);
}

TEST_F(StatusList, GaugeBarIsAsLongAsThePercentage) {
  struct Case {
    WORD gauge;
    short percent;
    int redLength;
  } cases[] = {{1, 0, 0}, {1, 100, 101}, {1, 50, 50}, {0, 100, 0}, {1, 400, 101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gauge " << c.gauge << " percent " << c.percent);
    HWND list = make(FTPSTATUS_USERSTATUS_CLASS);
    ASSERT_EQ(USTATADDITEM(list, FTPSTATUS_APPEND, 1, "u", "v", c.gauge, c.percent), 0);
    HWND box = inner(list);
    PlatformPumpMessages(0);
    RECT client;
    GetClientRect(box, &client);
    int longest = 0;
    for (int y = 0; y < 24; ++y) {
      int run = 0;
      for (int x = 0; x < client.right; ++x) {
        run = (PlatformWindowPixel(box, x, y) & 0xFFFFFF) == 0x0000BF ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    }
    EXPECT_EQ(longest, c.redLength);
    DestroyWindow(list);
  }
}

TEST_F(StatusList, ASizeBetweenRowsShrinksToWholeRowsPlusTwo) {
  HWND list = make(FTPSTATUS_USERSTATUS_CLASS);
  HWND box = inner(list);
  ASSERT_EQ(USTATADDITEM(list, FTPSTATUS_APPEND, 1, "u", "v", 1, 10), 0);
  const int row = int(SendMessage(box, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(row, 0);
  MoveWindow(list, 10, 10, 300, 3 * row + 2 + row / 2, TRUE);
  RECT r;
  GetClientRect(list, &r);
  EXPECT_EQ(r.bottom, 3 * row + 2);
  GetClientRect(box, &r);
  RECT w;
  GetWindowRect(box, &w);
  EXPECT_EQ(w.bottom - w.top, 3 * row + 2);
  DestroyWindow(list);
}

}  // namespace
