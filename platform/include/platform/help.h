// The help engine: WinHelp opens a help file (compiled by tools/helpc, the
// layout is platform/help_format.h) in a viewer window, one viewer per file,
// reused while it is open. The viewer shows a topic's title and text,
// follows links by click and by Tab and Enter, goes Back, shows the
// contents and searches the keywords; a person drives it with the mouse,
// the wheel and the keys (Up, Down, Page Up, Page Down, Home, End, Tab,
// Shift+Tab, Enter, Backspace for Back, Escape to close).
//
// A file is named the DOS way; a bare name is looked for in the Windows
// directory. A missing, cut or damaged file, or a context that the file has
// no topic for, is told in a message box and WinHelp returns FALSE.
#pragma once

#include <platform/user.h>

#define HELP_CONTEXT 0x0001   // data: the context number
#define HELP_QUIT 0x0002      // closes the file's viewer (file 0: every viewer)
#define HELP_CONTENTS 0x0003  // the contents topic
#define HELP_INDEX HELP_CONTENTS
#define HELP_HELPONHELP 0x0004  // how to use the viewer
#define HELP_KEY 0x0101         // data: a keyword (LPCSTR)
#define HELP_PARTIALKEY 0x0105  // data: the start of a keyword, or "" for the search

// `data` carries a number or, for the keyword commands, a text pointer.
PLATFORM_API BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, uintptr_t data);

// ---- for tests and tools ----------------------------------------------------
// The viewer that shows a help file (matched by its DOS name, ignoring case),
// or 0 when none is open.
PLATFORM_API HWND PlatformHelpViewer(LPCSTR helpFile);
// What a viewer shows: the topic's context and title; in the search the
// context is HELP_SEARCHING and the title is the typed text. FALSE for a
// window that is no viewer.
#define HELP_SEARCHING 0xFFFFFFFFu
PLATFORM_API BOOL PlatformHelpTopic(HWND viewer, DWORD* context, LPSTR title, int capacity);
// The links of the shown topic, in reading order: the number of them, and
// for index < that number the link's target context and its first piece's
// rectangle in the client coordinates of `*textWindow` (the window that
// draws the text, for clicks). The link that Tab chose is `*chosen` (-1 none).
PLATFORM_API int PlatformHelpLink(HWND viewer, int index, DWORD* target, RECT* rect, HWND* textWindow, int* chosen);
