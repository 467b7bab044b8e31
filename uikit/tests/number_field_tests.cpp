// The number field: stepping with the arrow keys inside the range, wrapping
// round or beeping at the ends, signed and unsigned reading, the typing
// filter, pasted text and values beyond the range, which are read in 32 bits
// and held inside it.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include <platform/testing.h>

#include "control_host.h"
#include "gui_support.h"

namespace {

using uikit::testing::ControlHost;
using uikit::testing::pump;
using uikit::testing::textOf;

constexpr int kFieldId = 40;

class NumberField : public ::testing::Test {
 protected:
  void SetUp() override {
    field = host.add("uikitQnumfield", "", WS_BORDER, kFieldId, 10, 10, 80, 20);
    ASSERT_NE(field, 0);
    SetFocus(field);
    pump();
  }
  void setRange(int low, int high) { SendMessage(field, NUMFIELD_SETRANGE, 0, MAKELPARAM(WORD(low), WORD(high))); }
  void setText(const std::string& text) { SetWindowText(field, text.c_str()); }
  std::string text() const { return textOf(field); }
  void press(UINT key) {
    PlatformPressKey(key, 0);
    pump();
  }
  void clipboard(const std::string& text) {
    ASSERT_TRUE(OpenClipboard(field));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GHND, DWORD(text.size() + 1));
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
  }
  void TearDown() override {
    // The clipboard owns what was put on it until it is emptied.
    if (OpenClipboard(field)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
  int wraps() const {
    int n = 0;
    for (WORD code : ControlHost::codesOf(kFieldId)) n += code == NUMFIELDN_WRAPPED;
    return n;
  }

  ControlHost host;
  HWND field = 0;
};

TEST_F(NumberField, StepsInsideTheRangeAndWrapsOrBeepsAtTheEnds) {
  struct Case {
    bool isSigned;
    int low, high;
    bool wrap;
    const char* before;
    UINT key;
    const char* after;
    bool wrapped, beeped;
  };
  const Case cases[] = {
      {true, -32767, 32767, false, "5", VK_UP, "6", false, false},
      {true, -32767, 32767, false, "", VK_DOWN, "-1", false, false},  // empty counts as 0
      {true, -32767, 32767, false, "-5", VK_UP, "-4", false, false},
      {true, -10, 10, false, "10", VK_UP, "10", false, true},  // at the end: beep
      {true, -10, 10, true, "10", VK_UP, "-10", true, false},  // or wrap round
      {true, -10, 10, true, "-10", VK_DOWN, "10", true, false},
      {true, -10, 10, false, "-10", VK_DOWN, "-10", false, true},
      {false, 0, 255, false, "254", VK_UP, "255", false, false},
      {false, 0, 255, true, "255", VK_UP, "0", true, false},
      {false, 0, 255, true, "0", VK_DOWN, "255", true, false},
      {false, 0, 255, false, "-3", VK_UP, "-3", false, false},  // no number unsigned: nothing
      {true, 0, 100, false, "12a", VK_UP, "12a", false, false},
      {false, 0, 65535, false, "65534", VK_UP, "65535", false, false},
      {true, 0, 100, false, "+7", VK_UP, "8", false, false},
      // Beyond the range after typing: read in 32 bits, never as 16.
      {false, 0, 65535, false, "99999", VK_UP, "65535", false, true},
      {false, 0, 65535, false, "99999", VK_DOWN, "65535", false, false},
      {false, 0, 65535, true, "99999", VK_UP, "0", true, false},
      {false, 0, 255, false, "99999999999999999999", VK_DOWN, "255", false, false},
      {true, -100, 100, false, "-70000", VK_UP, "-100", false, false},
      {true, -100, 100, false, "-70000", VK_DOWN, "-100", false, true},
  };
  for (const Case& c : cases) {
    SendMessage(field, NUMFIELD_SETSIGNED, c.isSigned, 0);
    setRange(c.low, c.high);
    SendMessage(field, NUMFIELD_SETWRAP, c.wrap, 0);
    setText(c.before);
    uikit::testing::notifications().clear();
    int beeps = PlatformBeepCount();
    press(c.key);
    EXPECT_EQ(text(), c.after) << c.before << (c.key == VK_UP ? " up" : " down");
    EXPECT_EQ(wraps(), c.wrapped ? 1 : 0) << c.before;
    EXPECT_EQ(PlatformBeepCount() - beeps, c.beeped ? 1 : 0) << c.before;
  }
}

TEST_F(NumberField, StepMessagesActAsTheArrowKeys) {
  setText("41");
  SendMessage(field, NUMFIELD_STEPUP, 0, 0);
  EXPECT_EQ(text(), "42");
  SendMessage(field, NUMFIELD_STEPDOWN, 0, 0);
  SendMessage(field, NUMFIELD_STEPDOWN, 0, 0);
  EXPECT_EQ(text(), "40");
}

TEST_F(NumberField, TheDefaultRangeIsSigned32767) {
  setText("32767");
  SendMessage(field, NUMFIELD_STEPUP, 0, 0);
  EXPECT_EQ(text(), "32767");
  setText("-32767");
  SendMessage(field, NUMFIELD_STEPDOWN, 0, 0);
  EXPECT_EQ(text(), "-32767");
}

TEST_F(NumberField, FormatsWriteTheNumberBack) {
  SendMessage(field, NUMFIELD_SETSIGNED, 0, 0);
  setRange(0, 65535);
  setText("40000");
  SendMessage(field, NUMFIELD_STEPUP, 0, 0);
  EXPECT_EQ(text(), "40001");  // "%u" in unsigned mode
  SendMessage(field, NUMFIELD_SETFORMAT, 0, reinterpret_cast<LPARAM>("%05u"));
  setText("7");
  SendMessage(field, NUMFIELD_STEPUP, 0, 0);
  EXPECT_EQ(text(), "00008");
  // A format given stays when the reading changes.
  SendMessage(field, NUMFIELD_SETSIGNED, 1, 0);
  setRange(-5, 5);
  setText("1");
  SendMessage(field, NUMFIELD_STEPUP, 0, 0);
  EXPECT_EQ(text(), "00002");
  // An over-long format is cut, never copied past its 32 bytes.
  std::string longFormat(100, 'x');
  SendMessage(field, NUMFIELD_SETFORMAT, 0, reinterpret_cast<LPARAM>(longFormat.c_str()));
  SendMessage(field, NUMFIELD_STEPUP, 0, 0);
  EXPECT_EQ(text(), std::string(31, 'x'));
}

TEST_F(NumberField, OnlyDigitsAndBackspaceCanBeTyped) {
  PlatformTypeText("1a-2 .3+");
  pump();
  EXPECT_EQ(text(), "123");
  PlatformPressKey(VK_BACK, 0);
  pump();
  EXPECT_EQ(text(), "12");
}

TEST_F(NumberField, PastedTextIsTakenOnlyAsANumberInsideTheRange) {
  SendMessage(field, NUMFIELD_SETSIGNED, 0, 0);
  setRange(0, 255);
  struct Case {
    const char* before;
    const char* pasted;
    const char* after;
    bool beeped;
  };
  const Case cases[] = {
      {"", "42", "42", false},          {"", "  17 \r\n", "17", false}, {"", "abc", "", true},
      {"3", "-4", "3", true},       // no sign in unsigned mode
      {"", "99999", "255", false},  // held inside the range, never wrapped
      {"", "4294967297", "255", false}, {"1", "2; del *.*", "1", true}, {"7", "", "7", false},
  };
  for (const Case& c : cases) {
    setText(c.before);
    int end = GetWindowTextLength(field);
    SendMessage(field, EM_SETSEL, 0, MAKELPARAM(end, end));
    clipboard(c.pasted);
    int beeps = PlatformBeepCount();
    SendMessage(field, WM_PASTE, 0, 0);
    EXPECT_EQ(text(), c.after) << "pasting '" << c.pasted << "' after '" << c.before << "'";
    EXPECT_EQ(PlatformBeepCount() - beeps, c.beeped ? 1 : 0) << c.pasted;
  }
  // Shift+Insert goes the same way.
  setText("");
  clipboard("x1");
  PlatformPressKey(VK_INSERT, MK_SHIFT);
  pump();
  EXPECT_EQ(text(), "");
}

TEST_F(NumberField, AValueTypedBeyondTheRangeIsHeldInsideItWhenTheFieldIsLeft) {
  SendMessage(field, NUMFIELD_SETSIGNED, 0, 0);
  setRange(1, 255);
  PlatformTypeText("99999");
  pump();
  EXPECT_EQ(text(), "99999");  // typing is not interrupted
  HWND other = host.add("edit", "", 0, 41, 10, 40, 80, 20);
  SetFocus(other);
  pump();
  EXPECT_EQ(text(), "255");
  SetFocus(field);
  setText("0");
  SetFocus(other);
  EXPECT_EQ(text(), "1");
  SetFocus(field);
  setText("");  // an empty field stays empty
  SetFocus(other);
  EXPECT_EQ(text(), "");
}

TEST_F(NumberField, ASunkenFrameIsDrawnOverTheBorder) {
  pump();
  LONG plain = PlatformWindowPixel(field, 0, 0);
  SendMessage(field, NUMFIELD_SET3D, 1, 0);
  pump();
  EXPECT_EQ(PlatformWindowPixel(field, 0, 0), LONG(GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF));
  RECT r;
  GetWindowRect(field, &r);
  EXPECT_EQ(PlatformWindowPixel(field, r.right - r.left - 1, r.bottom - r.top - 1),
            LONG(GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF));
  SendMessage(field, NUMFIELD_SET3D, 0, 0);
  pump();
  EXPECT_EQ(PlatformWindowPixel(field, 0, 0), plain);
}

TEST(NumberFieldClass, IsAnEditFieldWithTwoMoreBytes) {
  WNDCLASS edit{}, number{};
  ASSERT_TRUE(GetClassInfo(0, "edit", &edit));
  ASSERT_TRUE(GetClassInfo(0, "uikitQnumfield", &number));
  EXPECT_EQ(number.cbWndExtra, edit.cbWndExtra + 2);
  EXPECT_TRUE(number.style & CS_GLOBALCLASS);
  EXPECT_EQ(number.hbrBackground, edit.hbrBackground);
}

TEST(NumberFieldWithoutRecord, StaysAPlainInertField) {
  ControlHost host;
  PlatformFailAllocation(1);  // the record's allocation
  HWND field = host.add("uikitQnumfield", "12", WS_BORDER, kFieldId, 0, 0, 60, 20);
  PlatformFailAllocation(0);
  ASSERT_NE(field, 0);
  SendMessage(field, NUMFIELD_SETRANGE, 0, MAKELPARAM(0, 5));
  SendMessage(field, NUMFIELD_STEPUP, 0, 0);
  SendMessage(field, WM_PASTE, 0, 0);
  EXPECT_EQ(textOf(field), "12");
  DestroyWindow(field);
}

}  // namespace
