// The "combobox" class as a drop-down list: a field that shows the chosen
// item and a button that drops the list. The items live in a hidden list box
// child; combo box messages map onto its messages, and its owner-draw and
// notification traffic is passed to the combo box's parent as the combo's.
#include <cstring>

#include "user/control_support.h"

namespace platform::user {

WNDPROC listBoxClassProc();

namespace {

struct ComboState {
  HWND list = 0;
  bool dropped = false;
  bool focused = false;
  int droppedHeight = 0;
  int selectionAtDrop = -1;
  HFONT font = 0;
};

ControlTable<ComboState>& combos() {
  static ControlTable<ComboState> table;
  return table;
}

HWND listOf(HWND combo) {
  ComboState* s = combos().find(combo);
  return s ? s->list : 0;
}

LRESULT toList(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND list = listOf(combo);
  return list ? SendMessage(list, message, wParam, lParam) : CB_ERR;
}

void notify(HWND combo, int code) { notifyParent(combo, code); }

int fieldHeight(HWND combo) {
  LRESULT item = toList(combo, LB_GETITEMHEIGHT, 0, 0);
  return int(item > 0 ? item : 13) + 6;
}

// The field and its button take the top of the control; while the list is
// dropped it lies below them, inside the control.
RECT fieldRect(HWND combo) {
  RECT r;
  GetClientRect(combo, &r);
  r.bottom = std::min(int(r.bottom), fieldHeight(combo));
  return r;
}

RECT buttonRect(HWND combo) {
  RECT r = fieldRect(combo);
  return {r.right - GetSystemMetrics(SM_CXVSCROLL), r.top, r.right, r.bottom};
}

void paint(HWND combo, HDC dc) {
  ComboState s = combos().get(combo);
  RECT r = fieldRect(combo);
  SelectObject(dc, controlFontOrDefault(s.font));
  HBRUSH background = controlColors(combo, dc, CTLCOLOR_EDIT);
  RECT field{r.left, r.top, buttonRect(combo).left, r.bottom};
  FillRect(dc, &field, background);
  frameColor(dc, field, COLOR_WINDOWFRAME);
  RECT button = buttonRect(combo);
  drawButtonFace(dc, button, s.dropped, true);
  drawArrow(dc, button, Arrow::Down, IsWindowEnabled(combo));
  RECT item{field.left + 2, field.top + 2, field.right - 2, field.bottom - 2};
  int current = int(toList(combo, LB_GETCURSEL, 0, 0));
  bool owner = controlStyle(combo) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE);
  if (owner) {
    DRAWITEMSTRUCT d{ODT_COMBOBOX, UINT(GetDlgCtrlID(combo)), UINT(current < 0 ? 0xFFFF : current), ODA_DRAWENTIRE,
                     0, combo, dc, item, current >= 0 ? toList(combo, LB_GETITEMDATA, WPARAM(current), 0) : 0};
    if (s.focused) d.itemState |= ODS_SELECTED | ODS_FOCUS;
    SendMessage(GetParent(combo), WM_DRAWITEM, WPARAM(GetDlgCtrlID(combo)), reinterpret_cast<LPARAM>(&d));
    return;
  }
  if (s.focused) {
    fillColor(dc, item, COLOR_HIGHLIGHT);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  if (!IsWindowEnabled(combo)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  if (current >= 0) {
    char text[256] = "";
    if (toList(combo, LB_GETTEXTLEN, WPARAM(current), 0) < LRESULT(sizeof text))
      toList(combo, LB_GETTEXT, WPARAM(current), reinterpret_cast<LPARAM>(text));
    SetBkMode(dc, TRANSPARENT);
    RECT textBox{item.left + 1, item.top, item.right, item.bottom};
    DrawText(dc, text, -1, &textBox, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (s.focused) DrawFocusRect(dc, &item);
}

void showDropDown(HWND combo, bool drop) {
  ComboState* s = combos().find(combo);
  if (!s || s->dropped == drop) return;
  RECT r;
  GetWindowRect(combo, &r);
  if (drop) {
    notify(combo, CBN_DROPDOWN);
    s = combos().find(combo);
    if (!s) return;
    s->dropped = true;
    s->selectionAtDrop = int(toList(combo, LB_GETCURSEL, 0, 0));
    // The list drops below the field, over whatever lies there, even outside
    // the dialog.
    int listHeight = std::max(s->droppedHeight - (r.bottom - r.top), r.bottom - r.top);
    SetWindowPos(s->list, HWND_TOP, r.left, r.bottom, r.right - r.left, listHeight, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  } else {
    s->dropped = false;
    ShowWindow(s->list, SW_HIDE);
    notify(combo, CBN_CLOSEUP);
  }
  InvalidateRect(combo, nullptr, FALSE);
}

// Closing the list: Enter or a click keeps the choice, Escape returns to the
// one before.
void closeUp(HWND combo, bool keep) {
  ComboState* s = combos().find(combo);
  if (!s || !s->dropped) return;
  if (!keep && int(toList(combo, LB_GETCURSEL, 0, 0)) != s->selectionAtDrop) {
    toList(combo, LB_SETCURSEL, WPARAM(s->selectionAtDrop), 0);
    notify(combo, CBN_SELCHANGE);
  }
  if (IsWindow(combo)) notify(combo, keep ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (IsWindow(combo)) showDropDown(combo, false);
}

void step(HWND combo, int delta, bool toEnd) {
  int count = int(toList(combo, LB_GETCOUNT, 0, 0));
  if (count <= 0) return;
  int current = int(toList(combo, LB_GETCURSEL, 0, 0));
  int target = toEnd ? (delta < 0 ? 0 : count - 1) : std::clamp(current < 0 ? 0 : current + delta, 0, count - 1);
  if (target == current) return;
  toList(combo, LB_SETCURSEL, WPARAM(target), 0);
  InvalidateRect(combo, nullptr, FALSE);
  notify(combo, CBN_SELCHANGE);
}

LRESULT keyDown(HWND combo, WPARAM key) {
  ComboState* s = combos().find(combo);
  if (!s) return 0;
  bool alt = GetKeyState(VK_MENU) & 0x8000;
  switch (key) {
    case VK_F4: s->dropped ? closeUp(combo, true) : showDropDown(combo, true); return 0;
    case VK_DOWN:
      if (alt) s->dropped ? closeUp(combo, true) : showDropDown(combo, true);
      else step(combo, 1, false);
      return 0;
    case VK_UP: case VK_LEFT: step(combo, -1, false); return 0;
    case VK_RIGHT: step(combo, 1, false); return 0;
    case VK_PRIOR: step(combo, -8, false); return 0;
    case VK_NEXT: step(combo, 8, false); return 0;
    case VK_HOME: step(combo, -1, true); return 0;
    case VK_END: step(combo, 1, true); return 0;
    case VK_RETURN: closeUp(combo, true); return 0;
    case VK_ESCAPE: closeUp(combo, false); return 0;
    default: return 0;
  }
}

// Typing a letter chooses the next item that starts with it.
LRESULT character(HWND combo, WPARAM c) {
  if (c <= ' ') return 0;
  char prefix[2] = {char(c), 0};
  int current = int(toList(combo, LB_GETCURSEL, 0, 0));
  int found = int(toList(combo, LB_FINDSTRING, WPARAM(current), reinterpret_cast<LPARAM>(prefix)));
  if (found >= 0 && found != current) {
    toList(combo, LB_SETCURSEL, WPARAM(found), 0);
    InvalidateRect(combo, nullptr, FALSE);
    notify(combo, CBN_SELCHANGE);
  }
  return 0;
}

// Owner-draw traffic of the inner list goes to the parent as the combo's.
LRESULT forwardOwnerDraw(HWND combo, UINT message, LPARAM lParam) {
  HWND parent = GetParent(combo);
  WPARAM id = WPARAM(GetDlgCtrlID(combo));
  switch (message) {
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      m->CtlType = ODT_COMBOBOX;
      m->CtlID = id;
      return SendMessage(parent, message, id, lParam);
    }
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      d->CtlType = ODT_COMBOBOX;
      d->CtlID = id;
      d->hwndItem = combo;
      return SendMessage(parent, message, id, lParam);
    }
    case WM_DELETEITEM: {
      auto* d = reinterpret_cast<DELETEITEMSTRUCT*>(lParam);
      d->CtlType = ODT_COMBOBOX;
      d->CtlID = id;
      d->hwndItem = combo;
      return SendMessage(parent, message, id, lParam);
    }
    case WM_COMPAREITEM: {
      auto* c = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
      c->CtlType = ODT_COMBOBOX;
      c->CtlID = id;
      c->hwndItem = combo;
      return SendMessage(parent, message, id, lParam);
    }
    default: return 0;
  }
}

DWORD listStyle(LONG comboStyle) {
  DWORD style = WS_POPUP | LBS_NOTIFY | WS_VSCROLL | WS_BORDER;
  if (comboStyle & CBS_SORT) style |= LBS_SORT;
  if (comboStyle & CBS_OWNERDRAWFIXED) style |= LBS_OWNERDRAWFIXED;
  if (comboStyle & CBS_OWNERDRAWVARIABLE) style |= LBS_OWNERDRAWVARIABLE;
  if (comboStyle & CBS_HASSTRINGS) style |= LBS_HASSTRINGS;
  return style;
}

LRESULT create(HWND combo, const CREATESTRUCT* create) {
  combos().get(combo) = ComboState{};
  combos().get(combo).droppedHeight = create ? create->cy : 0;
  ComboListLink link;
  link.combo = combo;
  HWND list = CreateWindow("listbox", "", listStyle(controlStyle(combo)), 0, 0, create ? create->cx : 0,
                           create ? create->cy : 0, combo, 0, HINSTANCE(GetWindowWord(combo, GWW_HINSTANCE)), &link);
  if (!list) return -1;
  combos().get(combo).list = list;
  return 0;
}

// The list's size is the one given; the control itself is one field high.
void takeOwnHeight(HWND combo) {
  RECT r;
  GetWindowRect(combo, &r);
  int wanted = fieldHeight(combo);
  if (r.bottom - r.top != wanted)
    SetWindowPos(combo, 0, 0, 0, r.right - r.left, wanted, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT comboMessage(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_ADDSTRING: return toList(combo, LB_ADDSTRING, 0, lParam);
    case CB_INSERTSTRING: return toList(combo, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: return toList(combo, LB_DELETESTRING, wParam, 0);
    case CB_RESETCONTENT: toList(combo, LB_RESETCONTENT, 0, 0); InvalidateRect(combo, nullptr, FALSE); return CB_OKAY;
    case CB_GETCOUNT: return toList(combo, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return toList(combo, LB_GETCURSEL, 0, 0);
    case CB_SETCURSEL: {
      LRESULT result = toList(combo, LB_SETCURSEL, wParam, 0);
      InvalidateRect(combo, nullptr, FALSE);
      return result;
    }
    case CB_GETLBTEXT: return toList(combo, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return toList(combo, LB_GETTEXTLEN, wParam, 0);
    case CB_FINDSTRING: return toList(combo, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return toList(combo, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
      LRESULT found = toList(combo, LB_FINDSTRING, wParam, lParam);
      if (found >= 0) SendMessage(combo, CB_SETCURSEL, WPARAM(found), 0);
      return found;
    }
    case CB_GETITEMDATA: return toList(combo, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA: return toList(combo, LB_SETITEMDATA, wParam, lParam);
    case CB_SETITEMHEIGHT: {
      LRESULT result = toList(combo, LB_SETITEMHEIGHT, wParam, lParam);
      takeOwnHeight(combo);
      return result;
    }
    case CB_GETITEMHEIGHT: return toList(combo, LB_GETITEMHEIGHT, wParam, 0);
    case CB_SHOWDROPDOWN:
      if (wParam) showDropDown(combo, true);
      else closeUp(combo, true);
      return TRUE;
    case CB_GETDROPPEDSTATE: return combos().get(combo).dropped;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect) return CB_ERR;
      GetWindowRect(combo, rect);
      rect->bottom = rect->top + combos().get(combo).droppedHeight;
      return CB_OKAY;
    }
    case CB_LIMITTEXT: case CB_GETEDITSEL: case CB_SETEDITSEL: return CB_ERR;
    case CB_DIR: return CB_ERR;
    default: return DefWindowProc(combo, message, wParam, lParam);
  }
}

LRESULT CALLBACK comboProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= CB_GETEDITSEL && message <= CB_FINDSTRINGEXACT) return comboMessage(combo, message, wParam, lParam);
  switch (message) {
    case WM_CREATE: return create(combo, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_DESTROY:
      if (HWND list = listOf(combo)) DestroyWindow(list);
      return 0;
    case WM_NCDESTROY: combos().erase(combo); return DefWindowProc(combo, message, wParam, lParam);
    case WM_SHOWWINDOW: if (wParam) takeOwnHeight(combo); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(combo, &ps);
      paint(combo, dc);
      EndPaint(combo, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      combos().get(combo).font = HFONT(wParam);
      toList(combo, WM_SETFONT, wParam, 0);
      takeOwnHeight(combo);
      if (lParam) InvalidateRect(combo, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return combos().get(combo).font;
    case WM_GETDLGCODE: {
      auto* msg = reinterpret_cast<const MSG*>(lParam);
      bool dropped = combos().get(combo).dropped;
      if (dropped && msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        return DLGC_WANTMESSAGE;
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    }
    case WM_SETFOCUS: case WM_KILLFOCUS: {
      ComboState& s = combos().get(combo);
      s.focused = message == WM_SETFOCUS;
      if (!s.focused && s.dropped) closeUp(combo, true);
      InvalidateRect(combo, nullptr, FALSE);
      notify(combo, message == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
      return 0;
    }
    case WM_ENABLE: InvalidateRect(combo, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: {
      RECT field = fieldRect(combo);
      POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
      if (!PtInRect(&field, p)) return 0;
      if (GetFocus() != combo) SetFocus(combo);
      ComboState* s = combos().find(combo);
      if (!s) return 0;
      if (s->dropped) closeUp(combo, true);
      else showDropDown(combo, true);
      return 0;
    }
    case WM_KEYDOWN: return keyDown(combo, wParam);
    case WM_SYSKEYDOWN:
      if (wParam == VK_DOWN || wParam == VK_UP) {
        ComboState& s = combos().get(combo);
        s.dropped ? closeUp(combo, true) : showDropDown(combo, true);
        return 0;
      }
      return DefWindowProc(combo, message, wParam, lParam);
    case WM_CHAR: return character(combo, wParam);
    case WM_MEASUREITEM: case WM_DRAWITEM: case WM_DELETEITEM: case WM_COMPAREITEM:
      return forwardOwnerDraw(combo, message, lParam);
    case WM_COMMAND:
      // Only a click in the dropped list changes its selection itself: it
      // chooses the row and closes the list.
      if (HWND(LOWORD(lParam)) != listOf(combo)) return 0;
      if (HIWORD(lParam) == LBN_SELCHANGE) {
        InvalidateRect(combo, nullptr, FALSE);
        notify(combo, CBN_SELCHANGE);
        if (IsWindow(combo)) closeUp(combo, true);
      }
      if (HIWORD(lParam) == WORD(LBN_ERRSPACE)) notify(combo, CBN_ERRSPACE);
      return 0;
    case WM_SETTEXT: case WM_GETTEXT: case WM_GETTEXTLENGTH: {
      // The text of a drop-down list is its chosen item.
      if (message == WM_SETTEXT) return CB_ERR;
      int current = int(toList(combo, LB_GETCURSEL, 0, 0));
      std::string text;
      if (current >= 0) {
        text.resize(size_t(std::max<LRESULT>(0, toList(combo, LB_GETTEXTLEN, WPARAM(current), 0))) + 1);
        toList(combo, LB_GETTEXT, WPARAM(current), reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::strlen(text.c_str()));
      }
      if (message == WM_GETTEXTLENGTH) return LRESULT(text.size());
      auto* buffer = reinterpret_cast<LPSTR>(lParam);
      if (!buffer || wParam == 0) return 0;
      size_t length = std::min(text.size(), size_t(wParam - 1));
      std::memcpy(buffer, text.data(), length);
      buffer[length] = '\0';
      return LRESULT(length);
    }
    default: return DefWindowProc(combo, message, wParam, lParam);
  }
}

}  // namespace

WNDPROC comboBoxClassProc() { return comboProc; }

}  // namespace platform::user
