/*
 * Runs the real main window inside a test: the constructor starts the socket library, opens a
 * session and creates the window over a locked record, and the destructor takes these down in
 * reverse. The input helpers send simulated keys, clicks and menu choices, then pump the message
 * queue so that the window has reacted before the test looks. What the window shows is read back
 * from its list boxes, by item data or by selecting row after row. Boxes that come up meanwhile go
 * to a responder, which records their text and presses a button.
 */
#include "support/main_window_driver.h"

#include <platform/display.h>
#include <platform/dos.h>
#include <platform/winsock.h>

#include <cstdio>
#include <cstring>

#include "main_window/main_window_ids.h"

namespace ftpwintest {

namespace {

// File list rows open with a header of this size; the name follows.
constexpr int kItemHeaderSize = 38;

// A list control is a wrapper whose first child is the actual list box; LB_ messages and mouse
// input must go to that child.
HWND innerOf(HWND list) { return GetWindow(list, GW_CHILD); }

int rowHeight(HWND list) { return int(SendMessage(innerOf(list), LB_GETITEMHEIGHT, 0, 0)); }

// Falls back to OK when the box lacks the wanted button: IDNO (7) for a box with only an OK button
// gives IDOK (1).
int buttonOfAnswer(HWND dialog, int answer) {
  // Message boxes answer with the library's button numbers as control ids.
  return GetDlgItem(dialog, answer) ? answer : IDOK;
}

}  // namespace

// The buffer starts empty, so a path for which no name is written gives an empty string, and the
// constructor then sets no folder.
std::string dosNameOf(const std::string& hostPath) {
  char dos[DOS_NAME_CAPACITY] = "";
  PlatformHostToDosName(hostPath.c_str(), dos, sizeof dos);
  return dos;
}

MainWindowDriver::MainWindowDriver(unsigned short port, const std::string& clientFolder, bool answerBoxes)
    : answerBoxes_(answerBoxes) {
  socketModule_ = LoadLibrary("WINSOCK.DLL");
  // LoadLibrary reports failure as a value below 32, not only as null; the destructor tests the
  // same limit before it unloads.
  if (socketModule_ < HINSTANCE(32)) return;
  WSADATA data{};
  reinterpret_cast<WSA_WSASTARTUP>(GetProcAddress(socketModule_, "WSAStartup"))(MAKEWORD(1, 1), &data);
  // Must follow WSAStartup, which fills in the description passed here.
  session_ = FTPGETHANDLE(FTPSTACK_WINSOCK, 0x0101, socketModule_, 0, data.szDescription, "WINSOCK.DLL");
  if (!session_ || FTPCOMINITIALIZE(session_) != 0) return;
  block_ = ftpwin::allocateMainWindowRecord();
  record_ = ftpwin::lockMainWindowRecord(block_);
  if (!record_) return;
  record_->session = session_;
  FTPSETTINGS& settings = record_->settings;
  settings.size = FTPSETTINGS_SIZE;
  FTPREADCONFIG(session_, &settings, nullptr, FTPCONFIG_DEFAULTS_ONLY | FTPCONFIG_QUIET, 0);
  settings.numbers[FTPNUM_PORT_NUMBER] = port;
  settings.booleans[FTPB_ANONYMOUS] = 0;
  settings.booleans[FTPB_DISPLAY_USER_COMMANDS] = 1;
  settings.booleans[FTPB_DISPLAY_SERVER_TEXT] = 1;
  settings.booleans[FTPB_DISPLAY_SERVER_ERROR] = 1;
  const std::string dos = dosNameOf(clientFolder);
  if (!dos.empty()) QFILESETPATH(dos.c_str());
  // Installed before the window exists, so that a box raised during its creation is answered too.
  if (answerBoxes_) PlatformSetDialogResponder(respond, this);
  window_ = ftpwin::createMainWindow(*record_);
  if (window_) ShowWindow(window_, SW_SHOW);
  pump();
}

// The order matters: the window goes before the record it was created over, the session before the
// socket library, and WSACleanup is called while its module is still loaded. A test may have
// closed the window itself, hence the IsWindow check.
MainWindowDriver::~MainWindowDriver() {
  if (answerBoxes_) PlatformSetDialogResponder(nullptr, nullptr);
  if (window_ && IsWindow(window_)) {
    if (record_->settings.connected) FTPDISCONNECT(session_, &record_->settings, nullptr);
    DestroyWindow(window_);
  }
  ftpwin::freeMainWindowRecord(block_);
  if (session_) FTPCLOSEHANDLE(session_);
  if (socketModule_ >= HINSTANCE(32)) {
    reinterpret_cast<WSA_WSACLEANUP>(GetProcAddress(socketModule_, "WSACleanup"))();
    FreeLibrary(socketModule_);
  }
}

void MainWindowDriver::respond(HWND dialog, void* context) {
  auto* self = static_cast<MainWindowDriver*>(context);
  char text[4096] = "";
  PlatformDescribeDialog(dialog, text, sizeof text);
  // The hook runs while the dialog is still up, so it can inspect or work its controls before the
  // answer is chosen.
  if (self->onBox) self->onBox(dialog);
  int choice = self->answer ? self->answer(text) : IDOK;
  self->boxes.push_back({text, choice});
  // Other dialogs (the preview, the information box) end through their
  // own buttons; a box ends with the chosen one.
  // A window without the button (the preview) is closed as Escape would.
  HWND button = GetDlgItem(dialog, buttonOfAnswer(dialog, choice));
  RECT r{};
  if (button) GetClientRect(button, &r);
  constexpr int kSmallestButton = 4;
  // A hidden button, or one at most 4 pixels wide, counts as missing. Without a button the
  // rectangle stays zero and the dialog gets IDCANCEL.
  if (button && IsWindowVisible(button) && r.right > kSmallestButton) PlatformClick(button);
  else PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
}

HWND MainWindowDriver::control(int id) const { return GetDlgItem(window_, id); }

HWND MainWindowDriver::toolButton(int command) const { return GetDlgItem(control(ftpwin::kIdToolbar), command); }

void MainWindowDriver::pump() { PlatformPumpMessages(0); }

// Replaces the field's whole text. The typed keys name no window, so the focus decides where they
// land.
void MainWindowDriver::type(int id, const std::string& text) {
  HWND edit = control(id);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, -1));
  SendMessage(edit, WM_CLEAR, 0, 0);
  PlatformTypeText(text.c_str());
  pump();
}

void MainWindowDriver::pressEnterIn(int id) {
  SetFocus(control(id));
  PlatformPressKey(VK_RETURN, 0);
  pump();
}

void MainWindowDriver::click(int id) {
  PlatformClick(control(id));
  pump();
}

void MainWindowDriver::clickTool(int command) {
  PlatformClick(toolButton(command));
  pump();
}

void MainWindowDriver::chooseMenu(int command) {
  PlatformChooseMenuItem(window_, UINT(command));
  pump();
}

// The box is clicked only when not yet checked, since a second click would clear it again. The
// address goes into the password field.
void MainWindowDriver::loginAnonymous(const std::string& address) {
  type(ftpwin::kIdServerName, "127.0.0.1");
  if (IsDlgButtonChecked(window_, ftpwin::kIdAnonymous) != BST_CHECKED) click(ftpwin::kIdAnonymous);
  type(ftpwin::kIdPassword, address);
  click(ftpwin::kIdOpen);
}

void MainWindowDriver::login(const std::string& user, const std::string& password) {
  type(ftpwin::kIdServerName, "127.0.0.1");
  if (IsDlgButtonChecked(window_, ftpwin::kIdAnonymous) == BST_CHECKED) click(ftpwin::kIdAnonymous);
  type(ftpwin::kIdUserName, user);
  type(ftpwin::kIdPassword, password);
  click(ftpwin::kIdOpen);
}

// Each item's data is a local memory handle, locked only while the name is copied. An item that
// cannot be locked still adds an empty name, so positions here stay equal to row numbers, as rowOf
// needs.
std::vector<std::string> MainWindowDriver::names(int listId) const {
  std::vector<std::string> out;
  HWND inner = innerOf(control(listId));
  const int count = int(SendMessage(inner, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    HLOCAL item = HLOCAL(SendMessage(inner, LB_GETITEMDATA, WPARAM(i), 0));
    const auto* bytes = static_cast<const char*>(LocalLock(item));
    out.push_back(bytes ? bytes + kItemHeaderSize : "");
    LocalUnlock(item);
  }
  return out;
}

bool MainWindowDriver::lists(int listId, const std::string& name) const {
  for (const std::string& n : names(listId))
    if (n == name) return true;
  return false;
}

// Has side effects: the focus moves to the list and its last item stays selected.
std::vector<std::string> MainWindowDriver::treeItems(int treeId) const {
  std::vector<std::string> out;
  HWND inner = GetWindow(control(treeId), GW_CHILD);
  SetFocus(inner);  // the list reports its bar only while it has the focus
  const int count = int(SendMessage(inner, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[512] = "";
    SendMessage(inner, LB_SETCURSEL, WPARAM(i), 0);
    SendMessage(control(treeId), DIRLIST_GETSELNAME, sizeof text, reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

std::string MainWindowDriver::text(int id) const { return ftpwin::dialogText(window_, id); }

void MainWindowDriver::clickRow(int listId, int index, WPARAM keys) {
  HWND list = control(listId);
  RECT inside{};
  GetClientRect(innerOf(list), &inside);
  // Whole rows only: 100 pixels at 16 per row give 6, so a partly shown row is scrolled to first.
  const int visible = rowHeight(list) > 0 ? inside.bottom / rowHeight(list) : 1;
  int top = int(SendMessage(innerOf(list), LB_GETTOPINDEX, 0, 0));
  if (index < top || index >= top + visible) {
    SendMessage(innerOf(list), LB_SETTOPINDEX, WPARAM(index), 0);
    // Asked again because the list box stops scrolling at its end: with 20 rows and 6 visible,
    // asking for 18 gives top 14, and the click goes to the fifth visible row.
    top = int(SendMessage(innerOf(list), LB_GETTOPINDEX, 0, 0));
  }
  const int y = (index - top) * rowHeight(list) + rowHeight(list) / 2;
  PlatformClickAt(innerOf(list), 10, y, keys);
  pump();
}

int MainWindowDriver::rowOf(int listId, const std::string& name) const {
  const std::vector<std::string> all = names(listId);
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == name) return int(i);
  return -1;
}

// The first click replaces the old selection and the others toggle with Ctrl, so a name given
// twice ends up unselected. A missing name stops with the earlier rows still selected.
bool MainWindowDriver::select(int listId, const std::vector<std::string>& rows) {
  bool first = true;
  for (const std::string& row : rows) {
    const int index = rowOf(listId, row);
    if (index < 0) return false;
    clickRow(listId, index, first ? 0 : MK_CONTROL);
    first = false;
  }
  return true;
}

// Both rows are looked up before the first click, so a missing name leaves the selection alone,
// and the hook between the clicks must not reorder the list.
bool MainWindowDriver::selectRange(int listId, const std::string& first, const std::string& last) {
  const int from = rowOf(listId, first), to = rowOf(listId, last);
  if (from < 0 || to < 0) return false;
  clickRow(listId, from, 0);
  if (beforeRangeEnd) beforeRangeEnd();
  clickRow(listId, to, MK_SHIFT);
  return true;
}

// Drags from the first selected row, which must already be in view because nothing scrolls here.
// The target point is converted to the list's coordinates, since the list receives all the mouse
// messages.
void MainWindowDriver::dragSelectionTo(int listId, HWND target, int x, int y) {
  HWND inner = innerOf(control(listId));
  int selected = 0;
  SendMessage(inner, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&selected));
  const int top = int(SendMessage(inner, LB_GETTOPINDEX, 0, 0));
  const int rowY = (selected - top) * rowHeight(control(listId)) + rowHeight(control(listId)) / 2;
  PlatformMouseDown(inner, 10, rowY, 0);
  pump();
  POINT p{x, y};
  ClientToScreen(target, &p);
  ScreenToClient(inner, &p);
  PlatformMouseMove(inner, p.x, p.y, MK_LBUTTON);
  pump();
  PlatformMouseUp(inner, p.x, p.y, 0);
  pump();
}

// Selects items in turn until the name matches exactly; without a match it returns silently,
// leaving the last item selected.
void MainWindowDriver::doubleClickTreeItem(int treeId, const std::string& name) {
  HWND inner = GetWindow(control(treeId), GW_CHILD);
  const int count = int(SendMessage(inner, LB_GETCOUNT, 0, 0));
  const int height = int(SendMessage(inner, LB_GETITEMHEIGHT, 0, 0));
  SetFocus(inner);
  for (int i = 0; i < count; ++i) {
    SendMessage(inner, LB_SETCURSEL, WPARAM(i), 0);
    char text[512] = "";
    SendMessage(control(treeId), DIRLIST_GETSELNAME, sizeof text, reinterpret_cast<LPARAM>(text));
    if (name == text) {
      SendMessage(inner, LB_SETTOPINDEX, WPARAM(i), 0);
      const int top = int(SendMessage(inner, LB_GETTOPINDEX, 0, 0));
      PlatformDoubleClickAt(inner, 20, (i - top) * height + height / 2);
      pump();
      return;
    }
  }
}

}  // namespace ftpwintest
