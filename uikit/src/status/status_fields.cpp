#include "status/status_fields.h"

#include <cstring>
#include <string>

#include <platform/kernel.h>

#include "status/status_ids.h"
#include "status/status_text.h"

namespace uikit {
namespace {

// Fields keep their text as window text so that hosts and tests can read
// what is shown; setting the same text again would only flicker.
void setField(HWND window, int id, const std::string& text) {
  HWND field = GetDlgItem(window, id);
  if (!field) return;
  char current[1024];
  GetWindowText(field, current, sizeof current);
  if (text != current) SetWindowText(field, text.c_str());
}

int textWidth(HWND field, const std::string& text) {
  HDC dc = GetDC(field);
  HGDIOBJ old = SelectObject(dc, HFONT(SendMessage(field, WM_GETFONT, 0, 0)));
  SIZE size{0, 0};
  GetTextExtentPoint(dc, text.c_str(), int(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(field, dc);
  return size.cx;
}

int fieldWidth(HWND field) {
  RECT r;
  GetClientRect(field, &r);
  return r.right - r.left;
}

}  // namespace

void showBytes(HWND window, const StatusRecord& r) { setField(window, kBytesField, bytesText(r)); }
void showTotal(HWND window, const StatusRecord& r) { setField(window, kTotalField, totalText(r)); }

void showClock(HWND window, const StatusRecord& r, const ClockDrawing& drawing) {
  if (drawing.elapsed) setField(window, kElapsedField, timeText(r.elapsedShown));
  if (drawing.remaining) setField(window, kRemainingField, remainingText(r));
}

void showNameLine(HWND window, const StatusRecord& r, LPCSTR name) {
  HWND field = GetDlgItem(window, kNameLine);
  if (!field) return;
  const int width = fieldWidth(field);
  std::string line = shortenedPath(nameLine(r, name),
                                   [&](const std::string& s) { return textWidth(field, s) <= width; });
  setField(window, kNameLine, line);
}

void showSecondLine(HWND window, const StatusRecord& r, LPCSTR text) {
  HWND field = GetDlgItem(window, kSecondLine);
  if (!field) return;
  const int width = fieldWidth(field);
  std::string line = secondLine(r, text);
  while (!line.empty() && textWidth(field, line) > width) line.pop_back();
  setField(window, kSecondLine, line);
}

void tickClock(HWND window, StatusRecord& r, bool full) {
  ClockDrawing drawing = updateClock(r, GetTickCount(), full);
  showClock(window, r, drawing);
}

}  // namespace uikit
