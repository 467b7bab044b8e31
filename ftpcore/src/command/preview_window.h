// The preview window: a text file, or a given text, shown read-only in a
// resizable dialog that remembers where it was.
#pragma once

#include <string>

#include <ftpcore.h>

namespace ftpcore::command {

inline constexpr size_t kPreviewBlock = 32767;

// The text as the window shows it: control bytes as dots (tab and line
// feed kept, only the low seven bits tested with `sevenBit`), a carriage
// return before every bare line feed, all within the block.
std::string cleanPreviewText(const std::string& raw, bool sevenBit);

// A string-table text; empty when missing.
std::string tableTextOf(unsigned id);
// The window's place and size into the PREVIEW-WINDOW settings, kept on the screen.
void rememberPlace(HWND dialog, FTPSETTINGS& settings);

}  // namespace ftpcore::command
