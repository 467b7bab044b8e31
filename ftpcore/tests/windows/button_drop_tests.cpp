// Names dragged from a file list onto the toolbar's buttons: taken only
// from a list of the same top-level window and only of a kind the button's
// style names, and the drag is released whatever the button does with it.
#include <string>
#include <vector>

#include <platform/module.h>

#include "filelist_support.h"
#include "windows/windows_support.h"

namespace {

using uikit::testing::add;
using uikit::testing::clickRow;
using uikit::testing::innerOf;
using uikit::testing::rowY;
using windows_test::Notice;
using windows_test::notices;

constexpr WORD kClientButton = 301, kServerButton = 302, kBothButton = 303;
constexpr DWORD kSource = FILELIST_DRAGSOURCE | FILELIST_DETAILED;
enum Source { kClientList, kServerList, kFarList };

FTPTOOLBARITEM button(WORD command, DWORD style) { return {FTPTBAR_BUTTON, 30, command, "download", 0, style}; }

class ButtonDrops : public windows_test::DriveD {
 protected:
  void SetUp() override {
    DriveD::SetUp();
    frame_ = windows_test::createParent(420, 300);
    toolbar_ = windows_test::createChild("ftpcoretoolbar", "", 0, 0, 420, 34, frame_, 1);
    std::vector<FTPTOOLBARITEM> table = {button(kClientButton, PALBTN_ACCEPT_CLIENT),
                                         button(kServerButton, PALBTN_ACCEPT_SERVER),
                                         button(kBothButton, PALBTN_ACCEPT_CLIENT | PALBTN_ACCEPT_SERVER),
                                         {FTPTBAR_END, 0, 0, "", 0, 0}};
    SendMessage(toolbar_, FTPTBAR_CREATEBUTTONS, PlatformModuleInstance(), reinterpret_cast<LPARAM>(table.data()));
    clientList_ = list(frame_, 11, FILELIST_CLIENT, 40);
    serverList_ = list(frame_, 12, FILELIST_SERVER, 170);
    other_ = windows_test::createParent(220, 140);
    SetWindowPos(other_, 0, 460, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // beside the frame, not over it
    farList_ = list(other_, 13, FILELIST_CLIENT, 0);
    PlatformPumpMessages(0);
    windows_test::onNotice() = [this](const Notice& n) {
      if (n.code == PALBTN_DROPPED) dropped_.push_back(namesOf(HANDLE(n.control)));
    };
  }
  void TearDown() override {
    DestroyWindow(other_);
    DestroyWindow(frame_);
  }
  static HWND list(HWND parent, int id, DWORD side, int y) {
    HWND l = CreateWindow("uikitQfilelist", "", WS_CHILD | WS_VISIBLE | side | kSource, 0, y, 200, 120, parent,
                          HMENU(id), 0, nullptr);
    for (const char* name : {"alpha", "beta"}) add(l, name);
    return l;
  }
  static std::vector<std::string> namesOf(HANDLE drag) {
    std::vector<std::string> names;
    for (int i = 0, count = QDRAGQUERYFILE(drag, -1, nullptr, 0); i < count; ++i) {
      char name[QDRAG_NAME_BUFFER];
      QDRAGQUERYFILE(drag, i, name, sizeof name);
      names.push_back(name);
    }
    return names;
  }
  // Row 0 of `from`, pressed, carried to the middle of the button, let go.
  void drag(HWND from, WORD to) {
    clickRow(from, 0);
    HWND inner = innerOf(from);
    PlatformMouseDown(inner, 10, rowY(from, 0), MK_LBUTTON);
    PlatformPumpMessages(0);
    RECT r;
    GetWindowRect(GetDlgItem(toolbar_, to), &r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(inner, &p);
    PlatformMouseMove(inner, p.x, p.y, MK_LBUTTON);
    PlatformPumpMessages(0);
    PlatformMouseUp(inner, p.x, p.y, 0);
    PlatformPumpMessages(0);
  }
  HWND frame_ = 0, toolbar_ = 0, clientList_ = 0, serverList_ = 0, other_ = 0, farList_ = 0;
  std::vector<std::vector<std::string>> dropped_;
};

TEST_F(ButtonDrops, TakenOnlyOfTheirKindAndFromTheirOwnWindow) {
  struct Case {
    const char* what;
    Source from;
    WORD to;
    bool grayed, taken;
  } cases[] = {
      {"client names on the client button", kClientList, kClientButton, false, true},
      {"server names on the server button", kServerList, kServerButton, false, true},
      {"client names on the button of both", kClientList, kBothButton, false, true},
      {"server names on the button of both", kServerList, kBothButton, false, true},
      {"client names on the server button", kClientList, kServerButton, false, false},
      {"server names on the client button", kServerList, kClientButton, false, false},
      {"names from another window's list", kFarList, kClientButton, false, false},
      {"names on a grayed button", kClientList, kClientButton, true, false},
  };
  const DWORD live = PlatformLiveAllocations();
  for (const Case& c : cases) {
    dropped_.clear();
    notices().clear();
    SendDlgItemMessage(toolbar_, c.to, PALBTN_SETGRAYED, c.grayed, 0);
    drag(c.from == kClientList ? clientList_ : c.from == kServerList ? serverList_ : farList_, c.to);
    SendDlgItemMessage(toolbar_, c.to, PALBTN_SETGRAYED, 0, 0);
    if (c.taken) {
      ASSERT_EQ(dropped_.size(), 1u) << c.what;
      EXPECT_EQ(dropped_[0], std::vector<std::string>{"alpha"}) << c.what;
      EXPECT_EQ(notices().back().id, c.to) << c.what;
    } else {
      EXPECT_TRUE(dropped_.empty()) << c.what;
    }
    EXPECT_EQ(GetCapture(), 0) << c.what;
    EXPECT_EQ(PlatformLiveAllocations(), live) << c.what;  // every drag released
  }
}

}  // namespace
