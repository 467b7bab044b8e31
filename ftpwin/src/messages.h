// The message routine of start-up and shut-down: a box with the program's
// caption, the text formatted from one of FTPWIN's strings (or given ready),
// an icon, and optionally a beep first.
#pragma once

#include <platform/types.h>

namespace ftpwin {

// MB_ICONHAND for errors, MB_ICONEXCLAMATION for warnings; MB_SYSTEMMODAL
// for boxes that must be answered first. With kBeepFirst the standard beep
// sounds before the box.
inline constexpr DWORD kBeepFirst = 0x10000;

// The text of string `id` formatted with printf-style arguments (16-bit
// values as int, 32-bit ones as DWORD, texts as pointers), at most
// PLATFORM_FORMAT_LIMIT bytes. An id without a text shows a general text
// with the id, never an empty or unformatted box.
void showMessage(DWORD style, UINT id, ...);
// The message a socket library's error code names (its id is derived from
// the code), about the library `name`; a code no text was written for gets
// the general socket-error text with the code.
void showCodeMessage(DWORD style, UINT id, long code, LPCSTR name);
// A text that is already finished; it is never read as a format.
void showText(DWORD style, LPCSTR text);

// The text of string `id` as it is, under the caption of string `caption`.
void showPlainMessage(DWORD style, UINT caption, UINT id);

// Whether FTPWIN has a text for the string id.
bool hasString(UINT id);

}  // namespace ftpwin
