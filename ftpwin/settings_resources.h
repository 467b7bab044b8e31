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

// ---- the option pages ----
// A keyword's control: string n is 400 + n, switch k 420 + k, number k
// 500 + k, choice k 550 + k; a choice's label is its control + 100.
#define IDC_STRING_FIRST 400
#define IDC_SWITCH_FIRST 420
#define IDC_NUMBER_FIRST 500
#define IDC_CHOICE_FIRST 550
#define IDC_CHOICE_LABEL_OFFSET 100
#define IDD_CONNECTION_OPTIONS 280
#define IDD_DISPLAY_OPTIONS 250
#define IDD_PREFERENCES 270
#define IDD_TRANSLATION_OPTIONS 260
#define IDS_WINDOW_SAVED_FIRST 382
#define IDS_SAVE_ON_CLOSE_FIRST 384
#define IDS_CLIENT_SET_FIRST 590
#define IDS_SERVER_SET_FIRST 592
#define IDS_NATIONAL_SET_FIRST 600
#define IDS_PASSTHROUGH_STYLE_FIRST 618

// ---- Server Directory Format ----
#define IDD_SERVER_FORMAT 3100
#define IDC_PICK_FILENAME 3101  // the four radio buttons, in field order
#define IDC_PICK_PROMPT 3105
#define IDC_SAMPLE_LINE 3106
#define IDC_NEW_SAMPLE 3107
#define IDC_FIELD_SAMPLE_FIRST 3110  // the four field samples, in field order
#define IDS_PICK_PROMPT 1052
#define IDS_FIELD_NAME_FIRST 1093  // "Filename", "Date", "Size", "Attributes"
#define IDS_DIRECTORY_STYLE_FIRST 387
#define IDS_DATE_STYLE_FIRST 391

// ---- Connection Information, Module Versions, About ----
#define IDD_CONNECTION_INFO 220
// Server, then user, banner, type, connected at, time connected, last
// transfer time and rate.
#define IDC_INFO_SERVER 221
#define IDC_INFO_STATE 229
#define IDS_NOT_OPEN 1051
#define IDD_MODULE_VERSIONS 222
#define IDC_MODULE_LIST 223
// The module's fields: file name, description, version, date, size,
// product, product version, company, language.
#define IDC_MODULE_FIELD_FIRST 224
#define IDD_ABOUT 6
#define IDC_ABOUT_VERSION 7
#define IDC_ABOUT_PROCESSOR 8
#define IDC_ABOUT_DISPLAY 9
#define IDC_ABOUT_MEMORY 10
#define IDC_ABOUT_RESOURCES 11
#define IDC_ABOUT_SOCKETS 12
#define IDC_ABOUT_STACK 13
#define IDC_ABOUT_CLOUD 14
#define IDS_ABOUT_VERSION 901
#define IDS_ABOUT_DISPLAY 902
#define IDS_ABOUT_MEMORY 903
#define IDS_ABOUT_NO_SOCKETS 915
#define IDS_ABOUT_PROCESSOR 904

// ---- the file dialogs' server-information line ----
#define IDS_OPENS_AUTOMATICALLY 1044
#define IDS_OPENS_ON_REQUEST 1045
#define IDS_NO_SERVER_INFORMATION 1046

// ---- the Open and Save As dialogs of settings files and anonymous lists ----
// The standard layout of the file dialogs plus the server-information line.
#define IDD_SETTINGS_FILE_DIALOG 2137
#define IDC_SERVER_INFORMATION 2138
#define IDS_SETTINGS_FILTER 1047
#define IDS_ANONYMOUS_FILTER 1048
#define IDS_OPEN_SETTINGS_TITLE 1049
#define IDS_SAVE_SETTINGS_TITLE 1050
#define IDS_OPEN_ANONYMOUS_TITLE 1059
#define IDS_ALL_FILES_FILTER 1061
