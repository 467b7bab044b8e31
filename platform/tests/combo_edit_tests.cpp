// Combo boxes with an edit field, the simple kind (list always shown) and
// the drop-down kind: typing, choosing from the list with keys and mouse,
// the field messages, and the notifications as the parent hears them.
#include <gtest/gtest.h>

#include <platform/testing.h>

#include "gui_test_support.h"

namespace {

using guitest::notices;
using guitest::pump;
using guitest::textOf;

constexpr int kSimple = 221;
constexpr int kDropDown = 222;

class ComboField : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    guitest::commands().clear();
    dialog = CreateDialog(PlatformModuleInstance(), MAKEINTRESOURCE(220), 0, guitest::recordingDialog);
    ASSERT_NE(dialog, 0);
    ShowWindow(dialog, SW_SHOW);
    for (const char* text : {"Binary", "ASCII", "Tenex", "Auto"})
      SendMessage(combo(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SetFocus(GetDlgItem(dialog, 223));
    pump();
    notices().clear();
  }
  void TearDown() override {
    if (IsWindow(dialog)) DestroyWindow(dialog);
  }
  HWND combo() const { return GetDlgItem(dialog, GetParam()); }
  HWND field() const { return PlatformFindWindow(combo(), "edit", -1, nullptr); }
  HWND list() const {
    HWND inner = PlatformFindWindow(combo(), "listbox", -1, nullptr);
    return inner ? inner : PlatformFindWindow(0, "listbox", -1, nullptr);
  }
  std::vector<int> codes() const {
    std::vector<int> list;
    for (const guitest::Notice& n : notices())
      if (n.id == GetParam()) list.push_back(n.code);
    return list;
  }
  void enter() {
    SetFocus(combo());
    pump();
    notices().clear();
  }
  // The commands of the dialog's buttons, without the combo box's own.
  static std::vector<WORD> dialogCommands() {
    std::vector<WORD> list;
    for (WORD id : guitest::commands())
      if (id == IDOK || id == IDCANCEL) list.push_back(id);
    return list;
  }
  LRESULT cursel() const { return SendMessage(combo(), CB_GETCURSEL, 0, 0); }
  HWND dialog = 0;
};

TEST_P(ComboField, TypingEditsTheFieldAndTheListFollowsThePrefix) {
  enter();
  PlatformTypeText("te");
  pump();
  EXPECT_EQ(textOf(combo()), "te");
  EXPECT_EQ(cursel(), 2);
  PlatformTypeText("q");
  pump();
  EXPECT_EQ(cursel(), CB_ERR);
  EXPECT_EQ(codes(), (std::vector<int>{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE,
                                       CBN_EDITCHANGE}));
}

TEST_P(ComboField, ArrowsChooseItemsAndShowThemSelectedInTheField) {
  enter();
  PlatformPressKey(VK_DOWN, 0);
  PlatformPressKey(VK_DOWN, 0);
  pump();
  EXPECT_EQ(cursel(), 1);
  EXPECT_EQ(textOf(combo()), "ASCII");
  EXPECT_EQ(SendMessage(combo(), CB_GETEDITSEL, 0, 0), MAKELRESULT(0, 5));
  PlatformPressKey(VK_UP, 0);
  pump();
  EXPECT_EQ(textOf(combo()), "Binary");
  EXPECT_EQ(codes(), (std::vector<int>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}));
}

TEST_P(ComboField, ChoosingByMessageSetsTheFieldWithoutAnEditNotice) {
  EXPECT_EQ(SendMessage(combo(), CB_SETCURSEL, 3, 0), 3);
  EXPECT_EQ(textOf(combo()), "Auto");
  EXPECT_EQ(SendMessage(combo(), CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("t")), 2);
  EXPECT_EQ(textOf(combo()), "Tenex");
  SetWindowText(combo(), "free text");
  EXPECT_EQ(textOf(combo()), "free text");
  EXPECT_EQ(SendMessage(combo(), CB_GETCURSEL, 0, 0), 2);  // setting the text chooses nothing
  SendMessage(combo(), CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(textOf(combo()), "");
  EXPECT_EQ(SendMessage(combo(), CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(codes(), std::vector<int>{});
}

TEST_P(ComboField, TheFieldHonoursTheLimitAndTheEditSelection) {
  EXPECT_TRUE(SendMessage(combo(), CB_LIMITTEXT, 4, 0));
  enter();
  PlatformTypeText("abcdefg");
  pump();
  EXPECT_EQ(textOf(combo()), "abcd");
  EXPECT_TRUE(SendMessage(combo(), CB_SETEDITSEL, 0, MAKELPARAM(1, 3)));
  EXPECT_EQ(SendMessage(combo(), CB_GETEDITSEL, 0, 0), MAKELRESULT(1, 3));
  PlatformTypeText("X");
  pump();
  EXPECT_EQ(textOf(combo()), "aXd");
}

TEST_P(ComboField, FocusEntersAndLeavesTheCombinationOnce) {
  SetWindowText(combo(), "abc");
  SetFocus(GetParam() == kSimple ? GetDlgItem(dialog, 223) : GetDlgItem(dialog, kSimple));
  pump();
  notices().clear();
  PlatformPressKey(VK_TAB, 0);  // from the control before it
  pump();
  EXPECT_EQ(GetFocus(), field());
  EXPECT_EQ(SendMessage(combo(), CB_GETEDITSEL, 0, 0), MAKELRESULT(0, 3));
  SetFocus(GetDlgItem(dialog, 223));
  pump();
  EXPECT_EQ(codes(), (std::vector<int>{CBN_SETFOCUS, CBN_KILLFOCUS}));
}

TEST_P(ComboField, EnterInTheFieldPressesTheDefaultButton) {
  enter();
  PlatformPressKey(VK_RETURN, 0);
  pump();
  EXPECT_EQ(dialogCommands(), std::vector<WORD>{IDOK});
}

std::string kindName(const ::testing::TestParamInfo<int>& kind) {
  return kind.param == kSimple ? "Simple" : "DropDown";
}

INSTANTIATE_TEST_SUITE_P(BothKinds, ComboField, ::testing::Values(kSimple, kDropDown), kindName);

using SimpleCombo = ComboField;

TEST_P(SimpleCombo, TheListIsAlwaysShownAndAClickChoosesAndADoubleClickTells) {
  RECT before;
  GetWindowRect(combo(), &before);
  EXPECT_GT(before.bottom - before.top, 60);  // the control keeps its height
  ASSERT_NE(list(), 0);
  EXPECT_TRUE(IsWindowVisible(list()));
  EXPECT_EQ(GetParent(list()), combo());
  RECT row;
  SendMessage(list(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
  PlatformDoubleClickAt(list(), 5, (row.top + row.bottom) / 2);
  pump();
  EXPECT_EQ(textOf(combo()), "Tenex");
  EXPECT_EQ(GetFocus(), field());
  EXPECT_EQ(codes(), (std::vector<int>{CBN_SETFOCUS, CBN_SELCHANGE, CBN_DBLCLK}));
  EXPECT_FALSE(SendMessage(combo(), CB_GETDROPPEDSTATE, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Simple, SimpleCombo, ::testing::Values(kSimple));

using DropDownCombo = ComboField;

TEST_P(DropDownCombo, TheButtonDropsTheListAndEscapeTakesBackTheChoice) {
  SendMessage(combo(), CB_SETCURSEL, 0, 0);
  RECT r;
  GetClientRect(combo(), &r);
  PlatformClickAt(combo(), r.right - 3, r.bottom / 2, 0);
  pump();
  ASSERT_TRUE(SendMessage(combo(), CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(GetFocus(), field());
  PlatformPressKey(VK_DOWN, 0);
  pump();
  EXPECT_EQ(textOf(combo()), "ASCII");
  PlatformPressKey(VK_ESCAPE, 0);
  pump();
  EXPECT_FALSE(SendMessage(combo(), CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(textOf(combo()), "Binary");
  EXPECT_EQ(cursel(), 0);
  EXPECT_EQ(dialogCommands(), std::vector<WORD>{});  // Escape closed the list, not the dialog
  std::vector<int> got = codes();
  EXPECT_EQ(got, (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDCANCEL,
                                   CBN_CLOSEUP}));
}

TEST_P(DropDownCombo, EnterClosesTheDroppedListKeepingTheChoice) {
  enter();
  PlatformPressKey(VK_F4, 0);
  PlatformPressKey(VK_DOWN, 0);
  PlatformPressKey(VK_DOWN, 0);
  PlatformPressKey(VK_RETURN, 0);
  pump();
  EXPECT_FALSE(SendMessage(combo(), CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(textOf(combo()), "ASCII");
  EXPECT_EQ(dialogCommands(), std::vector<WORD>{});
}

INSTANTIATE_TEST_SUITE_P(DropDown, DropDownCombo, ::testing::Values(kDropDown));

}  // namespace
