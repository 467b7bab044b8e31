// The message core of the windowing platform: the queue, window classes and
// windows, window words, timers and the idle wait.
#pragma once

#include <platform/types.h>

typedef struct POINT {
  int x;
  int y;
} POINT;

typedef struct RECT {
  int left;
  int top;
  int right;
  int bottom;
} RECT;

typedef struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG;

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, UINT, DWORD);

// ---- messages ------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_WININICHANGE 0x001A
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_USER 0x0400

// ---- classes and windows -------------------------------------------------
typedef struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HANDLE hIcon;
  HANDLE hCursor;
  HANDLE hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASS;

typedef struct CREATESTRUCT {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCT;

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

#define CW_USEDEFAULT ((int)0x8000)

#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

#define GCW_HBRBACKGROUND (-10)
#define GCW_HCURSOR (-12)
#define GCW_HICON (-14)
#define GCW_HMODULE (-16)
#define GCW_CBWNDEXTRA (-18)
#define GCW_CBCLSEXTRA (-20)
#define GCL_WNDPROC (-24)
#define GCW_STYLE (-26)

PLATFORM_API BOOL RegisterClass(const WNDCLASS* windowClass);
PLATFORM_API BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
PLATFORM_API BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* windowClass);
PLATFORM_API int GetClassName(HWND window, LPSTR buffer, int capacity);
PLATFORM_API WORD GetClassWord(HWND window, int offset);
PLATFORM_API WORD SetClassWord(HWND window, int offset, WORD value);
PLATFORM_API LONG GetClassLong(HWND window, int offset);
PLATFORM_API LONG SetClassLong(HWND window, int offset, LONG value);

PLATFORM_API HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                                 int x, int y, int width, int height, HWND parent, HMENU menu,
                                 HINSTANCE instance, void* createParams);
PLATFORM_API HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                               int width, int height, HWND parent, HMENU menu,
                               HINSTANCE instance, void* createParams);
PLATFORM_API BOOL DestroyWindow(HWND window);
PLATFORM_API BOOL IsWindow(HWND window);
PLATFORM_API HWND GetParent(HWND window);
PLATFORM_API HWND SetParent(HWND child, HWND newParent);
PLATFORM_API BOOL IsChild(HWND parent, HWND window);

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
PLATFORM_API HWND GetWindow(HWND window, UINT relation);
PLATFORM_API int GetDlgCtrlID(HWND window);
PLATFORM_API HWND GetDlgItem(HWND dialog, int id);

PLATFORM_API WORD GetWindowWord(HWND window, int offset);
PLATFORM_API WORD SetWindowWord(HWND window, int offset, WORD value);
PLATFORM_API LONG GetWindowLong(HWND window, int offset);
PLATFORM_API LONG SetWindowLong(HWND window, int offset, LONG value);
// Window procedures are native pointers; these replace GWL_WNDPROC access.
PLATFORM_API WNDPROC GetWindowProc(HWND window);
PLATFORM_API WNDPROC SetWindowProc(HWND window, WNDPROC procedure);
PLATFORM_API LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                                    LPARAM lParam);
PLATFORM_API LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

PLATFORM_API BOOL SetWindowText(HWND window, LPCSTR text);
PLATFORM_API int GetWindowText(HWND window, LPSTR buffer, int capacity);
PLATFORM_API int GetWindowTextLength(HWND window);

// ---- the message queue ---------------------------------------------------
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

PLATFORM_API BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PLATFORM_API LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
PLATFORM_API BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last);
PLATFORM_API BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT flags);
PLATFORM_API BOOL TranslateMessage(const MSG* msg);
PLATFORM_API LRESULT DispatchMessage(const MSG* msg);
PLATFORM_API void PostQuitMessage(int exitCode);
PLATFORM_API BOOL WaitMessage(void);
PLATFORM_API DWORD GetMessageTime(void);
PLATFORM_API BOOL InSendMessage(void);

// ---- timers --------------------------------------------------------------
PLATFORM_API UINT SetTimer(HWND window, UINT id, UINT elapse, TIMERPROC procedure);
PLATFORM_API BOOL KillTimer(HWND window, UINT id);

// ---- the idle wait -------------------------------------------------------
// Blocks until a message is posted, a timer falls due, a watched descriptor
// is ready, or timeoutMs passes (INFINITE: no limit). Returns at once when
// something is already pending.
PLATFORM_API void PlatformIdleWait(DWORD timeoutMs);

#define PLATFORM_WATCH_READ 0x1
#define PLATFORM_WATCH_WRITE 0x2

// Adds a descriptor to the next idle wait only: a caller whose read or write
// would block registers it and retries after the wait returns.
PLATFORM_API void PlatformWatchOnce(int fd, UINT events);

// A descriptor watched until removed: whenever it is ready in a pump or an
// idle wait, the callback runs on the queue's thread with the ready events.
typedef void (*PLATFORMWATCHPROC)(int fd, UINT readyEvents, void* context);
PLATFORM_API UINT PlatformAddWatch(int fd, UINT events, PLATFORMWATCHPROC callback,
                                   void* context);
PLATFORM_API BOOL PlatformChangeWatch(UINT watchId, UINT events);
PLATFORM_API BOOL PlatformRemoveWatch(UINT watchId);
