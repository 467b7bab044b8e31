// The dot that marks the chosen one of a menu's radio items (the view, the
// sort orders, the transfer method and disposition), where other checked
// items show a tick.
#pragma once

#include <platform/user.h>

namespace ftpwin {

// Gives every radio item of the window's menu the dot as its check mark.
// The bitmap is the program's for its whole run.
void setRadioMarks(HMENU menu);

}  // namespace ftpwin
