// The inner list's mouse and keys: selection by pointer with Shift and Ctrl,
// starting, steering and dropping a drag, the Delete notification and
// type-ahead by the first letter of a name.
#include <cstdlib>
#include <string_view>
#include <vector>

#include <platform/module.h>

#include "drag/drag_protocol.h"
#include "filelist/filelist_record.h"

namespace uikit::filelist {
namespace {

struct Press {
  HWND control;
  FileList* record;
};

Press pressOf(HWND inner) {
  HWND control = controlOf(inner);
  return {control, recordOf(control)};
}

POINT pointOf(LPARAM lParam) { return {short(LOWORD(lParam)), short(HIWORD(lParam))}; }

// The row under a client point, or -1 below the last row (and above the
// first): a click there names no item.
int rowAt(HWND inner, const FileList& record, POINT at) {
  if (at.y < 0 || record.itemHeight <= 0) return -1;
  LRESULT top = SendMessage(inner, LB_GETTOPINDEX, 0, 0);
  long index = long(top < 0 ? 0 : top) + at.y / record.itemHeight;
  return index < itemCount(inner) ? int(index) : -1;
}

int selectedCount(HWND inner) {
  LRESULT count = SendMessage(inner, LB_GETSELCOUNT, 0, 0);
  return count < 0 ? 0 : int(count);
}

void selectOnly(HWND inner, int index) {
  SendMessage(inner, LB_SETSEL, FALSE, -1);
  SendMessage(inner, LB_SETSEL, TRUE, index);
}

bool isSelected(HWND inner, int index) { return SendMessage(inner, LB_GETSEL, WPARAM(index), 0) > 0; }

HCURSOR libraryCursor(WORD id) { return LoadCursor(PlatformModuleInstance(), MAKEINTRESOURCE(id)); }

// Applies a press to the selection; true when a drag may follow.
bool pressSelection(HWND inner, FileList& record, int index, WPARAM keys, bool* changed) {
  bool shift = keys & MK_SHIFT, control = keys & MK_CONTROL;
  if (shift) {
    if (!control) SendMessage(inner, LB_SETSEL, FALSE, -1);
    int from = record.anchor >= 0 && record.anchor < itemCount(inner) ? record.anchor : index;
    SendMessage(inner, LB_SELITEMRANGE, TRUE, MAKELPARAM(std::min(from, index), std::max(from, index)));
    *changed = true;
    return true;
  }
  // The caret goes to the item too, so that keys extending the selection
  // start from it.
  record.anchor = index;
  if (control) {
    bool select = !isSelected(inner, index);
    SendMessage(inner, LB_SETSEL, select, index);
    SendMessage(inner, LB_SETCARETINDEX, WPARAM(index), 0);
    *changed = true;
    return select;
  }
  if (!isSelected(inner, index)) {  // a selection of several stays, so that it can be dragged
    selectOnly(inner, index);
    *changed = true;
  }
  SendMessage(inner, LB_SETCARETINDEX, WPARAM(index), 0);
  return true;
}

LRESULT buttonDown(HWND inner, WPARAM keys, LPARAM lParam) {
  Press p = pressOf(inner);
  if (!p.record) return 0;
  if (GetFocus() != inner) {
    SetFocus(inner);
    if (!(p.record = recordOf(p.control))) return 0;
  }
  p.record->press = pointOf(lParam);
  int index = rowAt(inner, *p.record, p.record->press);
  if (index < 0) return 0;
  bool changed = false;
  bool mayDrag = pressSelection(inner, *p.record, index, keys, &changed);
  if (changed) {
    notifyParent(p.control, FILELISTN_SELCHANGE, p.control);
    if (!(p.record = recordOf(p.control))) return 0;
  }
  if (!mayDrag || !(p.record->style & FILELIST_DRAGSOURCE) || p.record->dropping) return 0;
  int selected = selectedCount(inner);
  if (selected == 0) return 0;
  p.record->dragCursor = libraryCursor(selected == 1 ? QDRAG_CURSOR_ONE : QDRAG_CURSOR_MANY);
  p.record->buttonHeld = 1;
  SetCapture(inner);
  return 0;
}

std::vector<std::string_view> selectedNames(HWND inner) {
  std::vector<std::string_view> names;
  int count = itemCount(inner);
  for (int i = 0; i < count; ++i)
    if (isSelected(inner, i)) names.push_back(viewItem(itemAt(inner, i)).name());
  return names;
}

void showDragCursor(HWND inner, FileList& record, POINT screen) {
  drag::Hover hover = drag::hoverAt(record.drag, inner, screen);
  SetCursor(hover == drag::Hover::NoTarget ? libraryCursor(QDRAG_CURSOR_NONE) : record.dragCursor);
}

void startDrag(HWND inner, FileList& record, POINT screen) {
  HANDLE drag = drag::makeDrag(inner, WORD(record.style & (FILELIST_CLIENT | FILELIST_SERVER)), selectedNames(inner));
  if (!drag) {  // no memory for the names: the press stays a press
    record.buttonHeld = 0;
    ReleaseCapture();
    MessageBeep(0);
    return;
  }
  record.drag = drag;
  record.dragging = 1;
  HWND control = controlOf(inner);
  drag::announceStart(drag, inner);
  FileList* again = recordOf(control);
  if (again && again->dragging) showDragCursor(inner, *again, screen);
}

LRESULT mouseMove(HWND inner, LPARAM lParam) {
  Press p = pressOf(inner);
  if (!p.record || !p.record->buttonHeld) return 0;
  POINT at = pointOf(lParam), screen = at;
  ClientToScreen(inner, &screen);
  if (p.record->dragging) {
    showDragCursor(inner, *p.record, screen);
    return 0;
  }
  if (std::abs(at.x - p.record->press.x) > drag::kStartThreshold ||
      std::abs(at.y - p.record->press.y) > drag::kStartThreshold)
    startDrag(inner, *p.record, screen);
  return 0;
}

LRESULT buttonUp(HWND inner, WPARAM keys, LPARAM lParam) {
  Press p = pressOf(inner);
  if (!p.record || !p.record->buttonHeld) return 0;
  p.record->buttonHeld = 0;
  ReleaseCapture();
  POINT at = pointOf(lParam);
  if (p.record->dragging) {
    HANDLE drag = p.record->drag;
    p.record->dragging = 0;
    p.record->drag = 0;
    SetCursor(LoadCursor(0, IDC_ARROW));
    POINT screen = at;
    ClientToScreen(inner, &screen);
    drag::deliverAt(drag, inner, screen);
    return 0;
  }
  if (keys & (MK_SHIFT | MK_CONTROL) || selectedCount(inner) < 2) return 0;
  int index = rowAt(inner, *p.record, at);
  if (index < 0) return 0;
  selectOnly(inner, index);
  notifyParent(p.control, FILELISTN_SELCHANGE, p.control);
  return 0;
}

// The next item after the caret whose name starts with the letter, round
// to the caret itself; -1 when there is none.
int nextStartingWith(HWND inner, char letter) {
  int count = itemCount(inner);
  if (count == 0) return -1;
  LRESULT caret = SendMessage(inner, LB_GETCARETINDEX, 0, 0);
  int from = caret < 0 || caret >= count ? 0 : int(caret);
  char wanted = lowerLetter(letter);
  for (int step = 1; step <= count; ++step) {
    int i = (from + step) % count;
    std::string_view name = viewItem(itemAt(inner, i)).name();
    if (!name.empty() && lowerLetter(name.front()) == wanted) return i;
  }
  return -1;
}

LRESULT typeAhead(HWND inner, char letter) {
  int found = nextStartingWith(inner, letter);
  if (found < 0) return 0;
  selectOnly(inner, found);
  SendMessage(inner, LB_SETCARETINDEX, WPARAM(found), 0);
  HWND control = controlOf(inner);
  notifyParent(control, FILELISTN_SELCHANGE, control);
  return 0;
}

}  // namespace

LRESULT innerListInput(HWND inner, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  switch (message) {
    case WM_LBUTTONDOWN: return buttonDown(inner, wParam, lParam);
    case WM_LBUTTONDBLCLK:
      // The second press of a double click is a press too; the list then
      // reports the double click.
      buttonDown(inner, wParam, lParam);
      *handled = false;
      return 0;
    case WM_MOUSEMOVE: return mouseMove(inner, lParam);
    case WM_LBUTTONUP: return buttonUp(inner, wParam, lParam);
    case WM_SETCURSOR: {
      Press p = pressOf(inner);
      if (p.record && p.record->dragging) return TRUE;  // the drag cursor stays
      break;
    }
    case WM_KEYDOWN:
      if (wParam == VK_DELETE) {
        HWND control = controlOf(inner);
        notifyParent(control, FILELISTN_DELETE, control);
        return 0;
      }
      break;
    case WM_CHAR:
      if (BYTE(wParam) >= ' ') return typeAhead(inner, char(wParam));
      break;
    case WM_DROPFILES:
    case QDRAG_DROP:
    case QDRAG_STARTED:
    case QDRAG_ENDED:
    case QDRAG_HOVER: return SendMessage(controlOf(inner), message, wParam, lParam);
    default: break;
  }
  *handled = false;
  return 0;
}

}  // namespace uikit::filelist
