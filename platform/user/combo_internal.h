// Between the combo box and the edit field of its simple and drop-down kinds.
#pragma once

#include "user/user_internal.h"

namespace platform::user {

// The field of a combo box with CBS_SIMPLE or CBS_DROPDOWN: an edit child
// whose keys for the list and whose focus changes go to the combo box.
HWND createComboEdit(HWND combo, LONG comboStyle);

// Told by the field when it gains or loses the focus; `other` is the window
// the focus comes from or goes to.
void comboFieldFocus(HWND combo, bool gained, HWND other);
bool comboDropped(HWND combo);

}  // namespace platform::user
