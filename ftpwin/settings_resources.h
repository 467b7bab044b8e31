// Ids of the settings-file commands and the settings dialogs: their
// templates, strings and controls, shared by ftpwin.rc and the code.
#pragma once

// ---- the "Save changes?" question ----
#define IDD_SAVE_CHANGES 107
#define IDC_SAVE_CHANGES_TEXT 1070
#define IDC_SHOW_CHANGES 1071
#define IDS_SAVE_CHANGES_TO 1016
#define IDS_CHANGED_SETTINGS 1062
#define IDS_NO_FREE_SETTINGS_NAME 1090
#define IDS_SETTINGS_WRITE_FAILED 1091

// ---- the anonymous-server list ----
#define IDD_OPEN_ANONYMOUS 5100
#define IDC_ANONYMOUS_FILE 5101
#define IDC_ANONYMOUS_LIST 5102
#define IDC_ANONYMOUS_ENTRY 5103
#define IDS_CANNOT_OPEN_LIST 1053
#define IDS_LIST_SHOWS_FIRST 1054
#define IDS_LIST_IS_BINARY 1055
#define IDS_LIST_LONG_LINES 1092
