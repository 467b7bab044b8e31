// The "edit" class: single-line (with password, limit, upper and lower
// case), and multi-line (lines end in CR LF, optionally read-only, with tab
// stops); selection by keys and mouse, the clipboard, and one level of undo.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include <platform/kernel.h>

#include "user/control_support.h"
#include "user/edit_lines.h"

namespace platform::user {
namespace {

struct EditState {
  std::string text;
  size_t anchor = 0;  // the selection runs from anchor to caret
  size_t caret = 0;
  size_t limit = 30000;
  bool modified = false;
  char password = 0;
  HFONT font = 0;
  bool focused = false;
  bool tracking = false;
  int scrollX = 0;    // single-line: pixels scrolled left
  int firstLine = 0;  // multi-line: first visible line
  int leftMargin = 1;
  std::vector<int> tabStops;  // in dialog units; empty: every 32
  std::string undoText;
  bool canUndo = false;
};

void syncScrollBar(HWND edit);

ControlTable<EditState>& edits() {
  static ControlTable<EditState> table;
  return table;
}

LONG styleOf(HWND edit) { return controlStyle(edit); }
bool multiLine(HWND edit) { return styleOf(edit) & ES_MULTILINE; }
bool readOnly(HWND edit) { return styleOf(edit) & ES_READONLY; }

size_t selStart(const EditState& s) { return std::min(s.anchor, s.caret); }
size_t selEnd(const EditState& s) { return std::max(s.anchor, s.caret); }

std::string shown(const EditState& s, size_t from, size_t to) {
  if (s.password) return std::string(to - from, s.password);
  return s.text.substr(from, to - from);
}

struct Metrics {
  int lineHeight = 13;
  int averageWidth = 6;
};

Metrics metricsOf(HWND edit, HDC dc) {
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  (void)edit;
  return {tm.tmHeight, tm.tmAveCharWidth};
}

HDC editDC(HWND edit) {
  HDC dc = GetDC(edit);
  EditState* s = edits().find(edit);
  SelectObject(dc, controlFontOrDefault(s ? s->font : 0));
  return dc;
}

int textWidth(HDC dc, const std::string& text) {
  SIZE size{0, 0};
  GetTextExtentPoint(dc, text.c_str(), int(text.size()), &size);
  return size.cx;
}

// A multi-line edit without ES_AUTOHSCROLL wraps at its width, so its lines
// depend on the font and the size as well as the text.
EditLines linesOf(HWND edit, const EditState& s) {
  RECT r;
  GetClientRect(edit, &r);
  bool wraps = (styleOf(edit) & ES_MULTILINE) && !(styleOf(edit) & ES_AUTOHSCROLL);
  int room = wraps ? int(r.right - r.left) - 2 * s.leftMargin : 0;
  HDC dc = editDC(edit);
  EditLines lines(s.text, room, [&](size_t from, size_t to) { return textWidth(dc, s.text.substr(from, to - from)); });
  ReleaseDC(edit, dc);
  return lines;
}

void notify(HWND edit, int code) { notifyParent(edit, code); }

void changed(HWND edit) {
  if (EditState* s = edits().find(edit)) s->modified = true;
  InvalidateRect(edit, nullptr, TRUE);
  notify(edit, EN_UPDATE);
  if (IsWindow(edit)) notify(edit, EN_CHANGE);
}

// Keeps the caret in view of a single-line edit.
void scrollToCaret(HWND edit) {
  EditState* s = edits().find(edit);
  if (!s) return;
  RECT r;
  GetClientRect(edit, &r);
  HDC dc = editDC(edit);
  if (multiLine(edit)) {
    int lineHeight = std::max(1, metricsOf(edit, dc).lineHeight);
    int visible = std::max(1, (r.bottom - r.top) / lineHeight);
    int line = linesOf(edit, *s).lineOf(s->caret);
    if (line < s->firstLine) s->firstLine = line;
    if (line >= s->firstLine + visible) s->firstLine = line - visible + 1;
  } else {
    int x = textWidth(dc, shown(*s, 0, s->caret));
    int room = r.right - r.left - 2 * s->leftMargin;
    if (x - s->scrollX > room) s->scrollX = x - room;
    if (x < s->scrollX) s->scrollX = std::max(0, x - room / 3);
  }
  ReleaseDC(edit, dc);
  if (s->focused) {
    HDC measure = editDC(edit);
    int lineHeight = metricsOf(edit, measure).lineHeight;
    if (multiLine(edit)) {
      EditLines lines = linesOf(edit, *s);
      int line = lines.lineOf(s->caret);
      size_t start = lines[line].start;
      SetCaretPos(s->leftMargin + textWidth(measure, s->text.substr(start, s->caret - start)),
                  (line - s->firstLine) * lineHeight);
    } else {
      SetCaretPos(s->leftMargin + textWidth(measure, shown(*s, 0, s->caret)) - s->scrollX, 1);
    }
    ReleaseDC(edit, measure);
  }
  syncScrollBar(edit);
}

void setSelection(HWND edit, size_t anchor, size_t caret) {
  EditState* s = edits().find(edit);
  if (!s) return;
  s->anchor = std::min(anchor, s->text.size());
  s->caret = std::min(caret, s->text.size());
  scrollToCaret(edit);
  InvalidateRect(edit, nullptr, TRUE);
}

std::string convertCase(HWND edit, std::string text) {
  if (styleOf(edit) & ES_UPPERCASE)
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (styleOf(edit) & ES_LOWERCASE)
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Replaces the selection; what does not fit the limit is cut off and the
// parent hears EN_MAXTEXT. Returns false when nothing could go in.
bool replaceSelection(HWND edit, std::string insert, bool keepUndo) {
  EditState* s = edits().find(edit);
  if (!s) return false;
  if (!multiLine(edit))
    insert.erase(std::remove_if(insert.begin(), insert.end(), [](char c) { return c == '\r' || c == '\n'; }),
                 insert.end());
  insert = convertCase(edit, insert);
  size_t start = selStart(*s), end = selEnd(*s);
  size_t room = s->limit - std::min(s->limit, s->text.size() - (end - start));
  bool truncated = insert.size() > room;
  if (truncated) insert.resize(room);
  if (keepUndo) {
    s->undoText = s->text;
    s->canUndo = true;
  }
  bool removes = end > start;
  s->text.replace(start, end - start, insert);
  s->anchor = s->caret = start + insert.size();
  scrollToCaret(edit);
  if (insert.size() || removes) changed(edit);
  if (truncated && IsWindow(edit)) notify(edit, EN_MAXTEXT);
  return !insert.empty() || !truncated;
}

void copySelection(HWND edit) {
  EditState* s = edits().find(edit);
  if (!s || s->password || selEnd(*s) == selStart(*s)) return;
  std::string text = s->text.substr(selStart(*s), selEnd(*s) - selStart(*s));
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(text.size() + 1));
  if (!block) return;
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  if (!OpenClipboard(edit)) {
    GlobalFree(block);
    return;
  }
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

void paste(HWND edit) {
  if (readOnly(edit) || !OpenClipboard(edit)) return;
  std::string text;
  if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
    const char* data = static_cast<const char*>(GlobalLock(block));
    if (data) text.assign(data, strnlen(data, GlobalSize(block)));
    GlobalUnlock(block);
  }
  CloseClipboard();
  if (!text.empty()) replaceSelection(edit, text, true);
}

// The character index under a client point.
size_t indexAt(HWND edit, POINT p) {
  EditState* s = edits().find(edit);
  if (!s) return 0;
  HDC dc = editDC(edit);
  size_t from = 0, to = s->text.size();
  int x = p.x - s->leftMargin;
  if (multiLine(edit)) {
    int lineHeight = std::max(1, metricsOf(edit, dc).lineHeight);
    EditLines lines = linesOf(edit, *s);
    int line = std::clamp(s->firstLine + p.y / lineHeight, 0, lines.count() - 1);
    from = lines[line].start;
    to = lines.caretEnd(line);
  } else {
    x += s->scrollX;
  }
  int previous = 0;
  for (size_t i = from; i <= to; ++i) {
    int w = textWidth(dc, shown(*s, from, i));
    if (w >= x) {
      size_t pick = (i > from && x - previous < w - x) ? i - 1 : i;
      ReleaseDC(edit, dc);
      return pick;
    }
    previous = w;
  }
  ReleaseDC(edit, dc);
  return to;
}

void paintLine(HDC dc, const EditState& s, const std::string& line, size_t lineStart, int x, int y, int lineHeight,
               bool showSelection) {
  size_t a = selStart(s), b = selEnd(s);
  size_t lineEndIndex = lineStart + line.size();
  size_t from = std::clamp(a, lineStart, lineEndIndex), to = std::clamp(b, lineStart, lineEndIndex);
  std::string before = line.substr(0, from - lineStart), middle = line.substr(from - lineStart, to - from),
              after = line.substr(to - lineStart);
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, x, y, before.c_str(), int(before.size()));
  int mx = x + textWidth(dc, before);
  if (showSelection && !middle.empty()) {
    RECT band{mx, y, mx + textWidth(dc, middle), y + lineHeight};
    fillColor(dc, band, COLOR_HIGHLIGHT);
    COLORREF old = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    TextOut(dc, mx, y, middle.c_str(), int(middle.size()));
    SetTextColor(dc, old);
  } else {
    TextOut(dc, mx, y, middle.c_str(), int(middle.size()));
  }
  TextOut(dc, mx + textWidth(dc, middle), y, after.c_str(), int(after.size()));
}

std::string expandTabs(HWND edit, HDC dc, const std::string& line, const EditState& s) {
  if (line.find('\t') == std::string::npos) return line;
  std::string out;
  int stop = std::max(1, dialogUnitsToPixelsX(edit, s.tabStops.empty() ? 32 : s.tabStops[0]));
  for (char c : line) {
    if (c != '\t') {
      out += c;
      continue;
    }
    int target = (textWidth(dc, out) / stop + 1) * stop;
    for (int guard = 0; guard < 200 && textWidth(dc, out) < target; ++guard) out += ' ';
  }
  return out;
}

void paint(HWND edit, HDC dc) {
  EditState s = edits().get(edit);
  RECT r;
  GetClientRect(edit, &r);
  SelectObject(dc, controlFontOrDefault(s.font));
  HBRUSH background = controlColors(edit, dc, CTLCOLOR_EDIT);
  FillRect(dc, &r, background);
  if (!IsWindowEnabled(edit)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  Metrics m = metricsOf(edit, dc);
  bool showSelection = s.focused || (styleOf(edit) & ES_NOHIDESEL);
  if (!multiLine(edit)) {
    std::string text = shown(s, 0, s.text.size());
    EditState view = s;
    int x = s.leftMargin - s.scrollX;
    int textW = textWidth(dc, text);
    if (styleOf(edit) & ES_CENTER) x = (r.right - textW) / 2;
    else if (styleOf(edit) & ES_RIGHT) x = r.right - s.leftMargin - textW;
    paintLine(dc, view, text, 0, x, 1, m.lineHeight, showSelection);
    return;
  }
  EditLines lines = linesOf(edit, s);
  int visible = (r.bottom - r.top) / std::max(1, m.lineHeight) + 1;
  for (int i = 0; i < visible && s.firstLine + i < lines.count(); ++i) {
    const EditLine& shownLine = lines[s.firstLine + i];
    size_t start = shownLine.start;
    std::string line = s.text.substr(start, shownLine.end - start);
    std::string drawn = expandTabs(edit, dc, line, s);
    if (drawn.size() == line.size())
      paintLine(dc, s, line, start, s.leftMargin, i * m.lineHeight, m.lineHeight, showSelection);
    else TextOut(dc, s.leftMargin, i * m.lineHeight, drawn.c_str(), int(drawn.size()));
  }
}

void moveCaret(HWND edit, size_t to, bool extend) {
  EditState* s = edits().find(edit);
  if (!s) return;
  setSelection(edit, extend ? s->anchor : to, to);
}

size_t wordStart(const std::string& text, size_t at) {
  while (at > 0 && text[at - 1] == ' ') --at;
  while (at > 0 && text[at - 1] != ' ') --at;
  return at;
}

size_t wordEnd(const std::string& text, size_t at) {
  while (at < text.size() && text[at] != ' ') ++at;
  while (at < text.size() && text[at] == ' ') ++at;
  return at;
}

void verticalMove(HWND edit, int lines, bool extend) {
  EditState* s = edits().find(edit);
  if (!s) return;
  EditLines table = linesOf(edit, *s);
  int line = table.lineOf(s->caret);
  int target = std::clamp(line + lines, 0, table.count() - 1);
  size_t column = s->caret - table[line].start;
  moveCaret(edit, std::min(table[target].start + column, table.caretEnd(target)), extend);
}

int visibleLines(HWND edit) {
  RECT r;
  GetClientRect(edit, &r);
  HDC dc = editDC(edit);
  int h = std::max(1, metricsOf(edit, dc).lineHeight);
  ReleaseDC(edit, dc);
  return std::max(1, (r.bottom - r.top) / h);
}

// A multi-line edit with WS_VSCROLL keeps its bar in step with the first
// visible line; with nothing to scroll the bar stays, disabled.
void syncScrollBar(HWND edit) {
  EditState* s = edits().find(edit);
  if (!s || !multiLine(edit) || !(styleOf(edit) & WS_VSCROLL)) return;
  int lines = linesOf(edit, *s).count(), rows = visibleLines(edit);
  int maximum = std::max(0, lines - rows);
  s->firstLine = std::clamp(s->firstLine, 0, std::max(0, lines - 1));
  SetScrollRange(edit, SB_VERT, 0, std::max(1, maximum), FALSE);
  EnableScrollBar(edit, SB_VERT, maximum > 0 ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
  SetScrollPos(edit, SB_VERT, std::min(s->firstLine, maximum), TRUE);
}

LRESULT verticalScroll(HWND edit, WPARAM code, LPARAM lParam) {
  EditState* s = edits().find(edit);
  if (!s || !multiLine(edit)) return 0;
  int rows = visibleLines(edit), maximum = std::max(0, linesOf(edit, *s).count() - rows);
  switch (code) {
    case SB_LINEUP: --s->firstLine; break;
    case SB_LINEDOWN: ++s->firstLine; break;
    case SB_PAGEUP: s->firstLine -= rows; break;
    case SB_PAGEDOWN: s->firstLine += rows; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: s->firstLine = short(LOWORD(lParam)); break;
    case SB_TOP: s->firstLine = 0; break;
    case SB_BOTTOM: s->firstLine = maximum; break;
    default: return 0;
  }
  s->firstLine = std::clamp(s->firstLine, 0, maximum);
  InvalidateRect(edit, nullptr, TRUE);
  syncScrollBar(edit);
  return 0;
}

LRESULT keyDown(HWND edit, WPARAM key) {
  EditState* s = edits().find(edit);
  if (!s) return 0;
  bool shift = GetKeyState(VK_SHIFT) & 0x8000, control = GetKeyState(VK_CONTROL) & 0x8000;
  const std::string& text = s->text;
  switch (key) {
    case VK_LEFT:
      moveCaret(edit,
                control    ? wordStart(text, s->caret)
                : s->caret ? s->caret - 1 - (s->caret > 1 && text[s->caret - 1] == '\n' && text[s->caret - 2] == '\r')
                           : 0,
                shift);
      break;
    case VK_RIGHT: {
      size_t next = s->caret < text.size() ? s->caret + 1 : s->caret;
      if (next < text.size() && text[next - 1] == '\r' && text[next] == '\n') ++next;
      moveCaret(edit, control ? wordEnd(text, s->caret) : next, shift);
      break;
    }
    case VK_HOME:
    case VK_END: {
      bool home = key == VK_HOME;
      if (!multiLine(edit) || control) {
        moveCaret(edit, home ? 0 : text.size(), shift);
        break;
      }
      EditLines lines = linesOf(edit, *s);
      int line = lines.lineOf(s->caret);
      moveCaret(edit, home ? lines[line].start : lines.caretEnd(line), shift);
      break;
    }
    case VK_UP:
      if (multiLine(edit)) verticalMove(edit, -1, shift);
      break;
    case VK_DOWN:
      if (multiLine(edit)) verticalMove(edit, 1, shift);
      break;
    case VK_PRIOR:
      if (multiLine(edit)) verticalMove(edit, -visibleLines(edit), shift);
      break;
    case VK_NEXT:
      if (multiLine(edit)) verticalMove(edit, visibleLines(edit), shift);
      break;
    case VK_DELETE:
      if (readOnly(edit)) break;
      if (shift) {
        SendMessage(edit, WM_CUT, 0, 0);
      } else {
        if (s->anchor == s->caret && s->caret < text.size()) {
          size_t end = s->caret + 1;
          if (end < text.size() && text[s->caret] == '\r' && text[end] == '\n') ++end;
          s->anchor = end;
        }
        replaceSelection(edit, "", true);
      }
      break;
    case VK_INSERT:
      if (shift) SendMessage(edit, WM_PASTE, 0, 0);
      else if (control) SendMessage(edit, WM_COPY, 0, 0);
      break;
    default: break;
  }
  return 0;
}

LRESULT character(HWND edit, WPARAM c) {
  EditState* s = edits().find(edit);
  if (!s) return 0;
  switch (c) {
    case 3: SendMessage(edit, WM_COPY, 0, 0); return 0;
    case 22: SendMessage(edit, WM_PASTE, 0, 0); return 0;
    case 24: SendMessage(edit, WM_CUT, 0, 0); return 0;
    case 26: SendMessage(edit, WM_UNDO, 0, 0); return 0;
    default: break;
  }
  if (readOnly(edit)) return 0;
  if (c == '\b') {
    if (s->anchor == s->caret && s->caret > 0) {
      s->anchor = s->caret - 1;
      if (s->anchor > 0 && s->text[s->anchor] == '\n' && s->text[s->anchor - 1] == '\r') --s->anchor;
    }
    replaceSelection(edit, "", true);
    return 0;
  }
  if (c == '\r') {
    if (multiLine(edit)) replaceSelection(edit, "\r\n", true);
    return 0;
  }
  if (c == '\t' && !multiLine(edit)) return 0;
  if (c < ' ' && c != '\t') return 0;
  if (!replaceSelection(edit, std::string(1, char(c)), true)) MessageBeep(0);
  return 0;
}

LRESULT mouse(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  EditState* s = edits().find(edit);
  if (!s) return 0;
  POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
  switch (message) {
    case WM_LBUTTONDOWN: {
      if (GetFocus() != edit) SetFocus(edit);
      s = edits().find(edit);
      if (!s) return 0;
      size_t at = indexAt(edit, p);
      s->tracking = true;
      SetCapture(edit);
      setSelection(edit, (wParam & MK_SHIFT) ? s->anchor : at, at);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->tracking) setSelection(edit, s->anchor, indexAt(edit, p));
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        s->tracking = false;
        ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      size_t at = indexAt(edit, p);
      setSelection(edit, wordStart(s->text, at), wordEnd(s->text, at));
      return 0;
    }
    default: return 0;
  }
}

void focus(HWND edit, bool gained) {
  EditState* s = edits().find(edit);
  if (!s) return;
  s->focused = gained;
  if (gained) {
    HDC dc = editDC(edit);
    CreateCaret(edit, 0, 1, metricsOf(edit, dc).lineHeight);
    ReleaseDC(edit, dc);
    scrollToCaret(edit);
    ShowCaret(edit);
  } else {
    HideCaret(edit);
    DestroyCaret();
  }
  InvalidateRect(edit, nullptr, TRUE);
  notify(edit, gained ? EN_SETFOCUS : EN_KILLFOCUS);
}

LRESULT dialogCode(HWND edit, LPARAM lParam) {
  LRESULT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
  if (!multiLine(edit)) return code;
  auto* msg = reinterpret_cast<const MSG*>(lParam);
  bool dialogKey = msg && msg->message == WM_KEYDOWN &&
                   ((msg->wParam == VK_RETURN && !(styleOf(edit) & ES_WANTRETURN)) || msg->wParam == VK_ESCAPE ||
                    msg->wParam == VK_TAB);
  return dialogKey ? code : code | DLGC_WANTALLKEYS;
}

size_t clampIndex(const EditState& s, int value) {
  return value < 0 ? s.text.size() : std::min(size_t(value), s.text.size());
}

LRESULT lineMessage(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  EditState& s = edits().get(edit);
  EditLines lines = linesOf(edit, s);
  switch (message) {
    case EM_GETLINECOUNT: return LRESULT(lines.count());
    case EM_LINEINDEX: {
      int line = short(wParam) < 0 ? lines.lineOf(s.caret) : short(wParam);
      return line < lines.count() ? LRESULT(lines[line].start) : -1;
    }
    case EM_LINEFROMCHAR: return lines.lineOf(short(wParam) < 0 ? s.caret : std::min(size_t(wParam), s.text.size()));
    case EM_LINELENGTH: {
      size_t at = short(wParam) < 0 ? s.caret : std::min(size_t(wParam), s.text.size());
      const EditLine& line = lines[lines.lineOf(at)];
      return LRESULT(line.end - line.start);
    }
    case EM_GETLINE: {
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam >= WPARAM(lines.count())) return 0;
      WORD capacity = 0;
      std::memcpy(&capacity, buffer, 2);  // the first word says how much fits
      size_t start = lines[int(wParam)].start;
      size_t length = std::min(lines[int(wParam)].end - start, size_t(capacity));
      std::memcpy(buffer, s.text.data() + start, length);
      return LRESULT(length);
    }
    case EM_GETFIRSTVISIBLELINE: return s.firstLine;
    case EM_LINESCROLL:
      s.firstLine = std::clamp(s.firstLine + short(HIWORD(lParam)), 0, std::max(0, lines.count() - 1));
      InvalidateRect(edit, nullptr, TRUE);
      syncScrollBar(edit);
      return TRUE;
    default: return 0;
  }
}

LRESULT CALLBACK editProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      EditState& s = edits().get(edit);
      s = EditState{};
      if (styleOf(edit) & ES_PASSWORD) s.password = '*';
      auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (create && create->lpszName) s.text = convertCase(edit, create->lpszName);
      return 0;
    }
    case WM_NCDESTROY: edits().erase(edit); return DefWindowProc(edit, message, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(edit, &ps);
      paint(edit, dc);
      EndPaint(edit, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      edits().get(edit).font = HFONT(wParam);
      if (lParam) InvalidateRect(edit, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return edits().get(edit).font;
    case WM_SETTEXT: {
      EditState& s = edits().get(edit);
      s.text = convertCase(edit, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
      if (s.text.size() > s.limit) s.text.resize(s.limit);
      if (!multiLine(edit)) std::erase_if(s.text, [](char c) { return c == '\r' || c == '\n'; });
      s.anchor = s.caret = 0;
      s.scrollX = 0;
      s.firstLine = 0;
      s.canUndo = false;
      syncScrollBar(edit);
      changed(edit);
      if (EditState* again = edits().find(edit)) again->modified = false;
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPSTR>(lParam);
      const std::string& text = edits().get(edit).text;
      if (!buffer || wParam == 0) return 0;
      size_t length = std::min(text.size(), size_t(wParam - 1));
      std::memcpy(buffer, text.data(), length);
      buffer[length] = '\0';
      return LRESULT(length);
    }
    case WM_GETTEXTLENGTH: return LRESULT(edits().get(edit).text.size());
    case WM_GETDLGCODE: return dialogCode(edit, lParam);
    case WM_SETFOCUS: focus(edit, true); return 0;
    case WM_KILLFOCUS: focus(edit, false); return 0;
    case WM_ENABLE: InvalidateRect(edit, nullptr, TRUE); return 0;
    case WM_CHAR: return character(edit, wParam);
    case WM_KEYDOWN: return keyDown(edit, wParam);
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: return mouse(edit, message, wParam, lParam);
    case WM_SIZE: scrollToCaret(edit); return 0;
    case WM_VSCROLL: return verticalScroll(edit, wParam, lParam);
    case WM_COPY: copySelection(edit); return 0;
    case WM_CUT:
      if (readOnly(edit)) return 0;
      copySelection(edit);
      replaceSelection(edit, "", true);
      return 0;
    case WM_CLEAR:
      if (!readOnly(edit)) replaceSelection(edit, "", true);
      return 0;
    case WM_PASTE: paste(edit); return 0;
    case WM_UNDO:
    case EM_UNDO: {
      EditState& s = edits().get(edit);
      if (!s.canUndo) return FALSE;
      std::swap(s.text, s.undoText);
      s.anchor = s.caret = std::min(s.caret, s.text.size());
      changed(edit);
      return TRUE;
    }
    case EM_CANUNDO: return edits().get(edit).canUndo;
    case EM_EMPTYUNDOBUFFER: edits().get(edit).canUndo = false; return 0;
    case EM_GETSEL: {
      const EditState& s = edits().get(edit);
      return MAKELRESULT(selStart(s), selEnd(s));
    }
    case EM_SETSEL: {
      const EditState& s = edits().get(edit);
      int start = short(LOWORD(lParam)), end = short(HIWORD(lParam));
      if (start < 0) {  // -1 removes the selection
        setSelection(edit, s.caret, s.caret);
        return TRUE;
      }
      size_t from = clampIndex(s, start), to = clampIndex(s, end);
      setSelection(edit, from, to);
      return TRUE;
    }
    case EM_REPLACESEL: replaceSelection(edit, lParam ? reinterpret_cast<LPCSTR>(lParam) : "", true); return 0;
    case EM_LIMITTEXT: {
      EditState& s = edits().get(edit);
      s.limit = wParam ? size_t(wParam) : size_t(0xFFFE);
      return 0;
    }
    case EM_GETMODIFY: return edits().get(edit).modified;
    case EM_SETMODIFY: edits().get(edit).modified = wParam != 0; return 0;
    case EM_SETPASSWORDCHAR:
      edits().get(edit).password = char(wParam);
      InvalidateRect(edit, nullptr, TRUE);
      return TRUE;
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(edits().get(edit).password);
    case EM_SETREADONLY:
      SetWindowLong(edit, GWL_STYLE, wParam ? styleOf(edit) | ES_READONLY : styleOf(edit) & ~ES_READONLY);
      return TRUE;
    case EM_SETTABSTOPS: {
      EditState& s = edits().get(edit);
      auto* stops = reinterpret_cast<const int*>(lParam);
      s.tabStops.assign(stops, stops ? stops + wParam : stops);
      return TRUE;
    }
    case EM_GETRECT:
    case EM_SETRECT:
    case EM_SETRECTNP: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      EditState& s = edits().get(edit);
      if (!rect) return 0;
      if (message == EM_GETRECT) {
        GetClientRect(edit, rect);
        rect->left += s.leftMargin;
      } else {
        s.leftMargin = std::max(0, rect->left);
        InvalidateRect(edit, nullptr, TRUE);
      }
      return 0;
    }
    case EM_GETLINECOUNT:
    case EM_LINEINDEX:
    case EM_LINEFROMCHAR:
    case EM_LINELENGTH:
    case EM_GETLINE:
    case EM_GETFIRSTVISIBLELINE:
    case EM_LINESCROLL: return lineMessage(edit, message, wParam, lParam);
    default: return DefWindowProc(edit, message, wParam, lParam);
  }
}

}  // namespace

WNDPROC editClassProc() { return editProc; }

}  // namespace platform::user
