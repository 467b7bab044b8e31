// The help viewer's frame: its buttons, the keyword search and moving
// between topics. One viewer per help file, kept until it is closed.
#include <platform/gdi.h>
#include <platform/kernel.h>

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "shell/help_texts.h"
#include "shell/help_viewer.h"

namespace platform::help {
namespace {

const char kFrameClass[] = "platformhelp";

enum ChildId : int {
  kContentsId = 101,
  kSearchId = 102,
  kBackId = 103,
  kPromptId = 104,
  kFieldId = 105,
  kListId = 106,
  kTextId = 107,
};

constexpr int kGap = 4;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kFieldHeight = 22;
constexpr int kPromptHeight = 18;
constexpr int kFrameWidth = 460;
constexpr int kFrameHeight = 420;

std::vector<std::unique_ptr<Viewer>>& viewers() {
  static std::vector<std::unique_ptr<Viewer>> list;
  return list;
}

WNDPROC gFieldProc = nullptr;
WNDPROC gListProc = nullptr;

bool startsWith(const std::string& text, const std::string& start) {
  return text.size() >= start.size() && strncasecmp(text.c_str(), start.c_str(), start.size()) == 0;
}

bool contains(const std::string& text, const std::string& part) {
  for (size_t i = 0; i + part.size() <= text.size(); ++i)
    if (strncasecmp(text.c_str() + i, part.c_str(), part.size()) == 0) return true;
  return false;
}

std::string fieldText(HWND field) {
  char buffer[HELP_MAX_TEXT + 1] = "";
  GetWindowText(field, buffer, sizeof buffer);
  return buffer;
}

// The keywords that begin with the typed text, then those that hold it.
void fillList(Viewer& v) {
  std::string typed = fieldText(v.field);
  SendMessage(v.list, LB_RESETCONTENT, 0, 0);
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < v.keywords.size(); ++i) {
      const std::string& keyword = v.keywords[i].first;
      bool wanted = pass == 0 ? startsWith(keyword, typed) : !startsWith(keyword, typed) && contains(keyword, typed);
      if (!wanted) continue;
      LRESULT at = SendMessage(v.list, LB_ADDSTRING, 0, LPARAM(keyword.c_str()));
      if (at >= 0) SendMessage(v.list, LB_SETITEMDATA, WPARAM(at), LPARAM(i));
    }
  if (SendMessage(v.list, LB_GETCOUNT, 0, 0) > 0) SendMessage(v.list, LB_SETCURSEL, 0, 0);
}

void openChosenKeyword(Viewer& v) {
  LRESULT at = SendMessage(v.list, LB_GETCURSEL, 0, 0);
  if (at < 0) return;
  size_t index = size_t(SendMessage(v.list, LB_GETITEMDATA, WPARAM(at), 0));
  if (index < v.keywords.size()) showTopic(v, v.keywords[index].second, true);
}

void moveChoice(Viewer& v, int step) {
  LRESULT count = SendMessage(v.list, LB_GETCOUNT, 0, 0);
  if (count <= 0) return;
  LRESULT at = SendMessage(v.list, LB_GETCURSEL, 0, 0);
  at = std::clamp<LRESULT>(at + step, 0, count - 1);
  SendMessage(v.list, LB_SETCURSEL, WPARAM(at), 0);
}

void leaveSearch(Viewer& v) {
  if (!v.topic) v.topic = v.file.byContext(v.file.contents);
  v.searching = false;
  SendMessage(v.frame, WM_SIZE, 0, 0);
  relayout(v);
  SetFocus(v.text);
}

// The field and the list share the keys of the search.
LRESULT CALLBACK searchKeysProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC base = GetDlgCtrlID(window) == kFieldId ? gFieldProc : gListProc;
  Viewer* v = viewerByWindow(window);
  if (v && message == WM_KEYDOWN) {
    switch (wParam) {
      case VK_RETURN: openChosenKeyword(*v); return 0;
      case VK_ESCAPE: leaveSearch(*v); return 0;
      case VK_TAB: SetFocus(window == v->field ? v->list : v->field); return 0;
      case VK_UP:
      case VK_DOWN:
        if (window == v->field) {
          moveChoice(*v, wParam == VK_UP ? -1 : 1);
          return 0;
        }
        break;
      default: break;
    }
  }
  if (v && message == WM_CHAR && (wParam == '\r' || wParam == '\t' || wParam == 0x1B)) return 0;
  if (v && message == WM_SYSCHAR && buttonShortcut(*v, char(wParam))) return 0;
  if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS | CallWindowProc(base, window, message, wParam, lParam);
  return CallWindowProc(base, window, message, wParam, lParam);
}

void place(HWND window, int x, int y, int width, int height, bool shown) {
  MoveWindow(window, x, y, std::max(0, width), std::max(0, height), TRUE);
  ShowWindow(window, shown ? SW_SHOW : SW_HIDE);
}

void arrange(Viewer& v) {
  RECT client;
  GetClientRect(v.frame, &client);
  int x = kGap;
  for (HWND button : {v.contentsButton, v.searchButton, v.backButton}) {
    place(button, x, kGap, kButtonWidth, kButtonHeight, true);
    x += kButtonWidth + kGap;
  }
  EnableWindow(v.backButton, !v.history.empty() || v.searching);
  int top = kButtonHeight + 2 * kGap;
  int width = client.right - 2 * kGap;
  place(v.text, 0, top, client.right, client.bottom - top, !v.searching);
  place(v.prompt, kGap, top, width, kPromptHeight, v.searching);
  place(v.field, kGap, top + kPromptHeight, width, kFieldHeight, v.searching);
  int listTop = top + kPromptHeight + kFieldHeight + kGap;
  place(v.list, kGap, listTop, width, client.bottom - listTop - kGap, v.searching);
}

void command(Viewer& v, WORD id, WORD code) {
  switch (id) {
    case kContentsId: showTopic(v, v.file.contents, true); break;
    case kSearchId: showSearch(v, ""); break;
    case kBackId: goBack(v); break;
    case kFieldId:
      if (code == EN_CHANGE) fillList(v);
      break;
    case kListId:
      if (code == LBN_DBLCLK) openChosenKeyword(v);
      break;
    // A program's dialog filter may turn Escape into Cancel: it means
    // what Escape means here.
    case IDCANCEL:
      if (v.searching) leaveSearch(v);
      else closeViewer(v);
      break;
    default: break;
  }
}

LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Viewer* v = viewerByWindow(window);
  if (!v || v->frame != window) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_SIZE: arrange(*v); return 0;
    case WM_COMMAND: command(*v, wParam, HIWORD(lParam)); return 0;
    case WM_SETFOCUS: SetFocus(v->searching ? v->field : v->text); return 0;
    case WM_CLOSE: closeViewer(*v); return 0;
    default: break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

void registerFrameClass() {
  static bool done = false;
  if (done) return;
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = frameProc;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
  wc.lpszClassName = kFrameClass;
  done = RegisterClass(&wc) != 0;
}

HWND child(Viewer& v, LPCSTR className, LPCSTR text, DWORD style, int id) {
  HWND window = CreateWindow(className, text, WS_CHILD | style, 0, 0, 10, 10, v.frame, HMENU(id), 0, nullptr);
  SendMessage(window, WM_SETFONT, WPARAM(GetStockObject(ANSI_VAR_FONT)), 0);
  return window;
}

void makeFonts(Viewer& v) {
  const BYTE swiss = VARIABLE_PITCH | FF_SWISS;
  v.fonts.title = CreateFont(18, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, swiss, "Helv");
  v.fonts.text = CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, swiss, "Helv");
  v.fonts.link = CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 1, 0, ANSI_CHARSET, 0, 0, 0, swiss, "Helv");
}

void makeWindows(Viewer& v) {
  registerFrameClass();
  registerTextClass();
  const Topic* contents = v.file.byContext(v.file.contents);
  char caption[HELP_MAX_TEXT + 32];
  std::snprintf(caption, sizeof caption, kViewerCaption, contents ? contents->title.c_str() : "");
  int x = std::max(0, GetSystemMetrics(SM_CXSCREEN) - kFrameWidth - kGap);
  v.frame = CreateWindow(kFrameClass, caption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, kGap, kFrameWidth,
                         kFrameHeight, 0, 0, 0, nullptr);
  v.contentsButton = child(v, "button", kContentsButton, BS_PUSHBUTTON, kContentsId);
  v.searchButton = child(v, "button", kSearchButton, BS_PUSHBUTTON, kSearchId);
  v.backButton = child(v, "button", kBackButton, BS_PUSHBUTTON, kBackId);
  v.text = child(v, kTextClass, "", WS_VSCROLL, kTextId);
  v.prompt = child(v, "static", kSearchPrompt, SS_LEFT, kPromptId);
  v.field = child(v, "edit", "", WS_BORDER | ES_AUTOHSCROLL, kFieldId);
  v.list = child(v, "listbox", "", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, kListId);
  SendMessage(v.field, EM_LIMITTEXT, HELP_MAX_TEXT, 0);
  gFieldProc = SetWindowProc(v.field, searchKeysProc);
  gListProc = SetWindowProc(v.list, searchKeysProc);
  makeFonts(v);
}

void addHowToUse(HelpFile& file) {
  Topic topic{kHowToUseContext, kHowToUseTitle, {}, {}};
  for (const char* text : kHowToUseText) topic.paragraphs.push_back({{Run{false, 0, text}}});
  file.topics.push_back(std::move(topic));
}

void indexKeywords(Viewer& v) {
  for (const Topic& topic : v.file.topics)
    for (const std::string& keyword : topic.keywords) v.keywords.emplace_back(keyword, topic.context);
  std::stable_sort(v.keywords.begin(), v.keywords.end(),
                   [](const auto& a, const auto& b) { return strcasecmp(a.first.c_str(), b.first.c_str()) < 0; });
}

}  // namespace

Viewer* viewerByName(const std::string& name) {
  for (auto& v : viewers())
    if (strcasecmp(v->name.c_str(), name.c_str()) == 0) return v.get();
  return nullptr;
}

Viewer* viewerByWindow(HWND window) {
  for (HWND w = window; w; w = GetParent(w))
    for (auto& v : viewers())
      if (v->frame == w) return v.get();
  return nullptr;
}

Viewer* openViewer(const std::string& name, HelpFile file) {
  auto viewer = std::make_unique<Viewer>();
  viewer->name = name;
  viewer->file = std::move(file);
  addHowToUse(viewer->file);
  indexKeywords(*viewer);
  Viewer* v = viewer.get();
  viewers().push_back(std::move(viewer));
  makeWindows(*v);
  v->topic = v->file.byContext(v->file.contents);
  arrange(*v);
  return v;
}

void closeViewer(Viewer& viewer) {
  auto& list = viewers();
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& v) { return v.get() == &viewer; });
  if (it == list.end()) return;
  std::unique_ptr<Viewer> owned = std::move(*it);
  list.erase(it);  // the windows no longer find it while they are destroyed
  DestroyWindow(owned->frame);
  for (HFONT font : {owned->fonts.title, owned->fonts.text, owned->fonts.link})
    if (font) DeleteObject(font);
}

void closeAllViewers() {
  while (!viewers().empty()) closeViewer(*viewers().back());
}

void bringToFront(Viewer& v) {
  ShowWindow(v.frame, IsIconic(v.frame) ? SW_RESTORE : SW_SHOW);
  BringWindowToTop(v.frame);
  SetActiveWindow(v.frame);
  SetFocus(v.searching ? v.field : v.text);
}

bool showTopic(Viewer& v, DWORD context, bool remember) {
  const Topic* topic = v.file.byContext(context);
  if (!topic) return false;
  if (remember && v.topic && (v.searching || v.topic != topic)) v.history.push_back(v.topic->context);
  v.topic = topic;
  v.searching = false;
  v.scroll = 0;
  v.chosen = -1;
  arrange(v);
  relayout(v);
  SetFocus(v.text);
  return true;
}

void goBack(Viewer& v) {
  if (v.searching) {
    leaveSearch(v);
    arrange(v);
    return;
  }
  if (v.history.empty()) return;
  DWORD context = v.history.back();
  v.history.pop_back();
  showTopic(v, context, false);
}

void showSearch(Viewer& v, const std::string& typed) {
  v.searching = true;
  arrange(v);
  SetWindowText(v.field, typed.c_str());
  fillList(v);  // also when the text did not change
  SendMessage(v.field, EM_SETSEL, 0, MAKELPARAM(typed.size(), typed.size()));
  SetFocus(v.field);
}

std::vector<DWORD> topicsWithKeyword(const Viewer& v, const std::string& keyword) {
  std::vector<DWORD> found;
  for (const auto& [word, context] : v.keywords)
    if (strcasecmp(word.c_str(), keyword.c_str()) == 0) found.push_back(context);
  return found;
}

bool buttonShortcut(Viewer& v, char letter) {
  switch (letter | 0x20) {
    case 'c': showTopic(v, v.file.contents, true); return true;
    case 's': showSearch(v, ""); return true;
    case 'b': goBack(v); return true;
    default: return false;
  }
}

}  // namespace platform::help

PLATFORM_API BOOL PlatformHelpTopic(HWND viewer, DWORD* context, LPSTR title, int capacity) {
  using namespace platform::help;
  Viewer* v = viewerByWindow(viewer);
  if (!v) return FALSE;
  std::string shown = v->searching ? fieldText(v->field) : v->topic ? v->topic->title : "";
  if (context) *context = v->searching ? HELP_SEARCHING : v->topic ? v->topic->context : 0;
  if (title && capacity > 0) {
    size_t length = std::min(shown.size(), size_t(capacity - 1));
    std::copy_n(shown.data(), length, title);
    title[length] = '\0';
  }
  return TRUE;
}
