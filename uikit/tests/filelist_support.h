// A top-level host window for file lists: it notes the lists' notifications
// and reads the names of every drop it is given, as a program would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <platform/display.h>
#include <platform/gdi.h>
#include <platform/kernel.h>
#include <uikit.h>

namespace uikit::testing {

struct Notice {
  int id;
  int code;
  WORD low;
};

class Host {
 public:
  Host(int x, int y, int width = 420, int height = 320) {
    registerClass();
    window = CreateWindow(kClass, "host", WS_POPUP | WS_VISIBLE, x, y, width, height, 0, 0, 0, nullptr);
    hosts()[window] = this;
  }
  ~Host() {
    hosts().erase(window);
    if (IsWindow(window)) DestroyWindow(window);
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  HWND list(int id, DWORD style, int x, int y, int width, int height) const {
    return CreateWindow("uikitQfilelist", "", WS_CHILD | WS_VISIBLE | style, x, y, width, height, window, HMENU(id), 0,
                        nullptr);
  }
  std::vector<int> codes(int id) const {
    std::vector<int> out;
    for (const Notice& n : notices)
      if (n.id == id) out.push_back(n.code);
    return out;
  }

  HWND window = 0;
  std::vector<Notice> notices;
  // The names of each drop, as QDRAGQUERYFILE gives them.
  std::vector<std::vector<std::string>> drops;
  // The top-level window of each drop's source.
  std::vector<HWND> dropSources;
  // Like the suite's main window: drags from other top-level windows are
  // not taken.
  bool onlyOwnDrags = false;
  HFONT font = 0;
  // Runs with each drop's handle while the drop is being delivered.
  std::function<void(HANDLE)> onDrop;

 private:
  static constexpr char kClass[] = "fileListTestHost";

  static std::map<HWND, Host*>& hosts() {
    static std::map<HWND, Host*> map;
    return map;
  }
  static HWND topOf(HWND window) {
    while (GetWindowLong(window, GWL_STYLE) & WS_CHILD) window = GetParent(window);
    return window;
  }
  static std::vector<std::string> namesOf(HANDLE drag) {
    std::vector<std::string> names;
    int count = QDRAGQUERYFILE(drag, -1, nullptr, 0);
    for (int i = 0; i < count; ++i) {
      char name[QDRAG_NAME_BUFFER];
      QDRAGQUERYFILE(drag, i, name, sizeof name);
      names.push_back(name);
    }
    return names;
  }
  void takeDrop(HANDLE drag) {
    QDRAGINITIATOR initiator{};
    QDRAGQUERYINITIATOR(drag, &initiator);
    HWND top = topOf(initiator.source);
    if (onDrop) onDrop(drag);
    if (onlyOwnDrags && top != window) return;
    dropSources.push_back(top);
    drops.push_back(namesOf(drag));
  }
  static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = hosts().find(window);
    Host* host = it == hosts().end() ? nullptr : it->second;
    switch (message) {
      case WM_COMMAND:
        if (!host) return 0;
        host->notices.push_back({int(wParam), int(HIWORD(lParam)), LOWORD(lParam)});
        if (HIWORD(lParam) == FILELISTN_DROP) host->takeDrop(HANDLE(LOWORD(lParam)));
        return 0;
      case WM_GETFONT: return host ? host->font : 0;
      default: return DefWindowProc(window, message, wParam, lParam);
    }
  }
  static void registerClass() {
    static bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = proc;
      wc.hCursor = LoadCursor(0, IDC_ARROW);
      wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
      wc.lpszClassName = kClass;
      return RegisterClass(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
  }
};

inline HWND innerOf(HWND fileList) { return GetWindow(fileList, GW_CHILD); }

inline int add(HWND list, const char* name, int position = FILELIST_APPEND, DWORD size = 0, DWORD date = 0,
               const char* type = "", const char* attributes = "") {
  return FILELISTADDITEM2(list, position, 0, name, type, "", "", "", attributes, size, date, 0);
}

// Item records open with a 38-byte header (three numbers, the flags, six
// string offsets and six lengths); the name starts the string area.
constexpr int kItemHeaderSize = 38;

inline std::vector<std::string> names(HWND list) {
  std::vector<std::string> out;
  HWND inner = innerOf(list);
  int count = int(SendMessage(inner, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // The rows carry no strings: the names come back through the export.
    HLOCAL item = HLOCAL(SendMessage(inner, LB_GETITEMDATA, WPARAM(i), 0));
    auto* bytes = static_cast<const char*>(LocalLock(item));
    out.push_back(bytes ? bytes + kItemHeaderSize : "");
    LocalUnlock(item);
  }
  return out;
}

inline std::vector<int> selection(HWND list) {
  HWND inner = innerOf(list);
  int count = int(SendMessage(inner, LB_GETSELCOUNT, 0, 0));
  std::vector<int> rows(size_t(count > 0 ? count : 0));
  if (count > 0) SendMessage(inner, LB_GETSELITEMS, WPARAM(count), reinterpret_cast<LPARAM>(rows.data()));
  return rows;
}

inline void pump() { PlatformPumpMessages(0); }

inline int rowHeight(HWND list) { return int(SendMessage(innerOf(list), LB_GETITEMHEIGHT, 0, 0)); }
// The middle of a row, in the inner list's client area.
inline int rowY(HWND list, int row) { return row * rowHeight(list) + rowHeight(list) / 2; }

inline void clickRow(HWND list, int row, UINT keys = 0) {
  PlatformClickAt(innerOf(list), 10, rowY(list, row), keys);
  pump();
}

inline HCURSOR libraryCursor(WORD id) { return LoadCursor(GetModuleHandle("UIKIT"), MAKEINTRESOURCE(id)); }

}  // namespace uikit::testing
