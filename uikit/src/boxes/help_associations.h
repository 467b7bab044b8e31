// The library's table that binds a help file and a font to a top-level
// window, shared by every program that uses the library.
#pragma once

#include <string>

#include <platform/types.h>

namespace uikit {

inline constexpr int MAX_HELP_TABLE_ENTRIES = 64;

struct HelpAssociation {
  HWND window = 0;  // 0: free
  char helpFile[128] = "";
  HANDLE font = 0;  // 0: the system font
};

// Stores the help file (when given) and the font (when not 0) of a window;
// a full table ends the program.
void associate(HWND window, LPCSTR helpFile, HANDLE font);

// Sets the font of a window's entry, 0 giving boxes their own font back;
// returns the font it had (0 for none).
HANDLE swapFont(HWND window, HANDLE font);

// The entry of the outermost window of the owner chain, or null.
const HelpAssociation* associationFor(HWND owner);

}  // namespace uikit
