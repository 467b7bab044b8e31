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
// holds up to 1,024 bytes. Conversions:
// c d i u x X (16-bit), ld li lu lx lX (32-bit), s Fs (text), Rs (string
// number), Us/Ls (text upper/lower-cased), p (pointer), and "!n" before a
// conversion to take the n-th argument.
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

// ---- message and accept boxes ---------------------------------------------
// After the fixed words come the title (a 16-bit string number of `module`,
// 0 for none, or a text pointer with style bit 0x20000000), the format (as
// for _QWSPRINTF) and its arguments. The help keyword is a string number of
// `module` (0: none). Returns the number of the button chosen, -1 when the
// box cannot be shown.
UIKIT_API int _QMESSAGEBOXF(HWND owner, HINSTANCE module, DWORD style, UINT helpKeyword, ...);
// The same with an input field of at most `inputSize` characters; `input`
// holds inputSize + 1 bytes and gets the field's text unless Cancel (2) was
// chosen.
UIKIT_API int _QACCEPTBOXF(HWND owner, HINSTANCE module, DWORD style, UINT helpKeyword, LPSTR input, int inputSize,
                           ...);
// The box's dialog procedure and its message-filter hook.
UIKIT_API BOOL QMBDLG(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
UIKIT_API LRESULT QMBHOOK(int code, WPARAM wParam, LPARAM lParam);
// Moves `window` to the centre of `other` (0: the screen), kept on the screen.
UIKIT_API void QCENTERDIALOG(HWND window, HWND other);
// A box's message is the text of its static control QMB_TEXT_ID and an accept
// box's field is the edit control QMB_INPUT_ID, for hosts that answer boxes
// without a screen.
#define QMB_TEXT_ID 100
#define QMB_INPUT_ID 101

// ---- transfer status window -------------------------------------------------
// Kind: low byte 1 the full window with gauge and clock, 2 the status lines
// only; bit 0x100 keeps the dialog's font on the small fields. x with bit 15
// set centres the window over its owner.
typedef void (*STATUSCANCELPROC)(WORD argument);
UIKIT_API HWND STATUSWINDOWCREATE(HWND owner, WORD kind, int x, int y, STATUSCANCELPROC cancel, WORD argument);
UIKIT_API void STATUSWINDOWDESTROY(HWND window, int* x, int* y);
// Fields 1, 2, 5, 6, 14, 15 and 16 take a number in place of the pointer;
// 3, 4, 7 to 10 and 12 a text; 13 none to disable Cancel.
UIKIT_API void STATUSWINDOWSET(HWND window, WORD field, const void* value);
UIKIT_API LONG STATUSWINDOWGET(HWND window, WORD field);
UIKIT_API void STATUSWINDOWRESET(HWND window);
UIKIT_API void STATUSWINDOWSTARTCLOCK(HWND window);
UIKIT_API void STATUSWINDOWSTOPCLOCK(HWND window);
UIKIT_API BOOL STATUSWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
UIKIT_API LRESULT PUSHBUTTONSUBPROC(HWND button, UINT message, WPARAM wParam, LPARAM lParam);
// The gauge "uikitQthrottle".
UIKIT_API LRESULT THROTTLEWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
#define THROTTLE_SETTOTAL 2024     // lParam the total; wParam 1 repaints at once
#define THROTTLE_SETPOSITION 2025  // lParam the position; wParam 1 redraws the bar
