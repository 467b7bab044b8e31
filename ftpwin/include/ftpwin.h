// FTPWIN, the graphical client, as a library: the program entry that the
// small main calls, and the hooks through which tests run the program in
// their own process.
#pragma once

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
