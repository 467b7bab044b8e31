// The toolbar built from its table, and its buttons' presses and clicks.
#include <algorithm>
#include <cstring>
#include <vector>

#include <platform/module.h>

#include "windows/toolbar.h"
#include "windows/windows_support.h"

namespace {

using windows_test::Notice;
using windows_test::notices;

constexpr WORD kDown = 201, kUp = 202, kBinary = 203, kLong = 204;

FTPTOOLBARITEM button(const char* name, WORD command, WORD width, WORD radio) {
  FTPTOOLBARITEM item{FTPTBAR_BUTTON, width, command, "", radio, 0};
  // A 24-letter name fills the field and keeps no terminator.
  std::memcpy(item.bitmap, name, std::min(std::strlen(name), sizeof item.bitmap));
  return item;
}

class Toolbar : public windows_test::DriveD {
 protected:
  void SetUp() override {
    DriveD::SetUp();
    parent_ = windows_test::createParent(400, 60);
    toolbar_ = windows_test::createChild("ftpcoretoolbar", "", 0, 0, 400, 34, parent_, 1);
    ASSERT_NE(toolbar_, 0);
    std::vector<FTPTOOLBARITEM> table = {
        {FTPTBAR_START, 8, 0, "", 0, 0},  button("download", kDown, 28, 0),
        {FTPTBAR_GAP, 10, 0, "", 0, 0},   button("upload", kUp, 30, 0),
        button("binary", kBinary, 28, 1), button("abcdefghijklmnopqrstuvwx", kLong, 28, 1),
        {FTPTBAR_END, 0, 0, "", 0, 0}};
    ASSERT_EQ(SendMessage(toolbar_, FTPTBAR_CREATEBUTTONS, PlatformModuleInstance(),
                          reinterpret_cast<LPARAM>(table.data())),
              1);
    PlatformPumpMessages(0);
  }
  void TearDown() override { DestroyWindow(parent_); }
  HWND item(WORD id) { return GetDlgItem(toolbar_, id); }
  RECT placeOf(WORD id) {
    RECT r;
    GETWINDOWRECTREL(item(id), toolbar_, &r);
    return r;
  }
  // A press and release at a point of the button (inside unless told).
  std::vector<WORD> click(WORD id, int x = 10, UINT keys = 0) {
    notices().clear();
    PlatformMouseDown(item(id), 10, 10, MK_LBUTTON | keys);
    PlatformMouseMove(item(id), x, 10, MK_LBUTTON | keys);
    PlatformMouseUp(item(id), x, 10, keys);
    PlatformPumpMessages(0);
    std::vector<WORD> codes;
    for (const Notice& n : notices()) {
      EXPECT_EQ(n.id, id);
      EXPECT_EQ(n.control, item(id));
      codes.push_back(n.code);
    }
    return codes;
  }
  HWND parent_ = 0, toolbar_ = 0;
};

TEST_F(Toolbar, ButtonsStandWhereTheTableSays) {
  RECT start{8, 0, 0, 0};
  MapDialogRect(parent_, &start);
  const int x0 = start.left;
  struct Case {
    WORD id;
    int left, width;
  } cases[] = {{kDown, x0, 28}, {kUp, x0 + 28 + 10, 30}, {kBinary, x0 + 68, 28}, {kLong, x0 + 96, 28}};
  for (const Case& c : cases) {
    ASSERT_NE(item(c.id), 0) << c.id;
    RECT r = placeOf(c.id);
    EXPECT_EQ(r.left, c.left) << c.id;
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.right - r.left, c.width);
    EXPECT_EQ(r.bottom - r.top, 26);
    EXPECT_TRUE(IsWindowVisible(item(c.id)));
  }
}

// The name fills its 24 bytes and the radio word follows it at once; only
// the 24 bytes name the picture.
TEST_F(Toolbar, ABitmapNameWithoutTerminatorStillFindsItsPicture) {
  FTPTOOLBARITEM record = button("abcdefghijklmnopqrstuvwx", kLong, 28, 1);
  EXPECT_EQ(ftpcore::windows::toolbarBitmapName(record), "abcdefghijklmnopqrstuvwx");
  HBITMAP shown = HBITMAP(SendMessage(item(kLong), PALBTN_SETBITMAP, 0, 0));
  EXPECT_NE(shown, 0);
  SendMessage(item(kLong), PALBTN_SETBITMAP, shown, 0);
}

TEST_F(Toolbar, ButtonsReportPressesAndClicksByTheirMode) {
  struct Case {
    const char* what;
    WORD mode;
    bool grayed, checkedBefore;
    int releaseX;
    UINT keys;
    std::vector<WORD> codes;
    bool checkedAfter;
  } cases[] = {
      {"push", PALBTN_MODE_PUSH, false, false, 10, 0, {9, 10, 1}, false},
      {"push with Ctrl", PALBTN_MODE_PUSH, false, false, 10, MK_CONTROL, {9, 10, 11}, false},
      {"released outside", PALBTN_MODE_PUSH, false, false, 60, 0, {9, 10}, false},
      {"toggle on", PALBTN_MODE_TOGGLE, false, false, 10, 0, {9, 10, 1}, true},
      {"toggle off", PALBTN_MODE_TOGGLE, false, true, 10, 0, {9, 10, 1}, false},
      {"radio", PALBTN_MODE_RADIO_GROUP, false, false, 10, 0, {9, 10, 1}, true},
      {"radio already checked", PALBTN_MODE_RADIO_GROUP, false, true, 10, 0, {9, 10}, true},
      {"grayed radio", PALBTN_MODE_RADIO_GROUP, true, false, 10, 0, {9, 10}, false},
      {"grayed toggle", PALBTN_MODE_TOGGLE, true, true, 10, 0, {9, 10}, true},
  };
  for (const Case& c : cases) {
    SendMessage(item(kUp), PALBTN_SETMODE, c.mode, 0);
    SendMessage(item(kUp), PALBTN_SETGRAYED, c.grayed, 0);
    SendMessage(item(kUp), PALBTN_SETCHECK, c.checkedBefore, 0);
    EXPECT_EQ(click(kUp, c.releaseX, c.keys), c.codes) << c.what;
    EXPECT_EQ(SendMessage(item(kUp), PALBTN_GETCHECK, 0, 0), c.checkedAfter) << c.what;
  }
}

TEST_F(Toolbar, TheTablesRadioButtonsAreRadioAndHonourGraying) {
  SendMessage(item(kBinary), PALBTN_SETGRAYED, 1, 0);
  EXPECT_EQ(click(kBinary), (std::vector<WORD>{9, 10}));
  SendMessage(item(kBinary), PALBTN_SETGRAYED, 0, 0);
  EXPECT_EQ(click(kBinary), (std::vector<WORD>{9, 10, 1}));
  EXPECT_EQ(click(kBinary), (std::vector<WORD>{9, 10}));
  EXPECT_EQ(SendMessage(item(kBinary), PALBTN_GETCHECK, 0, 0), 1);
  EXPECT_EQ(click(kDown), (std::vector<WORD>{9, 10, 1}));
  EXPECT_EQ(SendMessage(item(kDown), PALBTN_GETCHECK, 0, 0), 0);
}

TEST_F(Toolbar, TheSpaceBarClicksTheFocusButton) {
  SetFocus(item(kDown));
  PlatformPressKey(VK_SPACE, 0);
  PlatformPumpMessages(0);
  std::vector<Notice> expected = {{kDown, item(kDown), 9}, {kDown, item(kDown), 10}, {kDown, item(kDown), 1}};
  EXPECT_EQ(notices(), expected);
}

TEST_F(Toolbar, APressedButtonLooksSunkenUntilThePointerLeaves) {
  HWND b = item(kDown);
  // The raised look has a white top-left edge; pressed, it turns shadow grey.
  EXPECT_EQ(windows_test::pixel(b, 1, 5), RGB(255, 255, 255));
  PlatformMouseDown(b, 10, 10, MK_LBUTTON);
  PlatformPumpMessages(0);
  EXPECT_EQ(windows_test::pixel(b, 1, 5), RGB(128, 128, 128));
  PlatformMouseMove(b, 80, 10, MK_LBUTTON);
  PlatformPumpMessages(0);
  EXPECT_EQ(windows_test::pixel(b, 1, 5), RGB(255, 255, 255));
  PlatformMouseUp(b, 80, 10, 0);
  PlatformPumpMessages(0);
}

TEST_F(Toolbar, DestroyingItFreesThePicturesItLoaded) {
  std::vector<FTPTOOLBARITEM> table = {button("download", kDown, 28, 0), {FTPTBAR_END, 0, 0, "", 0, 0}};
  DWORD live = 0;
  // The platform keeps a loaded resource's block from the first load on;
  // the second round shows what the toolbar itself keeps.
  for (int round = 0; round < 2; ++round) {
    live = PlatformLiveAllocations();
    HWND bar = windows_test::createChild("ftpcoretoolbar", "", 0, 0, 100, 34, parent_, 2);
    SendMessage(bar, FTPTBAR_CREATEBUTTONS, PlatformModuleInstance(), reinterpret_cast<LPARAM>(table.data()));
    HBITMAP picture = HBITMAP(SendMessage(GetDlgItem(bar, kDown), PALBTN_SETBITMAP, 0, 0));
    ASSERT_NE(picture, 0);
    SendMessage(GetDlgItem(bar, kDown), PALBTN_SETBITMAP, picture, 0);
    DestroyWindow(bar);
    BITMAP info;
    EXPECT_EQ(GetObject(picture, sizeof info, &info), 0);  // deleted with its toolbar
  }
  EXPECT_EQ(PlatformLiveAllocations(), live);
}

}  // namespace
