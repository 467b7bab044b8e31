// What the server program's three status lists (user status, user list,
// radio list) share: the frame that owns an owner-drawn inner list box, the
// state handle in the frame's extra word, off-screen row drawing, shortening
// and the sorted-insertion search.
#pragma once

#include <functional>

#include <platform/gdi.h>
#include <platform/kernel.h>
#include <platform/module.h>
#include <platform/user.h>

namespace ftpcore::statuslists {

// Longest text a row column or a radio string keeps, without its zero.
constexpr int kTextMax = 255;
// The user list's name field: 39 characters and the zero.
constexpr int kNameField = 40;
constexpr int kNameMax = kNameField - 1;
// Each control keeps one inner list box with this identifier.
constexpr int kListId = 0;
// The check-box picture holds 4 cells across and 3 down.
constexpr int kCheckColumns = 4;
constexpr int kCheckRows = 3;
// List box messages the radio list hands on unchanged.
constexpr UINT kFirstListMessage = WM_USER + 1;
constexpr UINT kLastListMessage = WM_USER + 35;

template <typename State>
State* lockState(HWND frame) {
  return static_cast<State*>(LocalLock(HLOCAL(GetWindowWord(frame, 0))));
}
inline void unlockState(HWND frame) { LocalUnlock(HLOCAL(GetWindowWord(frame, 0))); }

// Allocates the zero-filled state; on failure the library's out-of-memory box
// and the control lives on without state.
HLOCAL createState(HWND frame, UINT bytes);
void destroyState(HWND frame);

// The inner list box at (0, 0), 0 x 0, with the parent's font, its procedure
// replaced by `subclass`; the list box's own procedure goes to `original`.
HWND createInnerList(HWND frame, DWORD style, WNDPROC subclass, WNDPROC* original);
HFONT parentFont(HWND frame);

struct FontMetrics {
  int charHeight;
  int averageWidth;
  int xHeight;  // the height of "X"
};
FontMetrics fontMetrics(HWND list);
int textWidth(HWND list, const char* text, int length);

struct CheckCells {
  HBITMAP picture;
  int width;
  int height;
};
CheckCells checkCells();

// `text` cut from the end with "..." appended until it fits `width` in the
// dc's font; `out` holds kTextMax + 1 bytes.
void shorten(HDC dc, const char* text, int width, char* out);

// Draws one row through `paint` off-screen and copies it in; handles the
// focus actions. `paint` gets the memory dc, the row rectangle, selected.
void drawRow(const DRAWITEMSTRUCT& item, HFONT font, const std::function<void(HDC, const RECT&, bool)>& paint);

// The sorted position for a new key among `count` rows; `less(row)` says
// whether the new key sorts before row's key, and returns -1 when the row
// cannot be reached (the new row is then appended).
int sortedPosition(int count, const std::function<int(int)>& less);

// Whole rows plus 2 pixels; the list fills the frame.
void sizeToRows(HWND frame, HWND list, int width, int height, int rowHeight);

void notifyParent(HWND frame, WORD code);
// WM_COMMAND from the inner list box goes to the parent as the control's own.
LRESULT forwardCommand(HWND frame, HWND list, WPARAM wParam, LPARAM lParam);
// WM_CREATE makes the control's state with `create`, WM_DESTROY frees it with
// `destroy`: true when `message` was one of the two.
bool lifetimeMessage(HWND frame, UINT message, void (*create)(HWND), void (*destroy)(HWND));
// The frame messages every status list answers alike (the inner list's
// commands, sizing to whole rows, redraw, focus): true with `result` set when
// `message` is one of them.
bool frameMessage(HWND frame, HWND list, int rowHeight, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The row under (x, y) in list coordinates is the caret row and x lies within
// [left, right].
bool onCaretMark(HWND list, int x, int y, int left, int right, int rowHeight);

// ODA_* actions that draw the row itself.
bool drawsRow(UINT action);

}  // namespace ftpcore::statuslists
