// The number field: an edit field for whole numbers within a range. Only
// digits and backspace may be typed; Up and Down step the value, wrapping
// round at the ends when asked to; pasted text is taken only when the field
// then still holds a number, which is held inside the range. Values are read
// in 32 bits, so "99999" is beyond a 16-bit range and never a small number.
#include <platform/format.h>
#include <platform/gdi.h>
#include <uikit.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "controls/control_record.h"
#include "numfield/number_field.h"
#include "numfield/number_text.h"

namespace uikit {
namespace {

constexpr int kFormatBytes = 32;
constexpr int kTextBytes = 64;
constexpr LONG kSignedMinimum = -32767;
constexpr LONG kSignedMaximum = 32767;
constexpr LONG kUnsignedMaximum = 65535;
// Clipboard keys that reach an edit as characters (Ctrl+C, Ctrl+V, Ctrl+X):
// they type nothing, so they are left to the edit field (paste is checked).
constexpr WPARAM kCopyKey = 3;
constexpr WPARAM kPasteKey = 22;
constexpr WPARAM kCutKey = 24;

struct NumberRecord {
  short signedMinimum;
  short signedMaximum;
  WORD unsignedMinimum;
  WORD unsignedMaximum;
  WORD isSigned;
  WORD wrap;
  WORD ownFormat;
  WORD threeDimensional;
  char format[kFormatBytes];
};

// The system's edit class, looked up once at registration.
WNDPROC gEditProcedure = nullptr;
int gRecordOffset = 0;

using Record = Locked<NumberRecord>;

LRESULT edit(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
  return gEditProcedure ? CallWindowProc(gEditProcedure, field, message, wParam, lParam) : 0;
}

void initialise(NumberRecord& r) {
  r.signedMinimum = kSignedMinimum;
  r.signedMaximum = kSignedMaximum;
  r.unsignedMinimum = 0;
  r.unsignedMaximum = WORD(kUnsignedMaximum);
  r.isSigned = 1;
  std::strcpy(r.format, "%d");
}

LONG minimumOf(const NumberRecord& r) { return r.isSigned ? r.signedMinimum : r.unsignedMinimum; }
LONG maximumOf(const NumberRecord& r) { return r.isSigned ? r.signedMaximum : r.unsignedMaximum; }

std::string textOf(HWND field) {
  char text[kTextBytes] = "";
  edit(field, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

void writeNumber(HWND field, const NumberRecord& r, LONG value) {
  char text[PLATFORM_FORMAT_LIMIT];
  wsprintf(text, r.format, int(value));
  SetWindowText(field, text);
  int end = GetWindowTextLength(field);
  SendMessage(field, EM_SETSEL, 0, MAKELPARAM(end, end));
}

// One step up (+1) or down (-1), as the arrow keys do.
void step(HWND field, int direction) {
  Record r(field, gRecordOffset);
  if (!r) return;
  LONG value = 0;
  if (!readNumber(textOf(field).c_str(), r->isSigned, value)) return;
  LONG low = minimumOf(*r), high = maximumOf(*r);
  if (low > high) std::swap(low, high);
  LONG from = direction > 0 ? low : high;  // the end a wrap leads to
  bool atEnd = direction > 0 ? value >= high : value <= low;
  if (atEnd) {
    if (r->wrap) {
      writeNumber(field, *r, from);
      notifyParent(field, NUMFIELDN_WRAPPED);
      return;
    }
    MessageBeep(0);
    if (value != clampNumber(value, low, high)) writeNumber(field, *r, clampNumber(value, low, high));
    return;
  }
  writeNumber(field, *r, clampNumber(value + direction, low, high));
}

// Pasted text is taken when the field then holds a number; that number is
// held inside the range and written back in the field's format.
void paste(HWND field) {
  Record r(field, gRecordOffset);
  if (!r || !OpenClipboard(field)) return;
  std::string pasted;
  if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
    if (const char* data = static_cast<const char*>(GlobalLock(block)))
      pasted.assign(data, strnlen(data, GlobalSize(block)));
    GlobalUnlock(block);
  }
  CloseClipboard();
  size_t first = pasted.find_first_not_of(" \t\r\n"), last = pasted.find_last_not_of(" \t\r\n");
  pasted = first == std::string::npos ? std::string() : pasted.substr(first, last - first + 1);
  if (pasted.empty()) return;
  std::string text = textOf(field);
  DWORD selection = DWORD(edit(field, EM_GETSEL, 0, 0));
  size_t start = std::min<size_t>(LOWORD(selection), text.size()),
         end = std::min<size_t>(HIWORD(selection), text.size());
  if (start > end) std::swap(start, end);
  std::string result = text.substr(0, start) + pasted + text.substr(end);
  LONG value = 0;
  if (!readNumber(result.c_str(), r->isSigned, value) || result.empty()) {
    MessageBeep(0);
    return;
  }
  writeNumber(field, *r, clampNumber(value, minimumOf(*r), maximumOf(*r)));
}

// A value typed beyond the range is held inside it once the field is left.
void holdInRange(HWND field) {
  Record r(field, gRecordOffset);
  if (!r) return;
  std::string text = textOf(field);
  LONG value = 0;
  if (text.empty() || !readNumber(text.c_str(), r->isSigned, value)) return;
  LONG held = clampNumber(value, minimumOf(*r), maximumOf(*r));
  if (held != value) writeNumber(field, *r, held);
}

bool typable(WPARAM c) {
  return (c >= '0' && c <= '9') || c == VK_BACK || c == kCopyKey || c == kPasteKey || c == kCutKey;
}

void line(HDC dc, int colour, int x1, int y1, int x2, int y2) {
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colour));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveTo(dc, x1, y1);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// A sunken frame over the field's border: shadow and window frame at the top
// and left, button face and highlight at the bottom and right.
void drawSunkenFrame(HWND field) {
  RECT r;
  GetWindowRect(field, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  HDC dc = GetWindowDC(field);
  line(dc, COLOR_BTNSHADOW, 0, h - 1, 0, 0);
  line(dc, COLOR_BTNSHADOW, 0, 0, w, 0);
  line(dc, COLOR_WINDOWFRAME, 1, h - 2, 1, 1);
  line(dc, COLOR_WINDOWFRAME, 1, 1, w - 1, 1);
  line(dc, COLOR_BTNHIGHLIGHT, 0, h - 1, w, h - 1);
  line(dc, COLOR_BTNHIGHLIGHT, w - 1, h - 1, w - 1, -1);
  line(dc, COLOR_BTNFACE, 1, h - 2, w - 1, h - 2);
  line(dc, COLOR_BTNFACE, w - 2, h - 2, w - 2, 0);
  ReleaseDC(field, dc);
}

LRESULT privateMessage(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
  Record r(field, gRecordOffset);
  if (!r) return 0;
  switch (message) {
    case NUMFIELD_SETRANGE:
      r->signedMinimum = short(LOWORD(lParam));
      r->signedMaximum = short(HIWORD(lParam));
      r->unsignedMinimum = LOWORD(lParam);
      r->unsignedMaximum = HIWORD(lParam);
      return 0;
    case NUMFIELD_SETWRAP: r->wrap = wParam ? 1 : 0; return 0;
    case NUMFIELD_SETSIGNED:
      r->isSigned = wParam ? 1 : 0;
      if (!r->ownFormat) std::strcpy(r->format, r->isSigned ? "%d" : "%u");
      return 0;
    case NUMFIELD_SETFORMAT: {
      const char* format = reinterpret_cast<const char*>(lParam);
      if (!format) return 0;
      std::strncpy(r->format, format, kFormatBytes - 1);
      r->format[kFormatBytes - 1] = '\0';
      r->ownFormat = 1;
      return 0;
    }
    case NUMFIELD_SET3D:
      r->threeDimensional = wParam ? 1 : 0;
      InvalidateRect(field, nullptr, TRUE);
      return 0;
    default: return 0;
  }
}

}  // namespace

bool registerNumberField(HINSTANCE library) {
  WNDCLASS wc{};
  if (!GetClassInfo(0, "edit", &wc)) return false;
  gEditProcedure = wc.lpfnWndProc;
  gRecordOffset = wc.cbWndExtra;
  wc.style |= CS_GLOBALCLASS;
  wc.lpfnWndProc = NUMFIELDWNDPROC;
  wc.cbWndExtra += 2;
  wc.hInstance = library;
  wc.lpszClassName = "uikitQnumfield";
  return RegisterClass(&wc) != 0;
}

}  // namespace uikit

using namespace uikit;

UIKIT_API LRESULT NUMFIELDWNDPROC(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      if (createRecord<NumberRecord>(field, gRecordOffset)) {
        Record r(field, gRecordOffset);
        if (r) initialise(*r);
      }
      return edit(field, message, wParam, lParam);
    case WM_NCDESTROY: {
      LRESULT result = edit(field, message, wParam, lParam);
      destroyRecord(field, gRecordOffset);
      return result;
    }
    case WM_CHAR:
      if (!typable(wParam)) return 0;
      break;
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_DOWN) {
        step(field, wParam == VK_UP ? 1 : -1);
        return 0;
      }
      break;
    case WM_GETDLGCODE: return edit(field, message, wParam, lParam) | DLGC_WANTARROWS;
    case WM_PASTE: paste(field); return 0;
    case WM_KILLFOCUS: holdInRange(field); break;
    case WM_PAINT:
    case WM_NCPAINT: {
      LRESULT result = edit(field, message, wParam, lParam);
      Record r(field, gRecordOffset);
      if (r && r->threeDimensional) drawSunkenFrame(field);
      return result;
    }
    case NUMFIELD_STEPUP: step(field, 1); return 0;
    case NUMFIELD_STEPDOWN: step(field, -1); return 0;
    case NUMFIELD_SETRANGE:
    case NUMFIELD_SETWRAP:
    case NUMFIELD_SETSIGNED:
    case NUMFIELD_SETFORMAT:
    case NUMFIELD_SET3D: return privateMessage(field, message, wParam, lParam);
    default: break;
  }
  return edit(field, message, wParam, lParam);
}
