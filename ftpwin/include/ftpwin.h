// FTPWIN, the graphical client, as a library: the program entry that the
// small main calls, and the hooks through which tests run the program in
// their own process.
#pragma once

#include <ftpcore.h>
#include <platform/types.h>

// Exit codes of the program.
#define FTPWIN_EXIT_OK 0
#define FTPWIN_EXIT_NO_MEMORY 10  // the main window record cannot be had
#define FTPWIN_EXIT_FAILED 255    // no transport, or a companion file is wrong

// FTPWIN's own module: its resources and its file name.
HINSTANCE FtpwinInstance(void);

// The program entry: the platform's usual four arguments. The command line
// is the text after the program name; the first argument names the settings
// file to open. Returns the exit code.
int FtpwinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showMode);

// The host's main: hands the process's arguments to the platform's program
// entry, which calls FtpwinMain.
int FtpwinHostMain(int argc, char** argv);

// What tests change about the program's surroundings; a null pointer (or a
// zeroed record) returns to the real ones.
typedef struct FTPWINTESTHOOKS {
  LPCSTR programDirectory;  // DOS path of the folder the program's files are taken from
  BOOL windowsNt;           // run as on Windows NT
} FTPWINTESTHOOKS;
void FtpwinSetTestHooks(const FTPWINTESTHOOKS* hooks);

// Runs `work` with the program's session as one of the main window's
// commands runs: counted as an entry of its dialog procedure, so that a
// close asked for meanwhile waits for it. FALSE when `mainWindow` is not
// FTPWIN's main window.
typedef void (*FTPWINTESTWORK)(HWND mainWindow, FTPHANDLE session, FTPSETTINGS* settings, void* context);
BOOL FtpwinTestRunCommand(HWND mainWindow, FTPWINTESTWORK work, void* context);
