// Kernel services of the platform: modules, resources, memory, profile files,
// the clock and the platform home.
#pragma once

#include <platform/types.h>

// ---- modules -------------------------------------------------------------
// LoadLibrary returns a module handle of 32 or more, or an error below 32
// (2: no such module, 11: not a loadable module).
PLATFORM_API HINSTANCE LoadLibrary(LPCSTR moduleName);
PLATFORM_API void FreeLibrary(HINSTANCE module);
PLATFORM_API FARPROC GetProcAddress(HINSTANCE module, LPCSTR entryName);
PLATFORM_API HMODULE GetModuleHandle(LPCSTR moduleName);
PLATFORM_API int GetModuleFileName(HINSTANCE module, LPSTR buffer, int capacity);
PLATFORM_API int GetModuleUsage(HINSTANCE module);

#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOOPENFILEERRORBOX 0x8000
PLATFORM_API UINT SetErrorMode(UINT mode);

// ---- resources -----------------------------------------------------------
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_VERSION MAKEINTRESOURCE(16)

PLATFORM_API int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int capacity);
PLATFORM_API HRSRC FindResource(HINSTANCE module, LPCSTR name, LPCSTR type);
PLATFORM_API HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
PLATFORM_API void* LockResource(HGLOBAL resource);
PLATFORM_API BOOL FreeResource(HGLOBAL resource);
PLATFORM_API DWORD SizeofResource(HINSTANCE module, HRSRC resource);

// ---- memory --------------------------------------------------------------
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

PLATFORM_API HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
PLATFORM_API HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags);
PLATFORM_API HGLOBAL GlobalFree(HGLOBAL block);  // 0 on success
PLATFORM_API void* GlobalLock(HGLOBAL block);
PLATFORM_API BOOL GlobalUnlock(HGLOBAL block);
PLATFORM_API DWORD GlobalSize(HGLOBAL block);

PLATFORM_API HLOCAL LocalAlloc(UINT flags, UINT bytes);
PLATFORM_API HLOCAL LocalReAlloc(HLOCAL block, UINT bytes, UINT flags);
PLATFORM_API HLOCAL LocalFree(HLOCAL block);  // 0 on success
PLATFORM_API void* LocalLock(HLOCAL block);
PLATFORM_API BOOL LocalUnlock(HLOCAL block);
PLATFORM_API UINT LocalSize(HLOCAL block);

// ---- profile files -------------------------------------------------------
PLATFORM_API int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int capacity,
                                         LPCSTR fileName);
PLATFORM_API UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);
PLATFORM_API BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
PLATFORM_API int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int capacity);
PLATFORM_API UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue);
PLATFORM_API BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
// The host file a profile name stands for (a bare name: the Windows
// directory's file of that name in any case); FALSE when it maps nowhere.
PLATFORM_API BOOL PlatformProfilePath(LPCSTR fileName, LPSTR hostPath, UINT capacity);
// Adds each of `count` amounts to its key's number (absent: 0) in one
// section, in a single rewrite of the file that no other profile call can
// come between; counters that move together cost one write, not one each.
PLATFORM_API BOOL PlatformAddProfileNumbers(LPCSTR section, const LPCSTR* keys, const DWORD* amounts, int count,
                                            LPCSTR fileName);

// ---- clock and tasks -----------------------------------------------------
// One monotonic millisecond clock serves every deadline; it wraps after
// 49.7 days, so compare times by signed difference.
PLATFORM_API DWORD GetTickCount(void);
PLATFORM_API DWORD GetCurrentTime(void);

typedef struct PLATFORMTIME {
  WORD year;       // full year, e.g. 1994
  WORD month;      // 1..12
  WORD dayOfWeek;  // 0 = Sunday
  WORD day;        // 1..31
  WORD hour;
  WORD minute;
  WORD second;
  WORD milliseconds;
} PLATFORMTIME;

PLATFORM_API void PlatformGetLocalTime(PLATFORMTIME* now);

// A task is a thread of this process; each gets its own small number.
PLATFORM_API HTASK GetCurrentTask(void);

// ---- the system's version ------------------------------------------------
// Low word: the windowing system's version, major number in the low byte
// (3.10: 0x0A03); high word: the DOS version, major number in the high byte.
PLATFORM_API DWORD GetVersion(void);

// The processor and the mode: a 486 with a coprocessor in enhanced mode;
// WF_WINNT stays clear.
#define WF_PMODE 0x0001
#define WF_CPU286 0x0002
#define WF_CPU386 0x0004
#define WF_CPU486 0x0008
#define WF_STANDARD 0x0010
#define WF_ENHANCED 0x0020
#define WF_CPU086 0x0040
#define WF_CPU186 0x0080
#define WF_80x87 0x0400
#define WF_WINNT 0x4000
PLATFORM_API DWORD GetWinFlags(void);
// Free memory in bytes (the host's, bounded below 2 GB); the flags are
// ignored.
PLATFORM_API DWORD GetFreeSpace(UINT flags);

// ---- temporary files -----------------------------------------------------
// The temporary folder is the DOS path of [Environment] TEMP in platform.ini,
// else the folder "temp" of the platform home by its DOS name; it is made
// when missing. GetTempFileName writes "<folder>\~<prefix><hex>.TMP" into
// `tempFileName` (room for DOS_NAME_CAPACITY bytes): the prefix's first
// three characters that a DOS name holds, upper-cased, and the unique
// number in four hexadecimal digits. With `unique` 0 the platform picks the
// number, creates the empty file so that the name stays its caller's, and
// returns the number; otherwise the name is only made and `unique` returned.
// TF_FORCEDRIVE in `drive` puts the file in the root of that drive letter.
// 0 when no name can be had.
#define TF_FORCEDRIVE 0x80
PLATFORM_API UINT GetTempFileName(BYTE drive, LPCSTR prefix, UINT unique, LPSTR tempFileName);
// The letter of the temporary folder's drive; the argument is ignored.
PLATFORM_API BYTE GetTempDrive(char drive);

// ---- drives and the network ----------------------------------------------
// The kind of a drive (0 = A) as the drive map declares it (platform/dos.h):
// 0 for a drive that is not mapped. A CD-ROM drive answers DRIVE_REMOTE.
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
PLATFORM_API UINT GetDriveType(int drive);

// The remote name of a network drive ("D:"): WN_SUCCESS with the name,
// WN_MORE_DATA with the capacity needed (terminator included) in *capacity,
// WN_NOT_CONNECTED for a drive that is not a connection, WN_BAD_LOCALNAME
// for no mapped drive.
#define WN_SUCCESS 0x0000
#define WN_NOT_SUPPORTED 0x0001
#define WN_MORE_DATA 0x0003
#define WN_BAD_POINTER 0x0004
#define WN_NOT_CONNECTED 0x0030
#define WN_BAD_LOCALNAME 0x0033
PLATFORM_API UINT WNetGetConnection(LPSTR localName, LPSTR remoteName, UINT* capacity);

// ---- the program entry ---------------------------------------------------
// The entry of a program: its instance, the previous instance (0 for the
// first copy; another copy's instance when one runs), the command line (the
// text after the program name) and the show mode of its first window.
typedef int (*PLATFORMPROGRAMENTRY)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showMode);

// Starts a program as the platform does and returns its entry's result:
// - another copy is a running process (or run) that holds the module's lock
//   file "<MODULE>.lock" in the platform home; the lock goes with its
//   holder, so a crashed copy leaves no live one behind;
// - the command line is argv[1..] joined by blanks; an argument that is
//   empty or holds a blank, a tab or a double quote is written in double
//   quotes with each double quote and backslash inside preceded by a
//   backslash, so that the program's splitting gives back each argument
//   whole;
// - showMode is one of SW_*, or PLATFORM_DEFAULT_SHOW for the display's
//   default (SW_SHOWNORMAL);
// - while the entry runs, SIGTERM ends the session (PlatformEndSession).
#define PLATFORM_DEFAULT_SHOW (-1)
PLATFORM_API int PlatformRunProgram(PLATFORMPROGRAMENTRY entry, HINSTANCE instance, int argc, char** argv,
                                    int showMode);
// The command line PlatformRunProgram hands over for these arguments; the
// length written (always NUL-terminated when capacity > 0), cut to capacity.
PLATFORM_API int PlatformJoinArguments(int argc, char** argv, LPSTR buffer, int capacity);
// Takes the lock of a module's instance as PlatformRunProgram does: the
// result is the other copy's instance (non-zero) when another holder has it,
// else 0 and this caller holds it until PlatformReleaseInstanceLock.
PLATFORM_API HINSTANCE PlatformTakeInstanceLock(HINSTANCE instance);
PLATFORM_API void PlatformReleaseInstanceLock(HINSTANCE instance);

// ---- platform home -------------------------------------------------------
// The platform home is $ONDREL_HOME, or $XDG_CONFIG_HOME/ondrel, or
// ~/.config/ondrel. It holds the Windows directory (win.ini, qftp.ini, ...)
// and platform.ini with the module map [Modules] and drive map [Drives].
PLATFORM_API UINT GetWindowsDirectory(LPSTR buffer, UINT capacity);
PLATFORM_API UINT GetSystemDirectory(LPSTR buffer, UINT capacity);
// Host paths, for the platform's own users (hosts, tests, diagnostics).
PLATFORM_API const char* PlatformHomeDirectory(void);
PLATFORM_API const char* PlatformWindowsDirectory(void);
// Forget cached paths and settings so that a changed environment takes effect.
PLATFORM_API void PlatformReloadHome(void);
// A number from platform.ini in the platform home, read from the host file
// itself (the profile calls take names on the current DOS drive).
PLATFORM_API int PlatformSettingInt(LPCSTR section, LPCSTR key, int defaultValue);
