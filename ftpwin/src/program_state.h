// The program-wide values of one FTPWIN instance: what start-up chose and
// loaded, and what shut-down must release.
#pragma once

#include <ftpcore.h>
#include <platform/jsb.h>
#include <platform/kernel.h>
#include <platform/user.h>

namespace ftpwin {

inline constexpr int kLibraryNameSize = 31;       // "WINSOCK.DLL" or the JSB module
inline constexpr int kStackDescriptionSize = 61;  // what the stack says of itself
inline constexpr int kTransportNameSize = 21;     // the JSB transport of vsl.ini
inline constexpr char kMainWindowClass[] = "ftpwinmainwindow";

using WsaStartupProc = WSA_WSASTARTUP;
using WsaCleanupProc = WSA_WSACLEANUP;
// The suite's JSB module starts without the empty option text.
using InitSocketLibraryProc = JSB_INITSOCKETLIBRARY;
using DeinitSocketLibraryProc = JSB_DEINITSOCKETLIBRARY;

struct ProgramState {
  HINSTANCE instance = 0;
  bool firstInstance = true;
  WORD stackKind = FTPSTACK_DOS;
  WORD asyncConnectMode = 0;
  HINSTANCE libraryModule = 0;
  WORD libraryVersion = 0;
  char libraryName[kLibraryNameSize] = "";
  char stackDescription[kStackDescriptionSize] = "";
  char transportName[kTransportNameSize] = "";
  WORD socketStartError = 0;
  WsaStartupProc wsaStartup = nullptr;
  WsaCleanupProc wsaCleanup = nullptr;
  InitSocketLibraryProc initSocketLibrary = nullptr;
  DeinitSocketLibraryProc deinitSocketLibrary = nullptr;
  bool delayComInit = false;
  bool windowsNt = false;
  bool systemFontInLists = false;
  bool systemFontInDialogs = false;
  HINSTANCE threeDModule = 0;
  HWND picture = 0;
  bool classRegistered = false;
  bool exiting = false;
  int nesting = 0;
  HGLOBAL recordBlock = 0;
  bool released = false;  // shut-down steps 6-10 ran
};

ProgramState& program();
// A fresh state for the next run of the program entry in this process.
void resetProgramState();

// Shut-down steps 6 to 10: the session, the main window record, the socket
// library's own clean-up, the library module and the three-dimensional
// controls. Runs once; later calls do nothing.
void releaseEverything();
// Releases the socket library and the start-up picture when start-up gives
// up before a session exists.
void releaseEarly();

}  // namespace ftpwin
