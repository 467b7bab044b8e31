// The main window's class "ftpwinmainwindow": a dialog class whose
// procedure sees the dialog's messages first and answers the session's end.
#pragma once

#include <platform/user.h>

namespace ftpwin {

bool registerMainWindowClass(HINSTANCE instance);
void unregisterMainWindowClass(HINSTANCE instance);

}  // namespace ftpwin
