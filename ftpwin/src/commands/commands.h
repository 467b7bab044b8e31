// The main window's connection and file commands.
#pragma once

#include "main_window/main_window.h"

namespace ftpwin {

// Sides and flags of the file-operation routine.
inline constexpr WORD kSideClient = 0x0001;
inline constexpr WORD kSideServer = 0x0002;
inline constexpr WORD kFromDrag = 0x0100;  // the drop handle is a drag of the controls library
inline constexpr WORD kQuiet = 0x0200;     // the status line only, no dialog
inline constexpr WORD kAllWhenEmpty = 0x0400;

enum class FileOperation : WORD { Transfer = 1, Delete = 2, Preview = 3, Information = 4, ListClient = 5 };

// The result that stops an operation without a message.
inline constexpr short kStoppedQuietly = FTPERR_CANCELLED;

short runFileOperation(MainWindow& w, HANDLE drop, WORD sides, FileOperation operation);

// Connection.
void openConnection(MainWindow& w);
void closeConnection(MainWindow& w, bool logOut);

// Listings and directories.
short listServerDirectory(MainWindow& w, bool filesOnly);
short listClientDirectory(MainWindow& w);
void changeServerDirectoryFromTree(MainWindow& w);
void changeServerDirectoryFromNames(MainWindow& w);
void changeClientDirectoryFromTree(MainWindow& w);
void changeDrive(MainWindow& w);
void enterClientNames(MainWindow& w);
void refreshDirectory(MainWindow& w);
void dropOnDirectory(MainWindow& w, bool serverTree, HANDLE drag);

// The side question; 0 neither, else kSideClient or kSideServer.
WORD chooseSide(MainWindow& w, int question);
// Preview, information and delete from the menu or the toolbar.
void sideCommand(MainWindow& w, FileOperation operation, int question, HANDLE drag);

// A file list's selection went into its edit.
void selectionChanged(MainWindow& w, bool server);

// Error display: an optional prefix (a string number, 0 none) before the
// error's text; the server's reply takes the error text's place.
void showError(MainWindow& w, int prefix, short error);
// A text of the program's own, or from outside, shown as it is.
void showMessage(MainWindow& w, const std::string& text);
void showStringMessage(MainWindow& w, int id);

// The keep-alive tick.
void keepAliveTick(MainWindow& w);

}  // namespace ftpwin
