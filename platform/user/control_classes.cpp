// The system classes: the dialog class and the standard controls, global
// classes of no module, registered when the platform loads.
#include <platform/gdi.h>

#include "user/dialog_internal.h"

namespace platform::user {

WNDPROC buttonClassProc();
WNDPROC staticClassProc();
WNDPROC editClassProc();
WNDPROC listBoxClassProc();
WNDPROC comboBoxClassProc();

namespace {

struct SystemClass {
  const char* name;
  WNDPROC (*procedure)();
  UINT style;
  int extra;
  LPCSTR cursor;
};

WNDPROC dialogProcedure() { return dialogClassProc; }

const SystemClass kClasses[] = {
    {kDialogClass, dialogProcedure, CS_GLOBALCLASS | CS_SAVEBITS, DLGWINDOWEXTRA, IDC_ARROW},
    {"button", buttonClassProc, CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC, 0, IDC_ARROW},
    {"static", staticClassProc, CS_GLOBALCLASS | CS_PARENTDC, 0, IDC_ARROW},
    {"edit", editClassProc, CS_GLOBALCLASS | CS_DBLCLKS, 0, IDC_IBEAM},
    {"listbox", listBoxClassProc, CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC, 0, IDC_ARROW},
    {"combobox", comboBoxClassProc, CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC, 0, IDC_ARROW},
    {"scrollbar", scrollBarClassProc, CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC, 0, IDC_ARROW},
};

struct Registration {
  Registration() {
    for (const SystemClass& entry : kClasses) {
      WNDCLASS wc{};
      wc.style = entry.style;
      wc.lpfnWndProc = entry.procedure();
      wc.cbWndExtra = entry.extra;
      wc.hCursor = LoadCursor(0, entry.cursor);
      wc.lpszClassName = entry.name;
      RegisterClass(&wc);
    }
  }
} gRegistration;

}  // namespace
}  // namespace platform::user
