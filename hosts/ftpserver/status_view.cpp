#include "status_view.h"

#include <platform/display.h>
#include <platform/gdi.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr char kClassName[] = "ftpserverstatus";
constexpr char kTitle[] = "Ondrel FTP Server";
constexpr int kSessionsId = 1, kUsersId = 2;
constexpr int kWidth = 640, kHeight = 400;
constexpr int kMargin = 6;
// The percentages move without engine events; the lists look again this often.
constexpr UINT kRefreshTimer = 1, kRefreshMilliseconds = 1000;
constexpr int kTextBuffer = FTPSTATUS_TEXT_MAX + 1;

StatusView* gView = nullptr;

// The user list hands few list box messages on; its rows are counted on the
// list box inside it.
int userRows(HWND users) { return int(SendMessage(GetWindow(users, GW_CHILD), LB_GETCOUNT, 0, 0)); }

std::string sessionString(FTPSERVERHANDLE server, FTPSERVERSESSION session, WORD type) {
  char text[kTextBuffer] = "";
  FTPSERVERGETSTRING(server, session, type, text, sizeof text);
  return text;
}

bool wanted(const std::string& screenshotDir) {
  return !screenshotDir.empty() || std::strcmp(PlatformDisplayName(), "headless") != 0;
}

}  // namespace

StatusView::StatusView(ServerLoop& loop, const std::string& screenshotDir)
    : loop_(loop), screenshotDir_(screenshotDir) {
  if (!wanted(screenshotDir)) return;
  WNDCLASS wc{};
  wc.lpfnWndProc = windowProc;
  wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  RegisterClass(&wc);
  gView = this;
  window_ = CreateWindow(kClassName, kTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, kWidth, kHeight, 0, 0, 0,
                         nullptr);
  if (!window_) return;
  SendMessage(window_, WM_SETFONT, WPARAM(GetStockObject(ANSI_VAR_FONT)), 0);
  sessions_ = CreateWindow(FTPSTATUS_USERSTATUS_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window_,
                           HMENU(kSessionsId), 0, nullptr);
  users_ = CreateWindow(FTPSTATUS_USERLIST_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window_, HMENU(kUsersId), 0,
                        nullptr);
  // User names get 16 to 24 characters, activities at least 20.
  SendMessage(sessions_, USTATM_SETCOLUMNCHARS, 0, MAKELPARAM(16, 24));
  SendMessage(sessions_, USTATM_SETCOLUMNCHARS, 1, MAKELPARAM(20, 40));
  // Measured widths start at 0; from here on they start at those minimums.
  SendMessage(sessions_, USTATM_RESETWIDTHS, 0, 0);
  layout();
  SetTimer(window_, kRefreshTimer, kRefreshMilliseconds, nullptr);
  loop_.refreshStatus = [this] { refresh(); };
  refresh();
}

StatusView::~StatusView() {
  loop_.refreshStatus = nullptr;
  if (window_) DestroyWindow(window_);
  gView = nullptr;
}

void StatusView::layout() {
  RECT client;
  GetClientRect(window_, &client);
  const int split = client.bottom * 3 / 5;
  MoveWindow(sessions_, kMargin, kMargin, client.right - 2 * kMargin, split - 2 * kMargin, TRUE);
  MoveWindow(users_, kMargin, split, client.right - 2 * kMargin, client.bottom - split - kMargin, TRUE);
}

void StatusView::refresh() {
  if (!window_ || !loop_.server) return;
  syncSessions();
  syncUsers();
  takePicture();
}

// One row per session, found again by its process id; rows of sessions that
// ended go.
void StatusView::syncSessions() {
  std::set<DWORD> live;
  forEachSession([&](FTPSERVERSESSION session) {
    const DWORD id = DWORD(FTPSERVERGETVALUE(session, FTPSRVV_PROCESS_ID));
    live.insert(id);
    const std::string user = sessionString(loop_.server, session, FTPSRVS_USER);
    std::string activity = sessionString(loop_.server, session, FTPSRVS_ACTIVITY);
    const LONG progress = FTPSERVERGETVALUE(session, FTPSRVV_PROGRESS);
    if (progress >= 0) activity += " " + sessionString(loop_.server, session, FTPSRVS_FILE);
    const WORD gauge = progress >= 0;
    const short percent = short(progress < 0 ? 0 : progress);
    const short row = USTATFINDITEM(sessions_, id);
    if (row < 0) USTATADDITEM(sessions_, FTPSTATUS_SORTED_NOCASE, id, user.c_str(), activity.c_str(), gauge, percent);
    else USTATSETITEM(sessions_, row, id, user.c_str(), activity.c_str(), gauge, percent);
  });
  for (short i = short(SendMessage(sessions_, LB_GETCOUNT, 0, 0) - 1); i >= 0; --i) {
    DWORD id = 0;
    if (USTATGETITEM(sessions_, i, &id, nullptr, nullptr, nullptr, nullptr) && !live.count(id))
      SendMessage(sessions_, LB_DELETESTRING, WPARAM(i), 0);
  }
}

// The names logged in now; an owner's box is checked.
void StatusView::syncUsers() {
  std::vector<std::pair<std::string, WORD>> names;
  forEachSession([&](FTPSERVERSESSION session) {
    if (FTPSERVERGETVALUE(session, FTPSRVV_LOGGED_IN) != 1) return;
    names.emplace_back(sessionString(loop_.server, session, FTPSRVS_USER),
                       WORD(FTPSERVERGETVALUE(session, FTPSRVV_OWNER) != 0));
  });
  for (short i = short(userRows(users_) - 1); i >= 0; --i) {
    char name[FTPSTATUS_NAME_MAX + 1] = "";
    WORD checked = 0;
    if (!ULISTGETITEM(users_, i, name, &checked)) continue;
    bool present = false;
    for (const auto& entry : names) present |= strncasecmp(entry.first.c_str(), name, sizeof name) == 0;
    if (!present) SendMessage(users_, LB_DELETESTRING, WPARAM(i), 0);
  }
  for (const auto& [name, owner] : names)
    if (ULISTFINDITEM(users_, name.c_str()) < 0) ULISTADDITEM(users_, name.c_str(), owner);
}

// What the lists hold, read back from them: "sessions: user|activity|percent; ..."
std::string StatusView::describe() const {
  std::string text = "status sessions:";
  const int rows = int(SendMessage(sessions_, LB_GETCOUNT, 0, 0));
  for (short i = 0; i < rows; ++i) {
    char user[kTextBuffer] = "", activity[kTextBuffer] = "";
    WORD gauge = 0, percent = 0;
    if (!USTATGETITEM(sessions_, i, nullptr, user, activity, &gauge, &percent)) continue;
    text += " " + std::string(user) + "|" + activity + "|" + (gauge ? std::to_string(percent) : "-") + ";";
  }
  text += " users:";
  const int names = userRows(users_);
  for (short i = 0; i < names; ++i) {
    char name[FTPSTATUS_NAME_MAX + 1] = "";
    WORD checked = 0;
    if (ULISTGETITEM(users_, i, name, &checked)) text += " " + std::string(name) + (checked ? "[x]" : "[ ]");
  }
  return text;
}

// After each change: the picture, and a line saying what it shows.
void StatusView::takePicture() {
  if (screenshotDir_.empty()) return;
  std::string description = describe();
  if (description == lastDescription_) return;
  lastDescription_ = description;
  const std::string path = screenshotDir_ + "/ftpserver_status.png";
  if (!PlatformSaveScreenshot(window_, path.c_str()))
    std::fprintf(stderr, "ftpserver: cannot write %s\n", path.c_str());
  std::printf("%s\n", description.c_str());
  std::fflush(stdout);
}

LRESULT StatusView::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (gView && gView->sessions_) gView->layout();
      return 0;
    case WM_TIMER:
      if (gView) gView->loop_.statusDirty = true;
      return 0;
    case WM_CLOSE:
      if (gView) gView->loop_.quit = true;
      return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}
