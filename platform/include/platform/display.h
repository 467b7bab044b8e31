// The display behind the windowing platform and its test interface. The
// headless display is the default: windows live in memory and can be written
// to PNG. Tests and hosts without a screen drive windows through these calls.
#pragma once

#include <platform/user.h>

// ---- metrics -------------------------------------------------------------
typedef struct PLATFORMDISPLAYMETRICS {
  int width;  // screen size in pixels
  int height;
  int bitsPerPixel;  // what GetDeviceCaps reports; surfaces are always 32-bit
  int logPixels;     // LOGPIXELSX/Y
  int dialogBaseX;   // 0: from the dialog font's measured average width
  int dialogBaseY;   // 0: from the dialog font's height
} PLATFORMDISPLAYMETRICS;

// Defaults: 800 x 600, 8 bits per pixel, 96 pixels per inch, base units from
// the font; platform.ini [Display] Width, Height, BitsPerPixel may change them.
PLATFORM_API void PlatformGetDisplayMetrics(PLATFORMDISPLAYMETRICS* metrics);
PLATFORM_API void PlatformSetDisplayMetrics(const PLATFORMDISPLAYMETRICS* metrics);
// "headless" or, when ONDREL_DISPLAY asks for one that is available, its name.
PLATFORM_API LPCSTR PlatformDisplayName(void);

// Holds the host's screen saver off while something a person waits for runs
// (a transfer): TRUE adds a hold, FALSE ends one; the saver is allowed again
// when no hold is left. Returns the holds left.
PLATFORM_API int PlatformHoldScreenSaver(BOOL hold);

// ---- screenshots ---------------------------------------------------------
// Paints what is pending, then writes the window (0: the whole screen) as an
// RGB PNG. Returns FALSE when the file cannot be written.
PLATFORM_API BOOL PlatformSaveScreenshot(HWND window, LPCSTR hostPath);
// The colour of one pixel of a window's whole area (0: of the screen), after
// pending painting; -1 outside.
PLATFORM_API LONG PlatformWindowPixel(HWND window, int x, int y);

// ---- the dialog responder ------------------------------------------------
// Called once for every modal dialog or message box as it starts waiting for
// input, on the queue's thread, from inside the dialog's own loop. The
// responder may click, type or end the dialog; what it leaves undone waits for
// real input. Returns the previous responder.
typedef void (*PLATFORMDIALOGRESPONDER)(HWND dialog, void* context);
PLATFORM_API PLATFORMDIALOGRESPONDER PlatformSetDialogResponder(PLATFORMDIALOGRESPONDER responder, void* context);
// Pop-up menus tracked without a screen ask this one for the command to
// choose (0: none).
typedef UINT (*PLATFORMMENURESPONDER)(HMENU menu, HWND owner, void* context);
PLATFORM_API PLATFORMMENURESPONDER PlatformSetMenuResponder(PLATFORMMENURESPONDER responder, void* context);

// ---- finding windows -----------------------------------------------------
// Searches the whole tree below `root` (0: every top-level window) in z-order;
// null criteria match anything, id -1 matches any id. Text compares exactly,
// ignoring '&' mnemonics markers.
PLATFORM_API HWND PlatformFindWindow(HWND root, LPCSTR className, int id, LPCSTR text);
// The modal dialog whose loop runs innermost, or 0.
PLATFORM_API HWND PlatformActiveModalDialog(void);

// ---- input ---------------------------------------------------------------
// Input goes through the queue as the real thing would: it is posted and
// takes effect when a loop takes it. PlatformPumpMessages runs such a loop
// until nothing is left (at most `limit` messages; 0: 10,000).
PLATFORM_API int PlatformPumpMessages(int limit);
// A left click in the middle of a window (or at a client point).
PLATFORM_API void PlatformClick(HWND window);
PLATFORM_API void PlatformClickAt(HWND window, int x, int y, UINT keys);
PLATFORM_API void PlatformDoubleClickAt(HWND window, int x, int y);
PLATFORM_API void PlatformMouseDown(HWND window, int x, int y, UINT keys);
PLATFORM_API void PlatformMouseUp(HWND window, int x, int y, UINT keys);
PLATFORM_API void PlatformMouseMove(HWND window, int x, int y, UINT keys);
// A key pressed and released on the focus window; shift and control may be
// held around it (MK_SHIFT / MK_CONTROL in `modifiers`, and 0x10 for Alt).
PLATFORM_API void PlatformPressKey(UINT virtualKey, UINT modifiers);
// A key held down: `repeats` further key-downs marked as repeats, then up.
PLATFORM_API void PlatformHoldKey(UINT virtualKey, int repeats);
// Types text (code page 1252) into the focus window, key by key.
PLATFORM_API void PlatformTypeText(LPCSTR text);
// Text as the host's keyboard gives it (UTF-8, any layout): a WM_CHAR for
// each character code page 1252 holds, the others left out.
PLATFORM_API void PlatformTypeHostText(LPCSTR utf8);
// The mouse wheel turned over a client point (notches > 0: away from the
// person, scrolling up): the window there, or the nearest parent with a
// vertical scroll bar, scrolls three lines per notch.
PLATFORM_API void PlatformTurnWheel(HWND window, int x, int y, int notches);
// Chooses a menu command of a window's menu bar as a person would.
PLATFORM_API BOOL PlatformChooseMenuItem(HWND window, UINT commandId);
// Where a person finds an item on the screen: a title of the window's menu
// bar, or an item of a pop-up that is open now (from inside the menu loop:
// the menu responder or WM_ENTERIDLE). FALSE when it is not shown.
PLATFORM_API BOOL PlatformMenuItemRect(HWND window, HMENU menu, int position, RECT* screen);

// ---- reading state -------------------------------------------------------
// Text as a person sees it: window text, or a list box's item.
PLATFORM_API int PlatformWindowText(HWND window, LPSTR buffer, int capacity);
// How many times MessageBeep was called since the process started.
PLATFORM_API int PlatformBeepCount(void);

// ---- for hosts without a screen ------------------------------------------
// What a dialog says, for a log or a terminal: the caption, then the text of
// each label, then the buttons as "[OK] [Cancel]", one per line. Returns the
// length written (always NUL-terminated when capacity > 0).
PLATFORM_API int PlatformDescribeDialog(HWND dialog, LPSTR buffer, int capacity);
// A responder that answers every dialog with its default button, as Enter
// would (hosts that only log boxes install it).
PLATFORM_API void PlatformAnswerWithDefault(HWND dialog, void* context);
