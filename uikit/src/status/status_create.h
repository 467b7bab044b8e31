// What STATUSWINDOWCREATE hands to the dialog's initialisation.
#pragma once

#include <uikit.h>

namespace uikit {

struct StatusCreate {
  HWND owner;
  WORD kind;
  int x;
  int y;
  STATUSCANCELPROC cancel;
  WORD argument;
};

}  // namespace uikit
