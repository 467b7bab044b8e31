// The shell's file drops: a window that accepts files gets WM_DROPFILES when
// files are dropped on it from the desktop's file manager (the interactive
// display) or by PlatformDropFiles (tests and hosts). Each dropped host path
// becomes the DOS name that reaches it (PlatformHostToDosName); a drop with
// a path that cannot be reached that way is refused whole.
#pragma once

#include <platform/user.h>

typedef HANDLE HDROP;

// The extended style that DragAcceptFiles sets.
#define WS_EX_ACCEPTFILES 0x00000010L

// WM_DROPFILES: wParam the drop handle, which the receiver releases with
// DragFinish.
PLATFORM_API void DragAcceptFiles(HWND window, BOOL accept);
// With index 0xFFFF the number of names; otherwise the length of name
// `index` (code page 1252, without the terminator; 0 when there is none),
// copying at most size - 1 characters and a terminator when a buffer of
// `size` > 0 bytes is given.
#define DRAGQUERY_COUNT 0xFFFF
PLATFORM_API UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
// Where the drop happened, in the receiving window's client coordinates;
// TRUE when inside its client area.
PLATFORM_API BOOL DragQueryPoint(HDROP drop, POINT* point);
PLATFORM_API void DragFinish(HDROP drop);

// Drops host paths on the window at a point of `window`'s client area: the
// deepest window there that accepts files, or the nearest of its parents
// that does, is posted WM_DROPFILES. Returns 0 when posted; otherwise
// nothing is posted and the result says why: DOSERR_INVALID_FUNCTION no
// window there accepts files (or no paths were given),
// DOSERR_NOT_ENOUGH_MEMORY, or the error of PlatformHostToDosName for the
// path whose index goes to *refused (when not null).
PLATFORM_API WORD PlatformDropFiles(HWND window, int x, int y, const LPCSTR* hostPaths, UINT count, UINT* refused);

// ---- the help engine --------------------------------------------------------
#include <platform/help.h>
