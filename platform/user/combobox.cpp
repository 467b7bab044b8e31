// The "combobox" class: a field that shows the chosen item and a list to
// choose from. The drop-down list (CBS_DROPDOWNLIST) and the drop-down
// (CBS_DROPDOWN) drop the list below the field with a button; the simple
// kind (CBS_SIMPLE) shows it always. The last two have an edit as their
// field (see combo_edit.cpp). The items live in a list box that works for
// the combo box; combo box messages map onto its messages, and its
// owner-draw and notification traffic is passed to the combo box's parent
// as the combo's.
#include <cstring>
#include <string>

#include "user/combo_internal.h"
#include "user/control_support.h"

namespace platform::user {

WNDPROC listBoxClassProc();

namespace {

struct ComboState {
  HWND list = 0;
  HWND edit = 0;  // the field of the simple and drop-down kinds
  bool settingField = false;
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

LONG kindOf(HWND combo) { return controlStyle(combo) & 3; }
bool simple(HWND combo) { return kindOf(combo) == CBS_SIMPLE; }
HWND editOf(HWND combo) {
  ComboState* s = combos().find(combo);
  return s ? s->edit : 0;
}

std::string itemText(HWND combo, int index) {
  if (index < 0) return "";
  std::string text(size_t(std::max<LRESULT>(0, toList(combo, LB_GETTEXTLEN, WPARAM(index), 0))) + 1, '\0');
  toList(combo, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The field of the edit kinds shows the chosen item, selected, without
// telling the parent the text was edited.
void showChoiceInField(HWND combo) {
  HWND edit = editOf(combo);
  if (!edit) return;
  std::string text = itemText(combo, int(toList(combo, LB_GETCURSEL, 0, 0)));
  combos().get(combo).settingField = true;
  SetWindowText(edit, text.c_str());
  if (ComboState* s = combos().find(combo)) s->settingField = false;
  if (IsWindow(edit)) SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

LRESULT choose(HWND combo, int index) {
  LRESULT result = toList(combo, LB_SETCURSEL, WPARAM(index), 0);
  InvalidateRect(combo, nullptr, FALSE);
  showChoiceInField(combo);
  return result;
}

// Typing in the field moves the list's choice to the first item the text
// begins, or to none.
void followField(HWND combo) {
  HWND edit = editOf(combo);
  int length = GetWindowTextLength(edit);
  int found = -1;
  if (length > 0) {
    std::string text(size_t(length) + 1, '\0');
    GetWindowText(edit, text.data(), length + 1);
    found = int(toList(combo, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text.c_str())));
  }
  toList(combo, LB_SETCURSEL, WPARAM(found), 0);
}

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

// The edit kinds: the field and the list are children that paint
// themselves; a drop-down draws its frame and button around the field.
void paintWithField(HWND combo, HDC dc, const ComboState& s) {
  RECT r;
  GetClientRect(combo, &r);
  if (simple(combo)) {
    FillRect(dc, &r, sysBrush(COLOR_BTNFACE));
    return;
  }
  RECT field = fieldRect(combo);
  RECT button = buttonRect(combo);
  RECT box{field.left, field.top, button.left, field.bottom};
  FillRect(dc, &box, controlColors(combo, dc, CTLCOLOR_EDIT));
  frameColor(dc, box, COLOR_WINDOWFRAME);
  drawButtonFace(dc, button, s.dropped, true);
  drawArrow(dc, button, Arrow::Down, IsWindowEnabled(combo));
}

void paint(HWND combo, HDC dc) {
  ComboState s = combos().get(combo);
  if (s.edit) {
    paintWithField(combo, dc, s);
    return;
  }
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
    DRAWITEMSTRUCT d{ODT_COMBOBOX,
                     UINT(GetDlgCtrlID(combo)),
                     UINT(current < 0 ? 0xFFFF : current),
                     ODA_DRAWENTIRE,
                     0,
                     combo,
                     dc,
                     item,
                     current >= 0 ? toList(combo, LB_GETITEMDATA, WPARAM(current), 0) : 0};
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
    if (simple(combo)) return;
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
    choose(combo, s->selectionAtDrop);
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
  choose(combo, target);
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
    case VK_UP:
    case VK_LEFT: step(combo, -1, false); return 0;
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
  DWORD style = LBS_NOTIFY | WS_VSCROLL | WS_BORDER;
  style |= (comboStyle & 3) == CBS_SIMPLE ? WS_CHILD | WS_VISIBLE : WS_POPUP;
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
  if (kindOf(combo) == CBS_SIMPLE || kindOf(combo) == CBS_DROPDOWN) {
    HWND edit = createComboEdit(combo, controlStyle(combo));
    if (!edit) return -1;
    combos().get(combo).edit = edit;
  }
  return 0;
}

// A simple combo box keeps its size: the field on top, the list below it.
// A drop-down's field stops at its button.
void layout(HWND combo) {
  ComboState* s = combos().find(combo);
  if (!s || !s->edit) return;
  RECT r;
  GetClientRect(combo, &r);
  int height = fieldHeight(combo);
  if (simple(combo)) {
    MoveWindow(s->edit, 0, 0, r.right, height, TRUE);
    MoveWindow(s->list, 0, height, r.right, std::max(0, int(r.bottom) - height), TRUE);
  } else {
    MoveWindow(s->edit, 2, 2, std::max(0, int(buttonRect(combo).left) - 4), height - 4, TRUE);
  }
}

// The list's size is the one given; the control itself is one field high.
void takeOwnHeight(HWND combo) {
  if (simple(combo)) {
    layout(combo);
    return;
  }
  RECT r;
  GetWindowRect(combo, &r);
  int wanted = fieldHeight(combo);
  if (r.bottom - r.top != wanted)
    SetWindowPos(combo, 0, 0, 0, r.right - r.left, wanted, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  layout(combo);
}

// Sizing a drop-down kind gives the height of its dropped list; the
// control itself stays one field high.
void resized(HWND combo) {
  ComboState* s = combos().find(combo);
  if (s && !simple(combo) && !s->dropped) {
    RECT r;
    GetWindowRect(combo, &r);
    if (r.bottom - r.top != fieldHeight(combo)) {
      s->droppedHeight = r.bottom - r.top;
      takeOwnHeight(combo);
      return;
    }
  }
  layout(combo);
}

// The messages of the edit field; a drop-down list has none.
LRESULT fieldMessage(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND edit = editOf(combo);
  if (!edit) return CB_ERR;
  switch (message) {
    case CB_LIMITTEXT: SendMessage(edit, EM_LIMITTEXT, wParam, 0); return TRUE;
    case CB_GETEDITSEL: return SendMessage(edit, EM_GETSEL, 0, 0);
    case CB_SETEDITSEL: SendMessage(edit, EM_SETSEL, 0, lParam); return TRUE;
    default: return CB_ERR;
  }
}

LRESULT comboMessage(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_ADDSTRING: return toList(combo, LB_ADDSTRING, 0, lParam);
    case CB_INSERTSTRING: return toList(combo, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: return toList(combo, LB_DELETESTRING, wParam, 0);
    case CB_RESETCONTENT:
      toList(combo, LB_RESETCONTENT, 0, 0);
      InvalidateRect(combo, nullptr, FALSE);
      showChoiceInField(combo);
      return CB_OKAY;
    case CB_GETCOUNT: return toList(combo, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return toList(combo, LB_GETCURSEL, 0, 0);
    case CB_SETCURSEL: return choose(combo, short(wParam));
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
    case CB_LIMITTEXT:
    case CB_GETEDITSEL:
    case CB_SETEDITSEL: return fieldMessage(combo, message, wParam, lParam);
    case CB_DIR: {
      LRESULT result = toList(combo, LB_DIR, wParam, lParam);
      InvalidateRect(combo, nullptr, FALSE);
      return result;
    }
    default: return DefWindowProc(combo, message, wParam, lParam);
  }
}

// Only a click in the list changes its selection itself: it chooses the row
// and closes a dropped list. Edits in the field move the list's choice.
LRESULT childCommand(HWND combo, HWND child, WORD code) {
  ComboState* s = combos().find(combo);
  if (!s) return 0;
  if (child == s->edit) {
    if (s->settingField) return 0;
    if (code == EN_CHANGE) {
      followField(combo);
      notify(combo, CBN_EDITCHANGE);
    }
    if (code == EN_UPDATE) notify(combo, CBN_EDITUPDATE);
    return 0;
  }
  if (child != s->list) return 0;
  if (code == LBN_SELCHANGE) {
    InvalidateRect(combo, nullptr, FALSE);
    showChoiceInField(combo);
    notify(combo, CBN_SELCHANGE);
    if (IsWindow(combo)) closeUp(combo, true);
  }
  if (code == LBN_DBLCLK && simple(combo)) notify(combo, CBN_DBLCLK);
  if (code == WORD(LBN_ERRSPACE)) notify(combo, CBN_ERRSPACE);
  return 0;
}

LRESULT CALLBACK comboProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= CB_GETEDITSEL && message <= CB_FINDSTRINGEXACT) return comboMessage(combo, message, wParam, lParam);
  switch (message) {
    case WM_CREATE: return create(combo, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_DESTROY:
      if (HWND list = listOf(combo)) DestroyWindow(list);
      return 0;
    case WM_NCDESTROY: combos().erase(combo); return DefWindowProc(combo, message, wParam, lParam);
    case WM_SHOWWINDOW:
      if (wParam) takeOwnHeight(combo);
      return 0;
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
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      if (HWND edit = editOf(combo)) {
        // The field holds the focus of the edit kinds and reports it.
        if (message == WM_SETFOCUS) {
          SetFocus(edit);
          if (IsWindow(edit)) SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        }
        return 0;
      }
      ComboState& s = combos().get(combo);
      s.focused = message == WM_SETFOCUS;
      if (!s.focused && s.dropped) closeUp(combo, true);
      InvalidateRect(combo, nullptr, FALSE);
      notify(combo, message == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
      return 0;
    }
    case WM_ENABLE: InvalidateRect(combo, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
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
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM: return forwardOwnerDraw(combo, message, lParam);
    case WM_COMMAND: return childCommand(combo, HWND(LOWORD(lParam)), HIWORD(lParam));
    case WM_SIZE: resized(combo); return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (HWND edit = editOf(combo)) {
        if (message != WM_SETTEXT) return SendMessage(edit, message, wParam, lParam);
        combos().get(combo).settingField = true;
        LRESULT result = SendMessage(edit, message, wParam, lParam);
        if (ComboState* s = combos().find(combo)) s->settingField = false;
        return result;
      }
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

bool comboDropped(HWND combo) {
  ComboState* s = combos().find(combo);
  return s && s->dropped;
}

// Focus moving between the field and the combo box's own windows is no
// change for the parent.
void comboFieldFocus(HWND combo, bool gained, HWND other) {
  ComboState* s = combos().find(combo);
  if (!s || s->focused == gained) return;
  if (!gained && other && (other == combo || other == s->list || other == s->edit)) return;
  s->focused = gained;
  if (!gained && s->dropped) closeUp(combo, true);
  if (IsWindow(combo)) notify(combo, gained ? CBN_SETFOCUS : CBN_KILLFOCUS);
}

WNDPROC comboBoxClassProc() { return comboProc; }

}  // namespace platform::user
