// The main window's control identifiers (template 1100), its menu and
// toolbar commands and its timers. One name each; the template and the
// menu in ftpwin.rc use the same numbers.
#pragma once

namespace ftpwin {

// Controls of template 1100.
inline constexpr int kIdStatusLine = 1101;
inline constexpr int kIdAnonymousList = 1102;
inline constexpr int kIdCommandWindow = 1104;
inline constexpr int kIdSplitBar = 1105;
inline constexpr int kIdClientNamesLabel = 1106;
inline constexpr int kIdToolbar = 1107;
inline constexpr int kIdClientNames = 1108;
inline constexpr int kIdClientList = 1109;
inline constexpr int kIdClientPathLabel = 1110;
inline constexpr int kIdClientPath = 1111;
inline constexpr int kIdClientDirList = 1112;
inline constexpr int kIdDriveList = 1113;
inline constexpr int kIdClientGroup = 1114;
inline constexpr int kIdServerGroup = 1115;
inline constexpr int kIdServerNamesLabel = 1116;
inline constexpr int kIdServerNames = 1117;
inline constexpr int kIdServerList = 1118;
inline constexpr int kIdDropPicture = 1119;
inline constexpr int kIdServerPath = 1120;
inline constexpr int kIdServerPathLabel = 1121;
inline constexpr int kIdServerDirList = 1122;
inline constexpr int kIdServerType = 1123;
inline constexpr int kIdServerName = 1124;
inline constexpr int kIdUserName = 1125;
inline constexpr int kIdPassword = 1126;
inline constexpr int kIdServerNameLabel = 1129;
inline constexpr int kIdUserNameLabel = 1130;
inline constexpr int kIdPasswordLabel = 1131;
inline constexpr int kIdOpen = 1133;
inline constexpr int kIdAnonymous = 1134;
inline constexpr int kIdClose = 1135;
inline constexpr int kIdPassthroughInfo = 6276;

// The drop picture's bitmaps.
inline constexpr const char* kHostPicture = "HOSTBITMAP";
inline constexpr const char* kHostPictureMono = "HOSTBITMAPMONO";

// Menu commands.
inline constexpr int kCmdNew = 100;
inline constexpr int kCmdOpenSettings = 101;
inline constexpr int kCmdSave = 102;
inline constexpr int kCmdSaveAs = 103;
inline constexpr int kCmdGet = 104;
inline constexpr int kCmdPut = 105;
inline constexpr int kCmdRefresh = 106;
inline constexpr int kCmdInformation = 107;
inline constexpr int kCmdPreview = 108;
inline constexpr int kCmdDelete = 109;
inline constexpr int kCmdExit = 110;
inline constexpr int kCmdCut = 120;
inline constexpr int kCmdCopy = 121;
inline constexpr int kCmdPaste = 122;
inline constexpr int kCmdViewNormal = 123;
inline constexpr int kCmdViewCommand = 124;
inline constexpr int kCmdViewSplit = 125;
inline constexpr int kCmdClientSize = 126;  // to 128: size, date, attributes
inline constexpr int kCmdServerSize = 129;  // to 131
inline constexpr int kCmdSortClientSize = 132;
inline constexpr int kCmdSortClientType = 135;
inline constexpr int kCmdSortServerSize = 136;
inline constexpr int kCmdSortServerType = 139;
inline constexpr int kCmdConnect = 140;
inline constexpr int kCmdClose = 141;
inline constexpr int kCmdDisconnect = 142;
inline constexpr int kCmdPassthrough = 143;
inline constexpr int kCmdConnectionInfo = 144;
inline constexpr int kCmdConnectionSettings = 145;
inline constexpr int kCmdDisplayOptions = 146;
inline constexpr int kCmdPreferences = 147;
inline constexpr int kCmdTranslation = 148;
inline constexpr int kCmdServerFormat = 149;
inline constexpr int kCmdAscii = 150;
inline constexpr int kCmdBinary = 151;
inline constexpr int kCmdTenex = 152;
inline constexpr int kCmdDispositionCancel = 153;
inline constexpr int kCmdDispositionAppend = 154;
inline constexpr int kCmdDispositionOverwrite = 155;
inline constexpr int kCmdCancel = 156;
inline constexpr int kCmdHelpContents = 157;
inline constexpr int kCmdHelpCommands = 158;
inline constexpr int kCmdAbout = 159;
inline constexpr int kCmdModuleVersions = 160;
inline constexpr int kCmdServerWizard = 161;
inline constexpr int kFirstMenuHelp = 100;
inline constexpr int kLastMenuHelp = 161;

// Toolbar commands; each one's help text is string (command - kToolHelpBase).
inline constexpr int kToolPut = 11001;
inline constexpr int kToolAscii = 11002;
inline constexpr int kToolBinary = 11003;
inline constexpr int kToolTenex = 11004;
inline constexpr int kToolGet = 11005;
inline constexpr int kToolPreview = 11006;
inline constexpr int kToolInformation = 11007;
inline constexpr int kToolDelete = 11008;
inline constexpr int kToolRefresh = 11009;
inline constexpr int kToolCancel = 11010;
inline constexpr int kToolNormal = 11011;
inline constexpr int kToolCommand = 11012;
inline constexpr int kToolSplit = 11013;
inline constexpr int kToolHelpBase = 10300;

// Timers.
inline constexpr unsigned kTimerDriveRetry = 1;
inline constexpr unsigned kTimerCloseRetry = 2;
inline constexpr unsigned kTimerClearMessage = 3;
inline constexpr unsigned kTimerKeepAlive = 4;
inline constexpr unsigned kRetryMs = 100;
inline constexpr unsigned kClearMessageMs = 3000;
inline constexpr unsigned kKeepAliveMs = 5000;

// The file-information dialogs and the side question.
inline constexpr int kInfoOneTemplate = 6100;
inline constexpr int kInfoOneName = 6101;
inline constexpr int kInfoOneSize = 6102;
inline constexpr int kInfoOneDate = 6103;
inline constexpr int kInfoOneAttributes = 6104;
inline constexpr int kInfoManyTemplate = 6200;
inline constexpr int kInfoManyCount = 6201;
inline constexpr int kInfoManyBytes = 6202;
inline constexpr int kSideTemplate = 4000;
inline constexpr int kSideQuestion = 4001;
inline constexpr int kSideButtonClient = 4002;
inline constexpr int kSideButtonServer = 4003;

}  // namespace ftpwin
