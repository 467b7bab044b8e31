// FTPCWNDWNDPROC: the command window. It shows the output of commands with
// a prefix by kind, keeps the newest lines, scrolls them in batches, lets
// the user select and copy them, and holds the edit field whose lines its
// owner runs.
#include "command/command_window.h"

#include <platform/format.h>
#include <platform/kernel.h>
#include <platform/module.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <strings.h>

#include "session/bracket.h"
#include "session/engine_messages.h"

namespace ftpcore::command {

namespace {

constexpr int kMargin = 5;
constexpr int kEditExtraHeight = 10;  // the edit field is the font's height plus this
constexpr int kPromptGap = 7;         // between the prompt and the edit field
constexpr unsigned kStrPrompt = 30162;
constexpr unsigned kStrOutOfMemory = 10;
constexpr unsigned kStrCaption = 30141;
constexpr char kCtrlC = 'C';

// The word at offset 0 holds a local block with the record's address.
HLOCAL recordBlock(HWND window) { return HLOCAL(GetWindowWord(window, 0)); }

COLORREF contrasting(COLORREF background, COLORREF onLight, COLORREF onDark) {
  int brightness = 299 * GetRValue(background) + 587 * GetGValue(background) + 114 * GetBValue(background);
  return brightness >= 128 * 1000 ? onLight : onDark;
}

void loadColours(CommandWindow& w) {
  w.text = GetSysColor(COLOR_WINDOWTEXT);
  w.background = GetSysColor(COLOR_WINDOW);
  w.errorColour = contrasting(w.background, RGB(176, 0, 0), RGB(255, 128, 128));
  w.commandColour = contrasting(w.background, RGB(0, 0, 160), RGB(128, 192, 255));
}

void loadPrompt(CommandWindow& w) {
  char text[kPromptChars + 1] = "";
  int length = engineString(kStrPrompt, text, sizeof text);
  w.prompt.assign(text, size_t(std::max(length, 0)));
  w.prefixes = {"", "", "*", ">", "", "*", w.prompt.substr(0, kPrefixChars)};
}

COLORREF colourOf(const CommandWindow& w, WORD kind) {
  if (kind == FTPN_ERROR_LINE || kind == FTPN_SERVER_ERROR) return w.errorColour;
  if (kind == FTPN_COMMAND_ECHO || kind == 6) return w.commandColour;
  return w.text;
}

HFONT fontOf(const CommandWindow& w) { return w.font ? w.font : HFONT(GetStockObject(SYSTEM_FIXED_FONT)); }

bool showingEnd(const CommandWindow& w) {
  return w.output.empty() || w.output.top() + uint64_t(w.visibleLines) >= w.output.end();
}

uint64_t lastPageTop(const CommandWindow& w) {
  uint64_t end = w.output.end(), visible = uint64_t(w.visibleLines);
  return end - w.output.first() > visible ? end - visible : w.output.first();
}

void updateScrollBar(CommandWindow& w) {
  long lines = long(w.output.count()), fit = w.visibleLines;
  bool scrolls = lines > fit;
  EnableWindow(w.scrollBar, scrolls);
  if (!scrolls) return;
  SetScrollRange(w.scrollBar, SB_CTL, 1, int(lines - fit + 1), FALSE);
  SetScrollPos(w.scrollBar, SB_CTL, int(w.output.top() - w.output.first() + 1), TRUE);
}

// Repaints the output when what the screen shows is behind the record.
void bringUpToDate(HWND window, CommandWindow& w) {
  updateScrollBar(w);
  InvalidateRect(window, &w.outputArea, FALSE);
  UpdateWindow(window);
  w.pending = 0;
}

void measure(HWND window, CommandWindow& w) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, fontOf(w));
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  w.lineHeight = std::max(1, int(metrics.tmHeight + metrics.tmExternalLeading));
  w.charWidth = std::max(1, int(metrics.tmAveCharWidth));
  SIZE prompt{};
  GetTextExtentPoint(dc, w.prompt.c_str(), int(w.prompt.size()), &prompt);
  w.promptWidth = prompt.cx;
  SelectObject(dc, old);
  ReleaseDC(window, dc);
}

void layout(HWND window, CommandWindow& w) {
  measure(window, w);
  RECT client;
  GetClientRect(window, &client);
  int barWidth = GetSystemMetrics(SM_CXVSCROLL);
  int barLeft = std::max(0, int(client.right) - barWidth);
  MoveWindow(w.scrollBar, barLeft, 0, barWidth, client.bottom, TRUE);
  int outputBottom = client.bottom - kMargin;
  if (w.commandLine) {
    int editHeight = w.lineHeight + kEditExtraHeight;
    w.editArea = RECT{kMargin + w.promptWidth + kPromptGap, client.bottom - editHeight, barLeft, client.bottom};
    outputBottom = w.editArea.top - kMargin;
  } else {
    w.editArea = RECT{-2, -2, -1, -1};  // exists, but off the window
  }
  MoveWindow(w.edit, w.editArea.left, w.editArea.top, std::max(1, int(w.editArea.right - w.editArea.left)),
             std::max(1, int(w.editArea.bottom - w.editArea.top)), TRUE);
  int lines = std::max(1, (outputBottom - kMargin) / w.lineHeight);
  w.outputArea = RECT{kMargin, kMargin, std::max(kMargin + 1, barLeft), kMargin + lines * w.lineHeight};
  bool wasAtEnd = showingEnd(w);
  w.visibleLines = lines;
  w.charsPerLine = std::max(1, int(w.outputArea.right - w.outputArea.left) / w.charWidth);
  if (wasAtEnd) w.output.setTop(lastPageTop(w));
  updateScrollBar(w);
  InvalidateRect(window, nullptr, TRUE);
}

// What a line shows: control bytes as spaces, and no more than fits.
std::string visibleText(const std::string& text, size_t limit) {
  std::string shown = text.substr(0, limit);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  return shown;
}

void drawPiece(HDC dc, int* x, int y, const std::string& piece) {
  if (piece.empty()) return;
  TextOut(dc, *x, y, piece.c_str(), int(piece.size()));
  SIZE size{};
  GetTextExtentPoint(dc, piece.c_str(), int(piece.size()), &size);
  *x += size.cx;
}

void drawLine(HDC dc, const CommandWindow& w, uint64_t number, int y) {
  const OutputLine& line = w.output.at(number);
  std::string shown = visibleText(line.text, size_t(w.charsPerLine) + 1);
  size_t from = shown.size(), to = shown.size();
  if (w.output.selected()) {
    TextPoint start = w.output.selectionStart(), end = w.output.selectionEnd();
    if (number >= start.line && number <= end.line) {
      from = number == start.line ? std::min(start.column, shown.size()) : 0;
      to = number == end.line ? std::min(end.column, shown.size()) : shown.size();
    }
  }
  int x = w.outputArea.left;
  SetTextColor(dc, colourOf(w, line.kind));
  SetBkColor(dc, w.background);
  drawPiece(dc, &x, y, shown.substr(0, from));
  SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
  drawPiece(dc, &x, y, shown.substr(from, to - from));
  SetTextColor(dc, colourOf(w, line.kind));
  SetBkColor(dc, w.background);
  drawPiece(dc, &x, y, shown.substr(to));
}

void paint(HWND window, CommandWindow& w) {
  if (w.paintedTop != w.output.top()) InvalidateRect(window, &w.outputArea, FALSE);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  HBRUSH brush = CreateSolidBrush(w.background);
  FillRect(dc, &ps.rcPaint, brush);  // filling is the costly part: only what is asked for
  DeleteObject(brush);
  HGDIOBJ old = SelectObject(dc, fontOf(w));
  SetBkMode(dc, OPAQUE);
  if (w.commandLine) {
    SetTextColor(dc, w.text);
    SetBkColor(dc, w.background);
    int y = w.editArea.top + (w.editArea.bottom - w.editArea.top - w.lineHeight) / 2;
    TextOut(dc, kMargin, y, w.prompt.c_str(), int(w.prompt.size()));
  }
  SaveDC(dc);
  IntersectClipRect(dc, w.outputArea.left, w.outputArea.top, w.outputArea.right, w.outputArea.bottom);
  uint64_t top = w.output.top();
  for (int row = 0; row < w.visibleLines && w.output.holds(top + uint64_t(row)); ++row)
    drawLine(dc, w, top + uint64_t(row), w.outputArea.top + row * w.lineHeight);
  RestoreDC(dc, -1);
  SelectObject(dc, old);
  EndPaint(window, &ps);
  w.paintedTop = top;
}

void addLine(HWND window, CommandWindow& w, WORD kind, const char* text) {
  std::string line = (!w.prefixesOff && kind < kPrefixKinds) ? w.prefixes[kind] : std::string();
  if (text) line.append(text, strnlen(text, kMaxLineBytes));
  bool wasAtEnd = showingEnd(w);
  w.output.append(kind, line);
  if (wasAtEnd || w.commandLine) w.output.setTop(lastPageTop(w));
  ++w.pending;
  if (w.pending >= w.scrollBatch || w.pending >= w.visibleLines - 1) bringUpToDate(window, w);
}

LRESULT takeLine(CommandWindow& w, WORD capacity, char* buffer) {
  int length = GetWindowTextLength(w.edit);
  std::string line(size_t(std::max(length, 0)) + 1, '\0');
  line.resize(size_t(std::max(0, GetWindowText(w.edit, line.data(), int(line.size())))));
  size_t copied = 0;
  if (buffer && capacity) {
    copied = std::min(line.size(), size_t(capacity - 1));
    std::memcpy(buffer, line.data(), copied);
    buffer[copied] = '\0';
  }
  if (!line.empty()) w.history.take(line);
  SetWindowText(w.edit, "");
  return LRESULT(copied);
}

TextPoint cellAt(const CommandWindow& w, int x, int y) {
  int row = std::clamp((y - int(w.outputArea.top)) / w.lineHeight, 0, w.visibleLines - 1);
  uint64_t line = std::min(w.output.top() + uint64_t(row), w.output.end() - 1);
  int column = std::max(0, (x - int(w.outputArea.left) + w.charWidth / 2) / w.charWidth);
  return TextPoint{line, size_t(column)};
}

void mouse(HWND window, CommandWindow& w, UINT message, LPARAM lParam) {
  int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
  if (message == WM_LBUTTONDOWN) {
    POINT p{x, y};
    if (!PtInRect(&w.outputArea, p) || w.output.empty()) return;
    SetFocus(w.edit);
    SendMessage(w.edit, EM_SETSEL, 0, MAKELPARAM(0, 0));
    w.output.clearSelection();
    w.dragAnchor = cellAt(w, x, y);
    w.dragging = true;
    SetCapture(window);
    InvalidateRect(window, &w.outputArea, FALSE);
    tellSelection(window, w);
    return;
  }
  if (!w.dragging || w.output.empty()) return;
  w.output.select(w.dragAnchor, cellAt(w, x, y));
  InvalidateRect(window, &w.outputArea, FALSE);
  if (message == WM_LBUTTONUP) {
    w.dragging = false;
    ReleaseCapture();
  }
  tellSelection(window, w);
}

void scroll(HWND window, CommandWindow& w, WPARAM code, LPARAM lParam) {
  long page = w.visibleLines;
  switch (code) {
    case SB_LINEUP: scrollOutputBy(window, w, -1); break;
    case SB_LINEDOWN: scrollOutputBy(window, w, 1); break;
    case SB_PAGEUP: scrollOutputBy(window, w, -page); break;
    case SB_PAGEDOWN: scrollOutputBy(window, w, page); break;
    case SB_TOP: scrollOutputTo(window, w, w.output.first()); break;
    case SB_BOTTOM: scrollOutputTo(window, w, lastPageTop(w)); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      long position = std::max(1, int(short(LOWORD(lParam))));
      scrollOutputTo(window, w, w.output.first() + uint64_t(position - 1));
      break;
    }
    default: break;
  }
}

void setFont(HWND window, CommandWindow& w, HFONT font, bool redraw) {
  w.font = font;
  SendMessage(w.edit, WM_SETFONT, WPARAM(fontOf(w)), redraw);
  layout(window, w);
  if (redraw) UpdateWindow(window);
}

bool create(HWND window) {
  HLOCAL block = LocalAlloc(LPTR, sizeof(CommandWindow*));
  auto** slot = static_cast<CommandWindow**>(LocalLock(block));
  CommandWindow* w = slot ? new (std::nothrow) CommandWindow : nullptr;
  if (!w) {
    if (block) LocalFree(block);
    showEngineMessage(kStrOutOfMemory, kStrCaption);
    return false;
  }
  *slot = w;
  LocalUnlock(block);
  SetWindowWord(window, 0, block);
  w->commandLine = !(GetWindowLong(window, GWL_STYLE) & FTPCWND_OUTPUT_ONLY);
  loadColours(*w);
  loadPrompt(*w);
  HINSTANCE module = HINSTANCE(GetWindowWord(window, GWW_HINSTANCE));
  w->scrollBar = CreateWindow("scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 1, 1, window,
                              HMENU(FTPCWND_SCROLLBAR_ID), module, nullptr);
  w->edit = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 1, 1, window,
                         HMENU(FTPCWND_EDIT_ID), module, nullptr);
  if (w->edit) w->editProcedure = SetWindowProc(w->edit, COMMANDLINEPROC);
  SendMessage(w->edit, WM_SETFONT, WPARAM(fontOf(*w)), FALSE);
  layout(window, *w);
  return true;
}

void destroy(HWND window) {
  HLOCAL block = recordBlock(window);
  if (!block) return;
  if (auto** slot = static_cast<CommandWindow**>(LocalLock(block))) {
    if (*slot && (*slot)->dragging) ReleaseCapture();
    delete *slot;
    LocalUnlock(block);
  }
  LocalFree(block);
  SetWindowWord(window, 0, 0);
}

LRESULT handle(HWND window, CommandWindow& w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case FTPCWND_ADD_LINE: addLine(window, w, wParam, reinterpret_cast<const char*>(lParam)); return 0;
    case FTPCWND_TAKE_LINE: return takeLine(w, wParam, reinterpret_cast<char*>(lParam));
    case FTPCWND_SHOW_END: scrollOutputTo(window, w, lastPageTop(w)); return 0;
    case FTPCWND_SET_SCROLL_BATCH: w.scrollBatch = std::max<int>(1, wParam); return 0;
    case FTPCWND_GET_SCROLL_BATCH: return w.scrollBatch;
    case FTPCWND_COMMAND_FINISHED:
      if (w.pending) bringUpToDate(window, w);
      return 0;
    case FTPCWND_GET_WIDTH: return w.charsPerLine;
    case FTPCWND_PREFIXES: w.prefixesOff = lParam == 1; return 0;
    case WM_SETFONT: setFont(window, w, HFONT(wParam), lParam != 0); return 0;
    case WM_GETFONT: return w.font;
    case WM_SIZE: layout(window, w); return 0;
    case WM_PAINT: paint(window, w); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_COPY:
      if (!copyOutputSelection(window, w)) SendMessage(w.edit, WM_COPY, 0, 0);
      return 0;
    case WM_KEYDOWN:
      if (wParam == kCtrlC && GetKeyState(VK_CONTROL) < 0) SendMessage(window, WM_COPY, 0, 0);
      return 0;
    case WM_VSCROLL: scroll(window, w, wParam, lParam); return 0;
    case WM_COMMAND: return SendMessage(GetParent(window), message, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_SETFOCUS: SetFocus(w.edit); return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: mouse(window, w, message, lParam); return 0;
    case WM_SYSCOLORCHANGE:
      loadColours(w);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

bool registerCommandWindowClass() {
  WNDCLASS existing{};
  if (GetClassInfo(0, FTPCWND_CLASS, &existing)) return true;
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = FTPCWNDWNDPROC;
  wc.cbWndExtra = sizeof(WORD);
  wc.hInstance = PlatformModuleInstance();
  wc.hCursor = LoadCursor(0, IDC_IBEAM);
  wc.lpszClassName = FTPCWND_CLASS;
  return RegisterClass(&wc);
}

// The class is there for every program as soon as the engine is loaded.
struct StartUp {
  StartUp() {
    if (!registerCommandWindowClass()) FatalAppExit(0, "FTPCORE could not register its command window class.");
  }
} gStartUp;

}  // namespace

CommandWindow* commandWindowOf(HWND window) {
  char name[sizeof FTPCWND_CLASS + 1] = "";
  if (!IsWindow(window) || GetClassName(window, name, sizeof name) <= 0 || strcasecmp(name, FTPCWND_CLASS) != 0)
    return nullptr;
  HLOCAL block = recordBlock(window);
  auto** slot = static_cast<CommandWindow**>(LocalLock(block));
  if (!slot) return nullptr;
  CommandWindow* w = *slot;
  LocalUnlock(block);
  return w;
}

void scrollOutputTo(HWND window, CommandWindow& w, uint64_t top) {
  w.output.setTop(std::min(top, lastPageTop(w)));
  bringUpToDate(window, w);
}

void scrollOutputBy(HWND window, CommandWindow& w, long lines) {
  uint64_t top = w.output.top();
  uint64_t step = uint64_t(lines < 0 ? -lines : lines);
  uint64_t target = lines < 0 ? (top - w.output.first() > step ? top - step : w.output.first()) : top + step;
  scrollOutputTo(window, w, target);
}

void tellSelection(HWND window, CommandWindow& w) {
  if (w.output.selected() == w.selectionTold) return;
  w.selectionTold = w.output.selected();
  const WORD code = w.selectionTold ? FTPCWND_SELECTION : FTPCWND_NO_SELECTION;
  SendMessage(GetParent(window), WM_COMMAND, WPARAM(GetDlgCtrlID(window)), MAKELPARAM(window, code));
}

bool copyOutputSelection(HWND window, CommandWindow& w) {
  if (!w.output.selected()) return false;
  std::string text = w.output.selectedText();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(text.size() + 1));
  char* bytes = static_cast<char*>(GlobalLock(block));
  if (!bytes) {
    if (block) GlobalFree(block);
    return true;  // nothing to put there, and the edit field's text is not what was asked for
  }
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  if (OpenClipboard(window)) {
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
  } else {
    GlobalFree(block);
  }
  return true;
}

}  // namespace ftpcore::command

using ftpcore::command::CommandWindow;

FTPCORE_API LRESULT FTPCWNDWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    ftpcore::command::create(window);  // without a record the window ignores what follows
    return 0;
  }
  if (message == WM_DESTROY) {
    ftpcore::command::destroy(window);
    return 0;
  }
  CommandWindow* w = ftpcore::command::commandWindowOf(window);
  if (!w) return DefWindowProc(window, message, wParam, lParam);
  return ftpcore::command::handle(window, *w, message, wParam, lParam);
}
