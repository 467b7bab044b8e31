// What the standard controls share: notifications to the parent, the
// parent's colours, fonts and a per-control state table.
#pragma once

#include <strings.h>

#include <algorithm>
#include <map>
#include <vector>

#include "user/dialog_internal.h"
#include "user/look.h"
#include "user/user_internal.h"

namespace platform::user {

// WM_COMMAND to the parent: id in wParam, MAKELONG(control, code) in lParam.
inline void notifyParent(HWND control, int code) {
  HWND parent = GetParent(control);
  if (parent) SendMessage(parent, WM_COMMAND, WPARAM(GetDlgCtrlID(control)), MAKELPARAM(control, WORD(code)));
}

// The parent chooses colours through WM_CTLCOLOR; without an answer the
// window colours apply.
inline HBRUSH controlColors(HWND control, HDC dc, int type) {
  HWND parent = GetParent(control);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  LRESULT brush = parent ? SendMessage(parent, WM_CTLCOLOR, dc, MAKELPARAM(control, type)) : 0;
  return brush ? HBRUSH(brush) : sysBrush(COLOR_WINDOW);
}

inline LONG controlStyle(HWND control) { return GetWindowLong(control, GWL_STYLE); }

// The list a combo box drops is a pop-up of its own that works for the
// combo box: its notifications and owner-draw messages go there. The combo
// box passes this as the list's creation parameter.
struct ComboListLink {
  static constexpr DWORD kTag = 0x434C4E4B;
  DWORD tag = kTag;
  HWND combo = 0;
};

// LB_DIR: adds the names a DOS pattern finds (and the drives) to a list;
// the index of the last one added, LB_ERR for a bad path, LB_ERRSPACE.
LRESULT listDirectory(HWND list, WORD flags, LPCSTR pattern);

// Tab stops are given in dialog units: of the dialog that holds the control,
// else of the system font.
inline int dialogUnitsToPixelsX(HWND control, int units) {
  HWND parent = GetParent(control);
  if (parent && isDialog(parent)) {
    RECT r{units, 0, 0, 0};
    MapDialogRect(parent, &r);
    return r.left;
  }
  return units * LOWORD(GetDialogBaseUnits()) / 4;
}

// Control state lives beside the window record and goes with WM_NCDESTROY;
// after any call that may run other code, look it up again.
template <typename State>
class ControlTable {
 public:
  State* find(HWND window) {
    auto it = states_.find(window);
    return it == states_.end() || !IsWindow(window) ? nullptr : &it->second;
  }
  State& get(HWND window) { return states_[window]; }
  void erase(HWND window) { states_.erase(window); }

 private:
  std::map<HWND, State> states_;
};

}  // namespace platform::user
