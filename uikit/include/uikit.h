// UIKIT: the controls and dialogs shared by the suite's programs.
#pragma once

#include <filekit.h>
#include <platform/user.h>

#ifdef __cplusplus
#define UIKIT_API extern "C" __attribute__((visibility("default")))
#else
#define UIKIT_API __attribute__((visibility("default")))
#endif

// ---- message formatter -------------------------------------------------
// The format is the first variable argument: a 16-bit string number of
// `module`, or a text pointer when style bit 0x10000000 is set. The output
// holds up to 1,024 bytes. See the conversions in the formatter's notes:
// c d i u x X (16-bit), ld li lu lx lX (32-bit), s Fs (text), Rs (string
// number), Us/Ls (text upper/lower-cased), p (pointer), and "!n" before a
// specification to take the n-th argument.
UIKIT_API int _QWSPRINTF(HINSTANCE module, DWORD style, LPSTR output, ...);
// The same with a packed list: the format (2 bytes, or a pointer), then the
// arguments back to back (2 bytes, 4 bytes, pointers).
UIKIT_API int QWVSPRINTF(HINSTANCE module, DWORD style, LPSTR output, const void* formatAndArguments);

// ---- help associations ----------------------------------------------------
// Binds a help file (when given) and a font (when not 0) to a window; boxes
// owned by it or its children use them. Returns 1.
UIKIT_API int QMBASSOCIATE(HWND window, LPCSTR helpFile, HANDLE font);
UIKIT_API int QMBASSOCIATEHELP(HWND window, LPCSTR helpFile);
// The folder of a module's file, without the last backslash; 0 without a name.
UIKIT_API int GETINSTANCEDIRECTORY(HINSTANCE module, LPSTR buffer, int size);
