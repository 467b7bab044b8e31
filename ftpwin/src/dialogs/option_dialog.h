// The shared option form: one dialog procedure for every option page,
// binding each keyword of the page to its control over the settings record.
#pragma once

#include <ftpcore.h>

#include "dialogs/option_pages.h"

namespace ftpwin::dialogs {

struct OptionRequest {
  FTPSETTINGS* settings = nullptr;
  FTPHANDLE handle = 0;  // OK records the program-wide settings through it
  OptionPage page = kPageDisplay;
  bool systemFontInLists = false;
  bool systemFontInDialogs = false;
  bool loggedIn = false;
  bool preserveNames = false;  // the engine's value 20 for the session
};

// Runs the page over the record: 1 after OK stored every field, 0 after
// Cancel, which stores nothing.
int runOptionDialog(HWND owner, OptionRequest& request);

}  // namespace ftpwin::dialogs
