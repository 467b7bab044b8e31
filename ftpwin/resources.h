// Ids of FTPWIN's resources, shared by ftpwin.rc and the code: dialogs,
// menus, strings and controls. Only #define lines with numbers, so that the
// resource compiler reads them too.
#pragma once

// ---- dialogs ----
#define IDD_MAINWINDOW 1100

// ---- strings of the start-up and the shut-down ----
#define IDS_CAPTION 2000
#define IDS_ENGINE_VERSION 1019
#define IDS_FILE_NOT_FOUND 1020
#define IDS_NO_VERSION_MEMORY 1021
#define IDS_VERSION_TOO_OLD 1022
#define IDS_VERSION_MISSING 1023
#define IDS_JSB_NOT_LOADED 1063
#define IDS_INVALID_ENTRY 1064
#define IDS_JSB_NOT_FOUND 1065
#define IDS_NO_NETWORK 1066
#define IDS_CANCEL_SERVER_COMMAND 1070
#define IDS_WINSOCK_NOT_LOADED 1077
#define IDS_WINSOCK_NOT_FOUND 1078
#define IDS_MAIN_WINDOW_FAILED 1079
#define IDS_MAIN_WINDOW_FAILED_CAPTION 1080
// A socket library's start error with no text of its own, and a message
// whose text is missing.
#define IDS_SOCKET_ERROR 1081
#define IDS_UNKNOWN_MESSAGE 1082
// Messages for an error a socket library reports while it starts: the
// Windows Sockets ones carry the error's own number, the JSB ones 1900
// minus the library's code.
#define IDS_WINSOCK_ERROR_FIRST 10091
#define IDS_WINSOCK_ERROR_LAST 10093
#define IDS_JSB_ERROR_BASE 1900
#define IDS_JSB_ERROR_FIRST 1891
#define IDS_JSB_ERROR_LAST 1899
