// The "button" class: push and default push buttons, check boxes (two and
// three states), radio buttons, group boxes and owner-drawn buttons.
#include "user/control_support.h"
#include "user/dialog_internal.h"

namespace platform::user {
namespace {

struct ButtonState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  bool tracking = false;
  HFONT font = 0;
};

ControlTable<ButtonState>& buttons() {
  static ControlTable<ButtonState> table;
  return table;
}

UINT kindOf(HWND button) { return UINT(controlStyle(button) & 0x0F); }

bool isPush(UINT kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_USERBUTTON; }
bool isCheck(UINT kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}
bool isRadio(UINT kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

void drawText(HWND button, HDC dc, RECT box, UINT format, bool enabled) {
  char text[256];
  GetWindowText(button, text, sizeof text);
  SetBkMode(dc, TRANSPARENT);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawText(dc, text, -1, &box, format);
}

RECT textBounds(HWND button, HDC dc, RECT box, UINT format) {
  char text[256];
  GetWindowText(button, text, sizeof text);
  RECT measured = box;
  DrawText(dc, text, -1, &measured, (format & ~UINT(DT_VCENTER | DT_CENTER)) | DT_CALCRECT);
  int width = measured.right - measured.left, height = measured.bottom - measured.top;
  int left = (format & DT_CENTER) ? box.left + (box.right - box.left - width) / 2 : box.left;
  int top = box.top + (box.bottom - box.top - height) / 2;
  return {left - 1, top, left + width + 1, top + height};
}

void paintPush(HWND button, HDC dc, const RECT& r, const ButtonState& s, bool enabled) {
  bool isDefault = kindOf(button) == BS_DEFPUSHBUTTON;
  RECT face = r;
  if (isDefault) {
    frameColor(dc, face, COLOR_WINDOWFRAME);
    InflateRect(&face, -1, -1);
  }
  drawButtonFace(dc, face, s.pushed, true);
  // The corners stay in the parent's colour, rounding the button off.
  for (POINT p :
       {POINT{r.left, r.top}, POINT{r.right - 1, r.top}, POINT{r.left, r.bottom - 1}, POINT{r.right - 1, r.bottom - 1}})
    SetPixel(dc, p.x, p.y, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  RECT text = face;
  if (s.pushed) OffsetRect(&text, 1, 1);
  drawText(button, dc, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled);
  if (s.focused) {
    RECT focus = textBounds(button, dc, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    DrawFocusRect(dc, &focus);
  }
}

void paintMark(HDC dc, RECT box, UINT kind, UINT check, bool pushed) {
  HBRUSH fill = sysBrush(pushed ? COLOR_BTNFACE : COLOR_WINDOW);
  if (isRadio(kind)) {
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
    if (check) {
      SelectObject(dc, GetStockObject(BLACK_BRUSH));
      Ellipse(dc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    return;
  }
  FillRect(dc, &box, fill);
  frameColor(dc, box, COLOR_WINDOWFRAME);
  if (check == BST_CHECKED) {
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveTo(dc, box.left + 1, box.top + 1);
    LineTo(dc, box.right - 1, box.bottom - 1);
    MoveTo(dc, box.right - 2, box.top + 1);
    LineTo(dc, box.left, box.bottom - 1);
    SelectObject(dc, oldPen);
  } else if (check == BST_INDETERMINATE) {
    RECT inner{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
    fillColor(dc, inner, COLOR_BTNSHADOW);
  }
}

void paintCheckOrRadio(HWND button, HDC dc, const RECT& r, const ButtonState& s, bool enabled, HBRUSH background) {
  FillRect(dc, &r, background);
  constexpr int kBox = 13;
  bool leftText = controlStyle(button) & BS_LEFTTEXT;
  int top = r.top + (r.bottom - r.top - kBox) / 2;
  RECT box = leftText ? RECT{r.right - kBox, top, r.right, top + kBox} : RECT{r.left, top, r.left + kBox, top + kBox};
  paintMark(dc, box, kindOf(button), s.check, s.pushed);
  RECT text = leftText ? RECT{r.left, r.top, box.left - 4, r.bottom} : RECT{box.right + 4, r.top, r.right, r.bottom};
  drawText(button, dc, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled);
  if (s.focused) {
    RECT focus = textBounds(button, dc, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    DrawFocusRect(dc, &focus);
  }
}

void paintGroup(HWND button, HDC dc, const RECT& r, bool enabled, HBRUSH background) {
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  RECT frame{r.left, r.top + tm.tmHeight / 2, r.right, r.bottom};
  frameColor(dc, frame, COLOR_WINDOWFRAME);
  char text[256];
  GetWindowText(button, text, sizeof text);
  if (!text[0]) return;
  RECT label{r.left + 8, r.top, r.right - 8, r.top + tm.tmHeight};
  RECT measured = label;
  DrawText(dc, text, -1, &measured, DT_SINGLELINE | DT_CALCRECT);
  measured.right = std::min(measured.right + 2, label.right);
  measured.left -= 2;
  FillRect(dc, &measured, background);
  drawText(button, dc, label, DT_LEFT | DT_SINGLELINE, enabled);
}

void paintOwnerDrawn(HWND button, HDC dc, const RECT& r, const ButtonState& s, UINT action) {
  DRAWITEMSTRUCT item{ODT_BUTTON, UINT(GetDlgCtrlID(button)), 0, action, 0, button, dc, r, 0};
  if (s.pushed) item.itemState |= ODS_SELECTED;
  if (s.focused) item.itemState |= ODS_FOCUS;
  if (!IsWindowEnabled(button)) item.itemState |= ODS_DISABLED;
  SendMessage(GetParent(button), WM_DRAWITEM, WPARAM(GetDlgCtrlID(button)), reinterpret_cast<LPARAM>(&item));
}

void paint(HWND button, HDC dc) {
  ButtonState s = buttons().get(button);
  RECT r;
  GetClientRect(button, &r);
  HGDIOBJ oldFont = SelectObject(dc, controlFontOrDefault(s.font));
  HBRUSH background = controlColors(button, dc, CTLCOLOR_BTN);
  bool enabled = IsWindowEnabled(button);
  UINT kind = kindOf(button);
  if (kind == BS_OWNERDRAW) paintOwnerDrawn(button, dc, r, s, ODA_DRAWENTIRE);
  else if (kind == BS_GROUPBOX) paintGroup(button, dc, r, enabled, background);
  else if (isCheck(kind) || isRadio(kind)) paintCheckOrRadio(button, dc, r, s, enabled, background);
  else paintPush(button, dc, r, s, enabled);
  SelectObject(dc, oldFont);
}

void redraw(HWND button) { InvalidateRect(button, nullptr, FALSE); }

// The auto radio buttons of one group: from the WS_GROUP control before
// this one up to the next WS_GROUP.
void uncheckGroupSiblings(HWND button) {
  HWND parent = GetParent(button);
  std::vector<HWND> group;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetWindowLong(c, GWL_STYLE) & WS_GROUP) {
      if (std::find(group.begin(), group.end(), button) != group.end()) break;
      group.clear();
    }
    group.push_back(c);
  }
  for (HWND c : group) {
    char name[16];
    GetClassName(c, name, sizeof name);
    if (c != button && strcasecmp(name, "button") == 0 && (GetWindowLong(c, GWL_STYLE) & 0x0F) == BS_AUTORADIOBUTTON)
      SendMessage(c, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void clicked(HWND button) {
  UINT kind = kindOf(button);
  ButtonState* s = buttons().find(button);
  if (!s) return;
  if (kind == BS_AUTOCHECKBOX) SendMessage(button, BM_SETCHECK, s->check ? BST_UNCHECKED : BST_CHECKED, 0);
  else if (kind == BS_AUTO3STATE) SendMessage(button, BM_SETCHECK, (s->check + 1) % 3, 0);
  else if (kind == BS_AUTORADIOBUTTON) {
    SendMessage(button, BM_SETCHECK, BST_CHECKED, 0);
    uncheckGroupSiblings(button);
  }
  if (IsWindow(button)) notifyParent(button, BN_CLICKED);
}

void setPushed(HWND button, bool pushed) {
  ButtonState* s = buttons().find(button);
  if (!s || s->pushed == pushed) return;
  s->pushed = pushed;
  redraw(button);
}

LRESULT dialogCode(HWND button) {
  UINT kind = kindOf(button);
  if (kind == BS_GROUPBOX) return DLGC_STATIC;
  if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (isPush(kind) || kind == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (isRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  return DLGC_BUTTON;
}

bool inside(HWND button, LPARAM lParam) {
  RECT r;
  GetClientRect(button, &r);
  POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
  return PtInRect(&r, p);
}

LRESULT mouse(HWND button, UINT message, LPARAM lParam) {
  if (kindOf(button) == BS_GROUPBOX) return 0;
  ButtonState* s = buttons().find(button);
  if (!s) return 0;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      s->tracking = true;
      SetCapture(button);
      if (GetFocus() != button) SetFocus(button);
      setPushed(button, true);
      return 0;
    case WM_MOUSEMOVE:
      if (s->tracking) setPushed(button, inside(button, lParam));
      return 0;
    case WM_LBUTTONUP: {
      if (!s->tracking) return 0;
      s->tracking = false;
      ReleaseCapture();
      bool hit = inside(button, lParam);
      setPushed(button, false);
      if (hit) clicked(button);
      return 0;
    }
    default: return 0;
  }
}

LRESULT CALLBACK buttonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: buttons().get(button) = ButtonState{}; return 0;
    case WM_NCDESTROY: buttons().erase(button); return DefWindowProc(button, message, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(button, &ps);
      paint(button, dc);
      EndPaint(button, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      buttons().get(button).font = HFONT(wParam);
      if (lParam) redraw(button);
      return 0;
    case WM_GETFONT: return buttons().get(button).font;
    case WM_GETDLGCODE: return dialogCode(button);
    case WM_NCHITTEST: return kindOf(button) == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case WM_SETTEXT:
    case WM_ENABLE: {
      LRESULT result = DefWindowProc(button, message, wParam, lParam);
      redraw(button);
      return result;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      ButtonState& s = buttons().get(button);
      s.focused = message == WM_SETFOCUS;
      if (!s.focused && s.pushed) {
        s.pushed = false;
        s.tracking = false;
        if (GetCapture() == button) ReleaseCapture();
      }
      if (kindOf(button) == BS_OWNERDRAW) {
        HDC dc = GetDC(button);
        RECT r;
        GetClientRect(button, &r);
        paintOwnerDrawn(button, dc, r, s, ODA_FOCUS);
        ReleaseDC(button, dc);
      } else {
        redraw(button);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE: return mouse(button, message, lParam);
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) setPushed(button, true);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && buttons().get(button).pushed) {
        setPushed(button, false);
        clicked(button);
      }
      return 0;
    case BM_GETCHECK: return buttons().get(button).check;
    case BM_SETCHECK: {
      UINT kind = kindOf(button);
      if (!isCheck(kind) && !isRadio(kind)) return 0;
      UINT wanted = wParam > BST_INDETERMINATE ? BST_CHECKED : UINT(wParam);
      if (wanted == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE) wanted = BST_CHECKED;
      ButtonState& s = buttons().get(button);
      if (s.check != wanted) {
        s.check = wanted;
        redraw(button);
      }
      return 0;
    }
    case BM_GETSTATE: {
      const ButtonState& s = buttons().get(button);
      return LRESULT(s.check | (s.pushed ? 4 : 0) | (s.focused ? 8 : 0));
    }
    case BM_SETSTATE: setPushed(button, wParam != 0); return 0;
    case BM_SETSTYLE:
      SetWindowLong(button, GWL_STYLE, (controlStyle(button) & ~0x0FL) | LONG(wParam & 0x0F));
      if (lParam) redraw(button);
      return 0;
    default: return DefWindowProc(button, message, wParam, lParam);
  }
}

}  // namespace

void buttonChosenByKeyboard(HWND button) {
  UINT kind = kindOf(button);
  if (isRadio(kind) || isCheck(kind) || isPush(kind) || kind == BS_OWNERDRAW) clicked(button);
}

WNDPROC buttonClassProc() { return buttonProc; }

}  // namespace platform::user
