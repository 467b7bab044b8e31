// FTPCORE: FTP sessions, transfers, settings, the command language and the
// server engine. Shared with FTPWIN.
#pragma once

#include <uikit.h>

#ifdef __cplusplus
#define FTPCORE_API extern "C" __attribute__((visibility("default")))
#else
#define FTPCORE_API __attribute__((visibility("default")))
#endif

typedef WORD FTPHANDLE;

// ---- result codes -----------------------------------------------------------
// Every operation returns one signed 16-bit code: 0 success, an engine code
// below (FTPGETERRORSTRING gives its text), a socket library's error folded
// into its own range, or a FILEKIT error. FTPERR_SERVER_REPLY is added to
// an engine code when the server refused with a reply of its own (the
// reply line is FTPGETSTRING's FTPGS_REPLY_LINE).
#define FTPERR_OK 0
#define FTPERR_NOT_INITIALIZED 1
#define FTPERR_NOT_LOGGED_IN 2
#define FTPERR_COMMUNICATIONS 3
#define FTPERR_NO_CLIENT_FILE 4
#define FTPERR_FILE_WRITE 5
#define FTPERR_NO_STATUS_WINDOW 6
#define FTPERR_NO_SERVER_FILE 7
#define FTPERR_SERVER_FILE_NOT_OPENED 8
#define FTPERR_FILE_READ 9
#define FTPERR_NO_MEMORY 10
#define FTPERR_NO_DIALOG 11
#define FTPERR_INVALID_TRANSFER_TYPE 12
#define FTPERR_CANNOT_SET_TYPE 13
#define FTPERR_NO_DIRECTORY_INFO 14
#define FTPERR_TIMED_OUT 15
#define FTPERR_CANNOT_CONNECT 16
#define FTPERR_LOGIN_FAILED 17
#define FTPERR_CANNOT_CHANGE_DIRECTORY 18
#define FTPERR_INVALID_HANDLE 19
#define FTPERR_CANNOT_DISCONNECT 20
#define FTPERR_SETTINGS_WRITE 21
#define FTPERR_SESSION_STOPPED 22
#define FTPERR_INVALID_DISPOSITION 23
#define FTPERR_NO_SERVER_PATH 24
#define FTPERR_CANNOT_OPEN_DATA 25
#define FTPERR_CANCELLED 26
#define FTPERR_SERVER_FILE_EXISTS 27
#define FTPERR_NOT_CONNECTED 28
#define FTPERR_DATA_IN_USE 29
#define FTPERR_UNKNOWN_COMMAND 30  // the texts 30 to 37 take the command word
#define FTPERR_NEEDS_ARGUMENT 31
#define FTPERR_ALREADY_CONNECTED 32
#define FTPERR_TAKES_NO_ARGUMENT 33
#define FTPERR_CANNOT_QUOTE 34
#define FTPERR_SYNTAX 35
#define FTPERR_NOT_UNIQUE 36
#define FTPERR_UNTERMINATED_QUOTE 37
#define FTPERR_SERVER_ERROR 38
#define FTPERR_IN_PROGRESS 39
#define FTPERR_DIRECTORY_UNREADABLE 40
#define FTPERR_NO_FILE_INFO 41
#define FTPERR_ALREADY_LOGGED_IN 42
#define FTPERR_NOT_MACBINARY 43
#define FTPERR_STACK_NOT_SUPPORTED 44
#define FTPERR_SOCKET_LIBRARY_TOO_OLD 45
#define FTPERR_CLIENT_FILE_READONLY 47
#define FTPERR_FILE_NOT_FOUND 48
#define FTPERR_JSB_NOT_INSTALLED 49
#define FTPERR_NO_LOCAL_ADDRESS 50
#define FTPERR_CANNOT_RESOLVE 51
#define FTPERR_AUTO_DETECT_LOCKED 52
#define FTPERR_REPLY_TOO_LONG 53
// Resuming a transfer (disposition 'R').
#define FTPERR_RESUME_NEEDS_BINARY 54
#define FTPERR_RESUME_LOCAL_LARGER 55  // the local copy cannot be a part of the server's file
#define FTPERR_RESUME_REFUSED 56       // REST refused (with FTPERR_SERVER_REPLY), and no full transfer wanted
#define FTPERR_RESUME_SIZE_UNKNOWN 57
#define FTPERR_RESUME_LOCAL_TOO_LARGE 58  // its size does not fit the 32 bits local sizes are read in
// TLS: the level asks for it and the server or the socket library offers none.
#define FTPERR_TLS_REQUIRED 60
#define FTPERR_TLS_UNAVAILABLE 61
// Codes of the DOS-resident stack.
#define FTPERR_DOS_NO_MEMORY_HANDLE 80
#define FTPERR_DOS_INVALID_HOST 81
#define FTPERR_DOS_DPMI 82
#define FTPERR_DOS_NO_DESCRIPTOR 83
#define FTPERR_DOS_SEGMENT_BASE 84
#define FTPERR_DOS_NOT_INSTALLED 90
#define FTPERR_DOS_TELNET_NOT_INSTALLED 91
#define FTPERR_DOS_PASSWORD_REQUIRED 92
#define FTPERR_DOS_NO_RESOURCES 93
#define FTPERR_DOS_HOST_NOT_FOUND 94
#define FTPERR_DOS_CIRCUIT_FAILED 95
#define FTPERR_DOS_MISC 99
// Not an error: the operation succeeded but the server's format is unknown
// (after login the server type, in a listing a line).
#define FTPERR_UNKNOWN_FORMAT (-991)
// The code spaces, tested in this order: a FILEKIT error (its value is the
// session's, FTPSETVALUE's FTPSV_FILE_ERROR), a Windows Sockets error e
// stored as e - FTPERR_WINSOCK_BIAS, a JSB error e stored as
// e + FTPERR_JSB_BIAS (its text is the Windows Sockets text of
// e + FTPERR_JSB_TEXTS), else an engine code in the bits of FTPERR_TEXT_MASK.
#define FTPERR_FILEKIT 0x2000
#define FTPERR_WINSOCK 0x0800
#define FTPERR_JSB 0x0400
#define FTPERR_TEXT_MASK 0x1FFF
#define FTPERR_SERVER_REPLY 0x4000
#define FTPERR_WINSOCK_BIAS 7952
#define FTPERR_JSB_BIAS 1024
#define FTPERR_JSB_TEXTS 10000
// A FILEKIT error the session keeps for FTPGETERRORSTRING.
#define FTPERR_FILEKIT_ERROR (FTPERR_FILEKIT | FTPERR_NO_CLIENT_FILE)

// ---- the settings record ------------------------------------------------
// Owned by the caller and shared with the client program byte for byte.
// Settings are reached by group and index: texts 0..8, status values 1..6,
// booleans 1..43, numbers 1..25, enumerations 1..13.
#pragma pack(push, 1)
typedef struct FTPSETTINGS {
  WORD size;       // 1019, set by the owner
  BYTE control;    // FTPSETTINGS_CONTROL_* bits
  BYTE connected;  // 1 after a 2xx greeting
  BYTE loggedIn;
  char hostName[65];  // host last connected to
  char userName[65];  // user name last sent
  BYTE scratch[129];  // not interpreted by the settings store
  DWORD status[7];    // slot 0 holds no setting
  char texts[9][67];
  BYTE booleans[44];  // booleans[i] for i = 0..43
  WORD numbers[26];   // numbers[i] for i = 1..25
  WORD enums[14];     // enums[i] for i = 1..13
} FTPSETTINGS;
#pragma pack(pop)

#define FTPSETTINGS_SIZE 1019
#define FTPSETTINGS_CONTROL_NO_PUMP 0x02
#define FTPSETTINGS_CONTROL_STOP_WAIT 0x04
#define FTPSETTINGS_CONTROL_POLL_ONCE 0x08

#ifdef __cplusplus
static_assert(sizeof(FTPSETTINGS) == FTPSETTINGS_SIZE, "FTPSETTINGS is 1,019 bytes");
static_assert(offsetof(FTPSETTINGS, hostName) == 5 && offsetof(FTPSETTINGS, userName) == 70 &&
                  offsetof(FTPSETTINGS, scratch) == 135 && offsetof(FTPSETTINGS, status) == 264 &&
                  offsetof(FTPSETTINGS, texts) == 292 && offsetof(FTPSETTINGS, booleans) + 1 == 896 &&
                  offsetof(FTPSETTINGS, numbers) + 2 == 941 && offsetof(FTPSETTINGS, enums) + 2 == 993,
              "FTPSETTINGS offsets");
#endif

// Text settings.
#define FTPS_SERVERNAME 0
#define FTPS_USERNAME 1
#define FTPS_PASSWORD 2
#define FTPS_ACCOUNT 3
#define FTPS_EMAIL_ADDRESS 4
#define FTPS_SERVER_DATE_PM 5
#define FTPS_PASSTHROUGH_SERVERNAME 6
#define FTPS_PASSTHROUGH_USERNAME 7
#define FTPS_PASSTHROUGH_PASSWORD 8
// Status values.
#define FTPV_TRANSFER_ELAPSED_TIME 1
#define FTPV_TRANSFER_SPEED 2
#define FTPV_TIME_SINCE_LOGIN 3
#define FTPV_TIME_LOGGED_IN 4
#define FTPV_ERROR_CODE 6
// Booleans.
#define FTPB_ACTIVE_MODE 0  // data connections by PORT only, never PASV
#define FTPB_PROMPT_USER 1
#define FTPB_AUTO_LOGIN 2
#define FTPB_AUTO_SERVER_UPDATE 3
#define FTPB_CREATE_VALID_DOS_FILENAMES 4
#define FTPB_SHOW_PASSWORD 5
#define FTPB_CONFIRM_DELETE 6
#define FTPB_FILENAMES_ONLY 7
#define FTPB_QUIET_STATUS 8
#define FTPB_TABS_TO_SPACES 9
#define FTPB_SPACES_TO_TABS 10
#define FTPB_DELETE_TRAILING_SPACES 11
#define FTPB_CTRL_Z_EOF 12
#define FTPB_WRITE_CTRLZ 13
#define FTPB_TRANSLATE_FILES 14
#define FTPB_TRANSLATE_SERVER_MESSAGES 15
#define FTPB_DISPLAY_USER_COMMANDS 16
#define FTPB_DISPLAY_SERVER_TEXT 17
#define FTPB_DISPLAY_SERVER_ERROR 18
#define FTPB_SHOW_CLIENT_DATE 19
#define FTPB_SHOW_CLIENT_SIZE 20
#define FTPB_SHOW_CLIENT_ATTRIBUTES 21
#define FTPB_SHOW_SERVER_DATE 22
#define FTPB_SHOW_SERVER_SIZE 23
#define FTPB_SHOW_SERVER_ATTRIBUTES 24
#define FTPB_ISO7_TO_ROMAN8 25
#define FTPB_ROMAN8_TO_ISO7 26
#define FTPB_NRC_TO_MCS 27
#define FTPB_MCS_TO_NRC 28
#define FTPB_PROMPT_PASSWORD 29
#define FTPB_ANONYMOUS 30
#define FTPB_AUTO_DETECT_SERVER 31
#define FTPB_SHORT_UNIX_LISTING 32
#define FTPB_DURARERI_ROZARAR_OV 33
#define FTPB_WINDOW_MAXIMIZED 34
#define FTPB_SERVER_DATE_LIKE_CLIENT 35
#define FTPB_PREVIEW_WINDOW_MAXIMIZED 36
#define FTPB_SERVER_DATE_AM_PM 37
#define FTPB_KANJI_AUTO_DETECT 38
#define FTPB_FULL_TO_HALF_FROM_SERVER 39
#define FTPB_HALF_TO_FULL_TO_SERVER 40
#define FTPB_KANJI_PRESERVE_FILENAMES 41
#define FTPB_SAVE_PASSTHROUGH_PASSWORD 42
#define FTPB_USE_PASSTHROUGH_SERVER 43
// Numbers.
#define FTPNUM_TIMEOUT_CONNECT 1
#define FTPNUM_TIMEOUT_SESSION 2
#define FTPNUM_SPACES_PER_TAB 3
#define FTPNUM_MAX_LINES_TO_TYPE 4
#define FTPNUM_WINDOW_LEFT 5
#define FTPNUM_WINDOW_TOP 6
#define FTPNUM_WINDOW_WIDTH 7
#define FTPNUM_WINDOW_HEIGHT 8
#define FTPNUM_WINDOW_SPLIT_POSITION 9
#define FTPNUM_PORT_NUMBER 10
#define FTPNUM_SCROLL_SPEED 11
#define FTPNUM_SERVER_NAME_COLUMN 12
#define FTPNUM_SERVER_NAME_LENGTH 13
#define FTPNUM_SERVER_DATE_COLUMN 14
#define FTPNUM_SERVER_DATE_LENGTH 15
#define FTPNUM_SERVER_SIZE_COLUMN 16
#define FTPNUM_SERVER_SIZE_LENGTH 17
#define FTPNUM_SERVER_ATTR_COLUMN 18
#define FTPNUM_SERVER_ATTR_LENGTH 19
#define FTPNUM_SERVER_TYPE 20
#define FTPNUM_PREVIEW_WINDOW_TOP 21
#define FTPNUM_PREVIEW_WINDOW_LEFT 22
#define FTPNUM_PREVIEW_WINDOW_WIDTH 23
#define FTPNUM_PREVIEW_WINDOW_HEIGHT 24
#define FTPNUM_SERVER_DIRECTORY_COLUMN 25
// Enumerations.
#define FTPE_WINDOW_SAVED 1
#define FTPE_TRANSFER_METHOD 2
#define FTPE_TRANSFER_DISPOSITION 3
#define FTPE_WINDOW_VIEW 4
#define FTPE_ASCII_CLIENT_TYPE 5
#define FTPE_ASCII_SERVER_TYPE 6
#define FTPE_NATIONAL_REPLACEMENT_SET 7
#define FTPE_SAVE_SETTINGS_ON_CLOSE 8
#define FTPE_CLIENT_SORT_ORDER 9
#define FTPE_SERVER_SORT_ORDER 10
#define FTPE_SERVER_DIRECTORY_STYLE 11
#define FTPE_SERVER_DATE_STYLE 12
#define FTPE_PASSTHROUGH_SERVER_STYLE 13

// ---- sessions -------------------------------------------------------------
// The notification record the caller owns: the engine calls the callback
// with (window, code, extra word, data) for output lines, status texts,
// entries and events. The command window is the one that shows the
// session's output; the server engine tells it when the server starts and
// stops (FTPSRVMSG_STATE).
typedef void (*FTPNOTIFYPROC)(HWND window, WORD code, WORD extra, void* data);
typedef struct FTPNOTIFY {
  HWND window;
  HWND commandWindow;
  FTPNOTIFYPROC callback;
  WORD extra;
} FTPNOTIFY;
static_assert(offsetof(FTPNOTIFY, commandWindow) == 2, "the command window follows the window");

// Notification codes of the session core, the transport and the control channel.
#define FTPN_OUTPUT 1
#define FTPN_ERROR_LINE 2
#define FTPN_COMMAND_ECHO 3
#define FTPN_SERVER_REPLY 4
#define FTPN_SERVER_ERROR 5
#define FTPN_CLIENT_CURRENT 14
#define FTPN_CLIENT_TREE 15
#define FTPN_CLIENT_FILE 16
#define FTPN_FINISHED 20
#define FTPN_STATUS_FINAL 21
#define FTPN_STATUS_PROGRESS 22
#define FTPN_TICK 23
#define FTPN_LOGGED_IN 27
#define FTPN_CONNECTED 28
#define FTPN_DROPPED 29
#define FTPN_STARTED 32
#define FTPN_ENDED 33
// Codes of the server listings (data: an FTPDIRITEM).
#define FTPN_SERVER_CURRENT 9  // the whole current path
#define FTPN_SERVER_TREE 10    // a path component or a directory entry
#define FTPN_SERVER_FILE 11
#define FTPN_LISTING_STARTED 38
#define FTPN_LISTING_ENDED 39
// Codes of the command language (FTPDOCOMMAND): FTPN_OUTPUT, FTPN_ERROR_LINE
// and FTPN_FINISHED, and these.
#define FTPN_COMMAND_LINE 6  // the typed line, when echo was asked for
#define FTPN_SCROLL_SPEED_CHANGED 19
#define FTPN_CLIENT_CHANGED 25  // the client directory or its contents
#define FTPN_SERVER_CHANGED 26  // data 0 after cd, put and append; 1 after md, rd, delete
#define FTPN_TRANSFER_METHOD_CHANGED 30
#define FTPN_DISPOSITION_CHANGED 31
#define FTPN_TYPING_STARTED 32  // a file is being typed into the window
#define FTPN_TYPING_ENDED 33
#define FTPN_TRANSFER_COMMAND_STARTED 34  // a listing or transfer command
#define FTPN_TRANSFER_COMMAND_ENDED 35
#define FTPN_SORT_ORDER_CHANGED 36
#define FTPN_LOGIN_SETTINGS_CHANGED 37  // SERVERNAME, USERNAME, PASSWORD or ANONYMOUS

// Stack kinds of FTPGETHANDLE.
#define FTPSTACK_DOS 1
#define FTPSTACK_WINSOCK 2
#define FTPSTACK_JSB 4
// FTPGETHANDLE options.
#define FTPOPTION_ASYNC 0x0001         // connect and look names up asynchronously
#define FTPOPTION_ASYNC_OFF 0x0002     // never asynchronously
#define FTPOPTION_NO_WORK_AREA 0x0004  // no greeting, sample line or settings copies

// FTPGETVALUE ids; any other id gives 0.
#define FTPGV_UNIX_STYLE_LISTING 1  // listings are shown as a directory tree
#define FTPGV_BUSY_SHOWN 2          // between FTPN_STARTED and FTPN_ENDED
#define FTPGV_SORT_DIRECTORIES 4
#define FTPGV_TRANSLATE_TO_SERVER 5  // FILEKIT translation flags
#define FTPGV_TRANSLATE_FROM_SERVER 6
#define FTPGV_STATUS_WINDOW 7
#define FTPGV_CASE_SENSITIVE_NAMES 10
#define FTPGV_BUSY 11
#define FTPGV_DATE_COLUMN 12  // the listing shows dates
#define FTPGV_SIZE_COLUMN 13
#define FTPGV_ATTR_COLUMN 14
#define FTPGV_DATE_SORTABLE 15  // the listing can be ordered by date
#define FTPGV_SIZE_SORTABLE 16
#define FTPGV_ATTR_SORTABLE 17
#define FTPGV_DAY_FIRST_DATES 18  // the listing showed a day-first date
#define FTPGV_PRESERVE_NAMES 20
#define FTPGV_TOKEN_LISTING 23           // lines the layout cannot read are read by words (default 1)
#define FTPGV_ASK_FEATURES 24            // FEAT is sent after login (default 1)
#define FTPGV_SERVER_FEATURES 25         // what the server's FEAT listed: FTPFEAT_ bits, 0 for none
#define FTPGV_EXTENDED_PASSIVE 26        // EPSV where the server offers it (default 1)
#define FTPGV_SIZE_AND_DATE 27           // SIZE (and MDTM) where the server offers them (default 1)
#define FTPGV_RESUME_FULL_ON_REFUSAL 28  // a refused resume fetches the whole file (default 1)
#define FTPGV_SERVER_DATES 29            // fetched files take the server's date from MDTM (default 0)
// TLS (ids 40..47, FTPGETVALUE, FTPSETVALUE and FTPGETSTRING alike).
#define FTPGV_TLS_LEVEL 40  // FTPTLS_OFF, FTPTLS_WHEN_OFFERED or FTPTLS_REQUIRED
#define FTPGV_TLS_STATE 41  // FTPTLS_STATE_*: what the connection carries now
#define FTPTLS_OFF 0
#define FTPTLS_WHEN_OFFERED 1  // TLS when the server takes AUTH TLS, else clear text with a note
#define FTPTLS_REQUIRED 2      // no login without TLS: the password never goes out in clear
#define FTPTLS_STATE_CLEAR 0
#define FTPTLS_STATE_CONTROL 1  // the control connection is protected
#define FTPTLS_STATE_DATA 2     // the data connections too (PROT P)
// FTPSETVALUE ids; any other id is ignored.
#define FTPSV_CANCEL 3                   // cancel the operation in progress
#define FTPSV_HOLD_OUTPUT 8              // non-zero holds text output back
#define FTPSV_FILE_ERROR 9               // the FILEKIT error behind FTPERR_FILEKIT codes
#define FTPSV_LIST_SYSTEM_FONT 19        // library-wide; handle and settings unused
#define FTPSV_LOOKUP_DONE 21             // the result of FTPMSG_LOOKUP_DONE
#define FTPSV_DIALOG_SYSTEM_FONT 22      // library-wide; handle and settings unused
#define FTPSV_TOKEN_LISTING 23           // 0 reads listings by the layout's columns only
#define FTPSV_ASK_FEATURES 24            // 0 never sends FEAT: nothing beyond the basic commands is used
#define FTPSV_EXTENDED_PASSIVE 26        // 0 uses PASV even where the server offers EPSV
#define FTPSV_SIZE_AND_DATE 27           // 0 never sends SIZE or MDTM
#define FTPSV_RESUME_FULL_ON_REFUSAL 28  // 0: a refused resume fails and leaves the local file as it is
#define FTPSV_SERVER_DATES 29            // 1: a fetched file is dated as the server's (where it lists MDTM)
// FTPGV_SERVER_FEATURES bits.
#define FTPFEAT_EPSV 0x0001
#define FTPFEAT_EPRT 0x0002
#define FTPFEAT_SIZE 0x0004
#define FTPFEAT_MDTM 0x0008
#define FTPFEAT_REST_STREAM 0x0010
#define FTPFEAT_MLST 0x0020
#define FTPFEAT_UTF8 0x0040
#define FTPFEAT_AUTH_TLS 0x0080
#define FTPFEAT_PBSZ 0x0100
#define FTPFEAT_PROT 0x0200
#define FTPSV_TLS_LEVEL 40  // FTPTLS_*; taken at the next login
// The value is a global memory handle holding the text, copied at once; 0
// clears it. Taken at the next login.
#define FTPSV_TLS_FINGERPRINT 42       // SHA-256 of the one server certificate trusted
#define FTPSV_TLS_CERTIFICATE_FILE 43  // a PEM file of certificates trusted beside the system's
// FTPGETSTRING ids; any other id gives a null pointer.
#define FTPGS_GREETING 1
#define FTPGS_REPLY_LINE 2
#define FTPGS_SAMPLE_LINE 3
#define FTPGS_TLS_FINGERPRINT 42
#define FTPGS_TLS_CERTIFICATE_FILE 43
#define FTPGS_TLS_PEER_FINGERPRINT 44  // the server certificate's SHA-256 seen at the last login

// The message that completes an asynchronous name lookup.
#define FTPMSG_LOOKUP_DONE 1027

FTPCORE_API FTPHANDLE FTPGETHANDLE(WORD stackKind, WORD version, HINSTANCE socketModule, WORD options,
                                   LPCSTR description, LPCSTR libraryName);
FTPCORE_API short FTPCLOSEHANDLE(FTPHANDLE handle);
FTPCORE_API WORD FTPGETVALUE(FTPHANDLE handle, FTPSETTINGS* settings, WORD id);
FTPCORE_API void FTPSETVALUE(FTPHANDLE handle, FTPSETTINGS* settings, WORD id, WORD value);
FTPCORE_API LPSTR FTPGETSTRING(FTPHANDLE handle, FTPSETTINGS* settings, WORD id);
FTPCORE_API void FTPINITDATEFORMAT(FTPHANDLE handle);
FTPCORE_API short FTPGETERRORSTRING(FTPHANDLE handle, short code, LPSTR buffer, WORD capacity);

// ---- the network stack ------------------------------------------------------
FTPCORE_API short FTPCOMINSTALLED(LPSTR buffer, WORD capacity);
FTPCORE_API short FTPCOMINITIALIZE(FTPHANDLE handle);
FTPCORE_API short FTPCOMDEINITIALIZE(FTPHANDLE handle);
FTPCORE_API short FTPHOSTALIVE(FTPHANDLE handle, FTPSETTINGS* settings, FTPNOTIFY* notify);

// ---- settings files -----------------------------------------------------
#define FTPCONFIG_QUIET 0x0001          // FTPREADCONFIG flags: no warning boxes
#define FTPCONFIG_NOT_READ 26           // FTPREADCONFIG: the file is missing or not a settings file
#define FTPCONFIG_DEFAULTS_ONLY 0x0002  // read the built-in defaults instead of the file
#define FTPCONFIG_TEXTS 0x01            // groups of the GLOBAL forms
#define FTPCONFIG_STATUS 0x02
#define FTPCONFIG_BOOLEANS 0x04
#define FTPCONFIG_NUMBERS 0x08
#define FTPCONFIG_ENUMERATIONS 0x10

FTPCORE_API short FTPREADCONFIG(FTPHANDLE handle, FTPSETTINGS* settings, LPCSTR fileName, WORD flags, HWND owner);
FTPCORE_API short FTPREADCONFIGGLOBAL(FTPHANDLE handle, FTPSETTINGS* settings, WORD flags, HWND owner, WORD groups,
                                      short index);
FTPCORE_API short FTPWRITECONFIG(FTPHANDLE handle, FTPSETTINGS* settings, WORD force, LPCSTR fileName);
FTPCORE_API short FTPWRITECONFIGGLOBAL(FTPHANDLE handle, FTPSETTINGS* settings, WORD groups, short index);
FTPCORE_API short FTPCONFIGEXISTS(LPCSTR fileName, WORD quiet, HWND owner);
FTPCORE_API short FTPCONFIGCHANGED(FTPHANDLE handle, FTPSETTINGS* settings, LPSTR text, WORD capacity);
FTPCORE_API void FTPREMEMBERSETTINGS(FTPHANDLE handle, FTPSETTINGS* settings);
FTPCORE_API short FTPGETCONFIGINFO(LPCSTR fileName, LPSTR serverName, LPSTR userName, WORD capacity, BYTE* autoLogin);
FTPCORE_API short FTPGETCONFIGHOSTS(short index, LPSTR buffer, WORD capacity);
FTPCORE_API short FTPDELETECONFIGHOST(LPCSTR fileName);
#define FTPGROUP_STATUS 1  // groups of FTPGETCONFIGVALUE
#define FTPGROUP_TEXT 2
#define FTPGROUP_BOOLEAN 3
#define FTPGROUP_NUMBER 4
#define FTPGROUP_ENUMERATION 5
FTPCORE_API short FTPGETCONFIGVALUE(FTPHANDLE handle, FTPSETTINGS* settings, WORD group, WORD index, LPSTR buffer,
                                    WORD capacity);
FTPCORE_API WORD FTPRANGEMIN(WORD index);
FTPCORE_API WORD FTPRANGEMAX(WORD index);

// ---- listings ---------------------------------------------------------------
// One directory entry, server or client; shared byte for byte with FTPWIN
// and UIKIT. Texts are zero-terminated.
#pragma pack(push, 1)
typedef struct FTPDIRENTRY {
  BYTE flags;         // FTPDIR_* bits
  BYTE flags2;        // FTPDIR2_* bits
  DWORD size;         // bytes, 0 when unknown
  DWORD dateKey;      // minute count that orders dates, 0 without a date
  char typeText[11];  // extension, or the Mac and AS/400 type
  char sizeText[41];
  char dateText[41];
  char timeText[16];  // only when the date is shown in the PC's format
  char attributes[61];
  char name[256];
} FTPDIRENTRY;

// The data of the entry notifications (codes 9, 10 and 11).
typedef struct FTPDIRITEM {
  BYTE level;    // depth of the listed directory, or index of a path component
  BYTE details;  // 1 for an entry from a detailed line
  FTPDIRENTRY entry;
} FTPDIRITEM;
#pragma pack(pop)

#define FTPDIR_DIRECTORY 0x01
#define FTPDIR_SIZE_ESTIMATED 0x02
#define FTPDIR_MIGRATED 0x04
#define FTPDIR_DATE_VALID 0x08
#define FTPDIR_SIZE_VALID 0x10
#define FTPDIR_ATTRIBUTES_VALID 0x20
#define FTPDIR_NO_PRIVILEGE 0x40
#define FTPDIR_MEMBER 0x80
#define FTPDIR2_NO_SIZE 0x01
// The size needs more than 32 bits: `size` holds 0xFFFFFFFF and the size
// text the whole number.
#define FTPDIR2_LARGE 0x02
// The entry was read from the line's words: the layout's columns did not
// read it (see FTPSV_TOKEN_LISTING).
#define FTPDIR2_TOKENS 0x04

#ifdef __cplusplus
static_assert(sizeof(FTPDIRENTRY) == 436, "FTPDIRENTRY is 436 bytes");
static_assert(offsetof(FTPDIRENTRY, size) == 2 && offsetof(FTPDIRENTRY, dateKey) == 6 &&
                  offsetof(FTPDIRENTRY, typeText) == 10 && offsetof(FTPDIRENTRY, sizeText) == 21 &&
                  offsetof(FTPDIRENTRY, dateText) == 62 && offsetof(FTPDIRENTRY, timeText) == 103 &&
                  offsetof(FTPDIRENTRY, attributes) == 119 && offsetof(FTPDIRENTRY, name) == 180,
              "FTPDIRENTRY offsets");
static_assert(sizeof(FTPDIRITEM) == 438 && offsetof(FTPDIRITEM, entry) == 2, "FTPDIRITEM layout");
#endif

// FTPGETHOSTDIRECTORY flags.
#define FTPDIRECTORY_TEXT 0x0001        // detailed lines as text (code 1)
#define FTPDIRECTORY_VIEW 0x0004        // current directory and entries (codes 9, 10, 11)
#define FTPDIRECTORY_NAMES 0x0008       // names for a multiple-file command
#define FTPDIRECTORY_FILES_ONLY 0x1000  // with VIEW: no current directory, files only
#define FTPDIRECTORY_DIRECTORIES_ONLY 0x2000
#define FTPDIRECTORY_SAMPLE 0x4000  // only the next line not returned before
#define FTPDIRECTORY_REPEAT (-990)  // the listing must be asked for again

// Writes a date as the PC shows it: the date text needs room for 11
// characters, the time text for 15. With the pad flag the texts keep a
// fixed width.
FTPCORE_API short FTPGETHOSTDIRECTORY(FTPHANDLE handle, FTPSETTINGS* settings, WORD flags, LPCSTR path,
                                      FTPNOTIFY* notify);
#define FTPFILEINFO_DETAILS 1  // FTPHOSTFILEINFO modes
#define FTPFILEINFO_EXISTS 2   // only whether the name exists
// A line buffer of more than four
// bytes receives the raw listing: bytes used, line count, lines with CR LF.
FTPCORE_API short FTPHOSTFILEINFO(FTPHANDLE handle, FTPSETTINGS* settings, WORD mode, LPCSTR fileName, LPSTR lineBuffer,
                                  WORD lineBufferSize, FTPDIRENTRY* entry, FTPNOTIFY* notify);
FTPCORE_API void FTPFILLINDATE(FTPHANDLE handle, WORD pad, const FILEDATE* date, LPSTR dateText, LPSTR timeText);

// ---- client files -------------------------------------------------------
// One client file or directory as an entry: 0, 4 when it does not exist,
// 39 while the session is busy.
FTPCORE_API short FTPLOCALFILEINFO(FTPHANDLE handle, FTPSETTINGS* settings, LPCSTR fileName, FTPDIRENTRY* entry);
// Lists client files: as text lines (codes 1), or with FTPLOCALDIR_TREE as
// entries (codes 14, 15 and 16). 0, 39, or 0x2004 when the current
// directory cannot be read (the session keeps the FILEKIT error).
#define FTPLOCALDIR_HEADING 0x0001
#define FTPLOCALDIR_TREE 0x0004
#define FTPLOCALDIR_NO_DIRECTORIES 0x1000
#define FTPLOCALDIR_NO_FILES 0x2000
FTPCORE_API short FTPGETLOCALDIRECTORY(FTPHANDLE handle, FTPSETTINGS* settings, WORD flags, LPCSTR pattern,
                                       FTPNOTIFY* notify);

// ---- file transfers -----------------------------------------------------
// The settings record's status value that limits a receive (0 = none).
#define FTPV_RECEIVE_BYTE_LIMIT 5

// Receives one server file. size: -1 unknown, 0 or more the expected size,
// -2 or less an estimate written as -(size + 1); on return the expected
// size that was used. A null or empty local name is made from the server
// name inside the local directory.
FTPCORE_API short FTPRECEIVEFILE(FTPHANDLE handle, FTPSETTINGS* settings, LPCSTR localName, LPCSTR localDirectory,
                                 LPSTR serverName, LONG* size, FTPNOTIFY* notify);
// Sends one local file (the directory, when given, ends in its separator).
// A null or empty server name takes the local name; a target directory is
// an entry of the server tree with its level.
FTPCORE_API short FTPSENDFILE(FTPHANDLE handle, FTPSETTINGS* settings, LPCSTR localName, LPCSTR localDirectory,
                              LPCSTR serverName, LPCSTR targetDirectory, short targetLevel, FTPNOTIFY* notify);
// The transfer status window: 0, or 6 when it cannot be made.
FTPCORE_API short FTPCREATESTATUSWINDOW(FTPHANDLE handle, HWND parent);
FTPCORE_API void FTPDESTROYSTATUSWINDOW(FTPHANDLE handle);
// The status window's cancel button.
FTPCORE_API short XFRCANCELCALLBACK(FTPHANDLE handle);

// ---- login, server identification and server paths ----------------------
// FTPLOGIN flags: the steps to run. 127 runs all of them and may prompt;
// 4, 32 and 64 alone run that one step in any state.
#define FTPLOGIN_CONNECT 0x01
#define FTPLOGIN_PASSTHROUGH_USER 0x02
#define FTPLOGIN_PASSTHROUGH_PASS 0x04
#define FTPLOGIN_SITE 0x08
#define FTPLOGIN_USER 0x10
#define FTPLOGIN_PASS 0x20
#define FTPLOGIN_ACCOUNT 0x40
#define FTPLOGIN_ALL 0x7F
// Logged in, but the server type could not be determined.
#define FTPLOGIN_UNKNOWN_TYPE FTPERR_UNKNOWN_FORMAT

// A null text takes its setting. The collection (first word: bytes used,
// 2 when empty) receives the reply lines of the last step, each ended by
// CR LF; a capacity of 0 collects nothing.
FTPCORE_API short FTPLOGIN(FTPHANDLE handle, FTPSETTINGS* settings, WORD flags, LPCSTR passthroughServer,
                           LPCSTR passthroughUser, LPCSTR passthroughPassword, LPCSTR server, LPCSTR user,
                           LPCSTR password, LPCSTR account, LPSTR collection, WORD capacity, FTPNOTIFY* notify);
FTPCORE_API short FTPLOGOUT(FTPHANDLE handle, FTPSETTINGS* settings, FTPNOTIFY* notify);
FTPCORE_API short FTPDISCONNECT(FTPHANDLE handle, FTPSETTINGS* settings, FTPNOTIFY* notify);
// Loads the listing layout of the session's server type into the session
// and the settings.
FTPCORE_API void FTPDEFAULTHOSTFIELDS(FTPHANDLE handle, FTPSETTINGS* settings);
// The server's display name; 1 when its type is known.
FTPCORE_API short FTPHOSTNAME(FTPHANDLE handle, FTPSETTINGS* settings, LPSTR buffer, WORD capacity);

// Level -1 is the parent, 0..98 an index into the path as shown, 99 or
// more (255) a complete path in `name`.
#define FTPPATH_PARENT (-1)
#define FTPPATH_COMPLETE 255
FTPCORE_API short FTPSETHOSTPATH(FTPHANDLE handle, FTPSETTINGS* settings, short level, LPCSTR name, FTPNOTIFY* notify);
// Mode 0 always splits off the last component; otherwise only a last
// component with a wildcard. Each output needs room for the path and two
// more characters.
FTPCORE_API void FTPSPLITDIRWILD(FTPHANDLE handle, FTPSETTINGS* settings, WORD mode, LPCSTR path, LPSTR directory,
                                 LPSTR name, FTPNOTIFY* notify);
// 1 when the name holds one of the server's wildcards; `wildcards` gets
// them (two bytes) when the server takes wildcards, else two zeros.
FTPCORE_API short FTPHOSTWILDCARDS(FTPHANDLE handle, LPCSTR name, LPSTR wildcards);

// ---- the FTP server -------------------------------------------------------
// The server program's records of the configuration store, byte for byte.
#pragma pack(push, 1)
typedef struct SERVERGLOBAL {
  char password[31];  // the server program's lock password, plain
  char logFile[128];
  BYTE pad;
  WORD values[35];  // SERVERG_* in table order
  HGLOBAL welcomeAll;
  HGLOBAL welcomeUser;
  HGLOBAL welcomeAnon;
  HGLOBAL unknownAddress;
  HGLOBAL invalidAddress;
} SERVERGLOBAL;

typedef struct SERVERUSER {
  char name[31];
  char password[62];  // a single byte 1: no such user
  WORD values[18];    // SERVERU_* in table order
  HGLOBAL directories;
} SERVERUSER;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(SERVERGLOBAL) == 240, "the global record is 240 bytes");
static_assert(offsetof(SERVERGLOBAL, values) == 160 && offsetof(SERVERGLOBAL, welcomeAll) == 230,
              "global record layout");
static_assert(offsetof(SERVERUSER, values) == 93 && offsetof(SERVERUSER, directories) == 129, "user record layout");
#endif

// Global keywords.
#define SERVERG_MAX_USERS 0
#define SERVERG_MAX_ANON_USERS 1
#define SERVERG_TIMEOUT_SESSION 2
#define SERVERG_MAX_FAILED_LOGINS 3
#define SERVERG_REJECT_IF_FAILED_LOGIN 4
#define SERVERG_MAX_IDLE_TIME 12
#define SERVERG_MAX_LOGIN_TIME 13
#define SERVERG_TIME_SLICE 14
#define SERVERG_RESOLVE_IP_ADDRESS 15
#define SERVERG_UNIX_STYLE 16
#define SERVERG_DISABLE_WELCOME_ALL 17
#define SERVERG_LOGGING_FILTER 20
#define SERVERG_SHOW_HIDDEN_FILES 21
#define SERVERG_TIME_SLICE_BOOST 23
#define SERVERG_ENFORCE_FILE_SHARE 24
#define SERVERG_LOG_TO_DISK 25
#define SERVERG_WAIT_4_NAME_ADDR 26
#define SERVERG_EVENT_DRIVEN 27
#define SERVERG_CHECK_4_STOPPED_SESSION 29
#define SERVERG_MAX_LOG_FILE_SIZE 31
#define SERVERG_LOG_FILE_KEEP_PERCENT 32
#define SERVERG_MAX_LOGGING_IN_TIME 33
#define SERVERG_TCP_WINDOW_SIZE 34
// User keywords.
#define SERVERU_REQUEST_ACCOUNT 0
#define SERVERU_ANONYMOUS 1
#define SERVERU_OWNER 2
#define SERVERU_RESOLVE_PASSWORD 3
#define SERVERU_MAX_IDLE_TIME 4
#define SERVERU_MAX_LOGIN_TIME 5
#define SERVERU_TIME_SLICE 6
#define SERVERU_RESOLVE_IP_ADDRESS 7
#define SERVERU_UNIX_STYLE 8
#define SERVERU_DISABLE_WELCOME_ALL 9
#define SERVERU_DISABLE_WELCOME_USER 10
#define SERVERU_DISABLE_WELCOME_ANON 11
#define SERVERU_LOGGING_FILTER 12
#define SERVERU_SHOW_HIDDEN_FILES 13
#define SERVERU_FORCE_ENCRYPTION 14
#define SERVERU_TIME_SLICE_BOOST 15
#define SERVERU_ENFORCE_FILE_SHARE 16
#define SERVERU_DISABLE_USER 17

// SERVERREADGLOBAL flags.
#define SERVERREAD_WELCOME_ALL 0x01
#define SERVERREAD_WELCOME_USER 0x02
#define SERVERREAD_WELCOME_ANON 0x04
#define SERVERREAD_UNKNOWN_ADDRESS 0x08
#define SERVERREAD_INVALID_ADDRESS 0x10
#define SERVERREAD_LISTS_ONLY 0x80

FTPCORE_API short SERVERREADGLOBAL(SERVERGLOBAL* global, WORD flags);
FTPCORE_API short SERVERREADGLOBALVALUE(WORD index);
FTPCORE_API short SERVERWRITEGLOBAL(SERVERGLOBAL* global, FTPNOTIFY* sink);
FTPCORE_API short SERVERWRITEGLOBALVALUE(SERVERGLOBAL* global, WORD index);
FTPCORE_API short SERVERGETDEFAULTSTRING(WORD type, LPSTR buffer, WORD size);
FTPCORE_API short SERVERREADUSER(SERVERUSER* user, SERVERGLOBAL* global);
FTPCORE_API short SERVERREADUSERVALUE(LPCSTR name, SERVERGLOBAL* global, WORD index);
FTPCORE_API short SERVERWRITEUSER(SERVERUSER* user, SERVERGLOBAL* global, FTPNOTIFY* sink);
FTPCORE_API short SERVERWRITEUSERVALUE(SERVERUSER* user, SERVERGLOBAL* global, WORD index);
FTPCORE_API short SERVERDELETEUSER(LPCSTR name);
FTPCORE_API HGLOBAL SERVERLISTUSERS(void);
FTPCORE_API short SERVERDUMPUSERS(SERVERGLOBAL* global, FTPNOTIFY* sink);
FTPCORE_API HGLOBAL SERVERREADTCPLISTS(WORD type);
FTPCORE_API short SERVERWRITETCPLISTS(WORD type, HGLOBAL list);
FTPCORE_API short SERVERWRITETCPRANGE(WORD type, LPCSTR start, LPCSTR end);
FTPCORE_API short SERVERDELETETCPRANGE(WORD type, LPCSTR start);
// 0 or the first fault with its list, entry and field (1-4 the start, 5-8
// the end), each counted from 1.
#define SERVERTCP_NOT_DIGITS 4
#define SERVERTCP_ABOVE_255 5
#define SERVERTCP_END_BELOW_START 7
#define SERVERTCP_TOO_MANY 8
#define SERVERTCP_NOTHING_VALID 9
#define SERVERTCP_NOT_FOUR_FIELDS 13
FTPCORE_API short SERVERCHECKTCPLISTS(HGLOBAL validList, HGLOBAL invalidList, HGLOBAL thirdList, WORD* listNumber,
                                      WORD* entryNumber, WORD* fieldNumber);
// Resolves a host name over the session's Windows Sockets stack; the
// window's procedure sets the completion word when message
// FTPSRVMSG_RESOLVE arrives. `answer` holds 1,024 bytes aligned for a
// pointer; `address` 16.
#define SERVERRESOLVE_FAILED 2
#define SERVERRESOLVE_NO_LOOKUP 10  // not possible, timed out or cancelled
#define SERVERRESOLVE_NOT_A_NAME 11
FTPCORE_API short SERVERRESOLVEIPNAME(FTPHANDLE handle, LPCSTR name, LPSTR address, HWND window, WORD* completion,
                                      WORD* lookupHandle, LPSTR answer);
// The Cancel of the status window shown while resolving.
FTPCORE_API short CHECKCANCELCALLBACK(FTPHANDLE handle);
FTPCORE_API short SERVERCHECKUSERDIRS(WORD first, WORD second);
FTPCORE_API short SERVERPROFILEGETSTRING(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, WORD size);
FTPCORE_API LPCSTR SERVERGETPROFILEFILE(void);

// The server and its sessions are 16-bit handles, validated on every call.
typedef WORD FTPSERVERHANDLE;
typedef WORD FTPSERVERSESSION;

// Window messages the server program turns into engine calls.
#define FTPSRVMSG_ACCEPT 0x402
#define FTPSRVMSG_CLIENT_NAME 0x403
#define FTPSRVMSG_CONTROL 0x404
#define FTPSRVMSG_DATA 0x405
#define FTPSRVMSG_RESOLVE 0x406
// To the sink's command window after start (lParam 1) and stop (lParam 0).
#define FTPSRVMSG_STATE 0x65F
#define FTPSRV_STATE_STOPPED 0
#define FTPSRV_STATE_STARTED 1

// FTPSERVER event kinds and the sink's event codes.
#define FTPSRV_SCHEDULE 0
#define FTPSRV_LOOKUP_DONE 1
#define FTPSRV_CONTROL_EVENT 2
#define FTPSRV_DATA_EVENT 4
#define FTPSRVN_INFO 1
#define FTPSRVN_ERROR 2
#define FTPSRVN_REPLY 3
#define FTPSRVN_COMMAND 4
#define FTPSRVN_REFRESH 20
#define FTPSRVN_STARTED 40
#define FTPSRVN_STOPPED 41
#define FTPSRVN_SESSION_CHANGED 42
#define FTPSRVN_USERS 43
#define FTPSRVN_SHUTDOWN 44
#define FTPSRVN_LOGGED_IN 45
#define FTPSRVN_LOGGED_OUT 46

// Reasons of FTPSERVERSTOPSESSION.
#define FTPSRV_STOP_SILENT 0
#define FTPSRV_STOP_SERVER_DOWN 1
#define FTPSRV_STOP_OPERATOR 3
#define FTPSRV_STOP_CLIENT_GONE 4

FTPCORE_API FTPSERVERHANDLE FTPSERVERSTART(FTPHANDLE listening, HWND window, FTPNOTIFY* sink, short* error,
                                           WORD* listeningSocket);
FTPCORE_API FTPSERVERSESSION FTPSERVERLISTEN(FTPSERVERHANDLE server, WORD slot, WORD* controlSocket, WORD* dataSocket,
                                             FTPNOTIFY* sink, short* error);
FTPCORE_API short FTPSERVER(FTPSERVERHANDLE server, FTPSERVERSESSION session, WORD eventKind, WORD* lookupHandle,
                            WORD* dataSocket, DWORD eventDetail, FTPNOTIFY* sink);
FTPCORE_API short FTPSERVERSTOPSESSION(FTPSERVERHANDLE server, FTPSERVERSESSION session, WORD reason, FTPNOTIFY* sink);
FTPCORE_API short FTPSERVERSTOP(FTPSERVERHANDLE server, FTPNOTIFY* sink);
// FTPSERVERGETVALUE types; any other type gives 0.
#define FTPSRVV_ANONYMOUS 1  // the session user's ANONYMOUS
#define FTPSRVV_OWNER 2
#define FTPSRVV_RIGHTS 3    // of the current directory
#define FTPSRVV_PROGRESS 4  // percent of the running file transfer, -1 none
#define FTPSRVV_MAX_IDLE_TIME 5
#define FTPSRVV_MAX_LOGIN_TIME 6
#define FTPSRVV_TIME_SLICE 7
#define FTPSRVV_ENGINE_TIME 8  // milliseconds the engine used
#define FTPSRVV_LOGGED_IN 10
#define FTPSRVV_PROCESS_ID 11
// FTPSERVERSETVALUE types.
#define FTPSRVSET_NEW_ROUND 1  // start a scheduling round
#define FTPSRVSET_OWNER_PROTECTION 2
// FTPSERVERGETSTRING and FTPSERVERSETSTRING types.
#define FTPSRVS_USER 1
#define FTPSRVS_ACTIVITY 2
#define FTPSRVS_DIRECTORY 3
#define FTPSRVS_ADDRESS 4  // needs 16 bytes
#define FTPSRVS_FILE 5
#define FTPSRVS_CONNECTED_AT 6
#define FTPSRVS_LOGGED_IN_FOR 7
#define FTPSRVS_TIME_LEFT 8
#define FTPSRVS_HOST_NAME 9
#define FTPSRVS_PROTECTED_PATH 10  // FTPSERVERSETSTRING only

FTPCORE_API LONG FTPSERVERGETVALUE(FTPSERVERSESSION session, WORD type);
FTPCORE_API void FTPSERVERSETVALUE(FTPSERVERHANDLE server, WORD type, WORD value);
FTPCORE_API short FTPSERVERGETSTRING(FTPSERVERHANDLE server, FTPSERVERSESSION session, WORD type, LPSTR buffer,
                                     WORD size);
FTPCORE_API void FTPSERVERSETSTRING(FTPSERVERHANDLE server, WORD type, LPCSTR text);

// ---- the command language ---------------------------------------------------
// Runs one typed command line; its output and errors go to the sink. 0, or
// the result code, which the settings record's ERROR-CODE also receives.
FTPCORE_API short FTPDOCOMMAND(FTPHANDLE handle, FTPSETTINGS* settings, WORD echo, LPCSTR line, FTPNOTIFY* notify);
// The entry callback of mget's names listing; `extra` is the name list.
FTPCORE_API void MGETCALLBACK(HWND window, WORD kind, WORD extra, void* data);
// Collects keyword names for verify; `extra` is the collector.
FTPCORE_API void VERIFYCALLBACK(HWND window, WORD code, WORD extra, void* data);
// The message a command window answers with its width in characters.
#define FTPCWND_GET_WIDTH 0x65E
// ---- the command window ----------------------------------------------------
// (kept together: the class, its messages and the host-response calls)
// The output area with its prompt and edit field. Style bit
// FTPCWND_OUTPUT_ONLY hides the edit field. The owner (the window's parent)
// hears WM_COMMAND with the window's id and code FTPCWND_ENTERED when Enter
// is pressed, and IDCANCEL when Escape is; it then takes the line with
// FTPCWND_TAKE_LINE and runs it. It also hears FTPCWND_SELECTION when the
// output gains a selection (which can be copied, never cut) and
// FTPCWND_NO_SELECTION when it loses it.
#define FTPCWND_CLASS "ftpcorecommandwindow"
#define FTPCWND_OUTPUT_ONLY 0x0001L
#define FTPCWND_ENTERED 1
#define FTPCWND_SELECTION 2
#define FTPCWND_NO_SELECTION 3
#define FTPCWND_SCROLLBAR_ID 7701
#define FTPCWND_EDIT_ID 7702
#define FTPCWND_MAX_LINES 1000
// Output kinds: the notification codes 1-7 a client forwards; 2 and 5 show
// "*", 3 ">" and 6 the prompt before the text, the others nothing.
#define FTPCWND_ADD_LINE 0x658   // wParam kind, lParam text
#define FTPCWND_TAKE_LINE 0x659  // wParam capacity, lParam buffer; returns the length
#define FTPCWND_SHOW_END 0x65A
#define FTPCWND_SET_SCROLL_BATCH 0x65B  // wParam lines
#define FTPCWND_GET_SCROLL_BATCH 0x65C
#define FTPCWND_COMMAND_FINISHED 0x65D  // shows the lines still held back
#define FTPCWND_PREFIXES 0x65F          // lParam 1 off, 0 on
FTPCORE_API LRESULT FTPCWNDWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
FTPCORE_API LRESULT COMMANDLINEPROC(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
// The command window's lines in order, from the first one added after a
// reset: 1 and the line (at most capacity - 1 characters, NUL-terminated),
// or 0 when there is no further line. Peek leaves the line to be read again.
FTPCORE_API short FTPGETHOSTRESPONSE(HWND window, LPSTR buffer, WORD capacity);
FTPCORE_API short FTPPEEKHOSTRESPONSE(HWND window, LPSTR buffer, WORD capacity);
FTPCORE_API void FTPRESETHOSTRESPONSE(HWND window);
// ---- end of the command window ---------------------------------------------
// The preview window: FTPVIEW_NEXT when the user asked for the next file,
// else 0.
#define FTPVIEW_CLIENT_FILE 0x0001
#define FTPVIEW_SERVER_FILE 0x0002
#define FTPVIEW_FIXED_FONT 0x0080  // the system's fixed-pitch font
#define FTPVIEW_GIVEN_TEXT 0x0100  // `source` is the text itself
#define FTPVIEW_NEXT_FILE 0x0200   // a next file is offered
#define FTPVIEW_PARTIAL 0x0400     // the file is partial
#define FTPVIEW_NEXT 1
FTPCORE_API short FTPVIEWDIALOG(HWND owner, FTPSETTINGS* settings, LPCSTR source, LPCSTR name, WORD flags,
                                FTPNOTIFY* notify);
FTPCORE_API BOOL FTPVIEWDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Runs a modal dialog with the help filter: F1 in it posts command
// FTPHELP_COMMAND to the dialog, Escape posts Cancel.
#define FTPHELP_COMMAND 50
FTPCORE_API int HELPDIALOGBOXPARAM(HINSTANCE module, LPCSTR dialogTemplate, HWND owner, DLGPROC procedure,
                                   LPARAM parameter);
FTPCORE_API LRESULT FTPHELPMESSAGEFILTERHOOK(int code, WPARAM wParam, LPARAM lParam);
// The "FTP Server Wizard" (the engine's dialog template 102): the user's
// server profiles in qftp.ini's "FTP Server Profiles", matched at login by
// their greeting and SYST reply. The parameter is the owner window.
#define FTPWIZARD_TEMPLATE 102
FTPCORE_API BOOL FTPWIZARDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The module's directory and "qftp.hlp" (FTPHELP_CLIENT) or "qftps.hlp";
// the buffer holds FTPHELP_NAME_SIZE bytes. Returns the length.
#define FTPHELP_CLIENT 1
#define FTPHELP_NAME_SIZE 144
FTPCORE_API short FTPGETHELPFILENAME(HINSTANCE module, LPSTR buffer, WORD which);
// The help viewer on a help file: at the topic of a keyword, of a context
// number, or of a dialog (its title up to the first '-' or '(', without the
// blanks before it); WINHELPQUIT closes the file's viewer. FALSE when the
// file or the topic could not be shown (the person was told why).
FTPCORE_API BOOL WINHELPDIALOG(HWND mainWindow, LPCSTR helpFile, HWND dialog);
FTPCORE_API BOOL WINHELPSTRING(HWND mainWindow, LPCSTR helpFile, LPCSTR keyword);
FTPCORE_API BOOL WINHELPCONTEXT(HWND mainWindow, LPCSTR helpFile, DWORD context);
FTPCORE_API BOOL WINHELPQUIT(HWND mainWindow, LPCSTR helpFile);

// ---- engine window classes --------------------------------------------------
#include <platform/gdi.h>

// Registered when the library loads: "ftpcorestatusline", "ftpcoresplitbar",
// "ftpcoretoolbar", "ftpcorebtn" and "ftpcorerunningcloud". Each keeps its
// state in a record reached through its two window bytes.
#define FTPCORE_VERSION 0x400
// The engine's version, checked by programs before they create a session.
FTPCORE_API WORD FTPGETVERSION(void);
// A window's rectangle in its parent's client coordinates.
FTPCORE_API void GETWINDOWRECTREL(HWND window, HWND parent, RECT* rect);

FTPCORE_API LRESULT FTPSTATWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
FTPCORE_API LRESULT FTPSPLITWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
FTPCORE_API LRESULT FTPTBARWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
FTPCORE_API LRESULT PALBTNWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
FTPCORE_API LRESULT CLOUDWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The status line. WM_SETTEXT sets the main text, WM_SETFONT its font.
#define FTPSTAT_GETFONT 1424
#define FTPSTAT_SETBKCOLOR 1425  // lParam colour
#define FTPSTAT_GETBKCOLOR 1426
#define FTPSTAT_SETTEXTCOLOR 1427  // lParam colour
#define FTPSTAT_GETTEXTCOLOR 1428
#define FTPSTAT_SETHILITECOLOR 1429  // lParam colour
#define FTPSTAT_GETHILITECOLOR 1430
#define FTPSTAT_SETAREATEXT 1431     // wParam area, lParam text
#define FTPSTAT_APPENDAREATEXT 1432  // wParam area 1..3, lParam text
#define FTPSTAT_HELPMODE 1433        // wParam 1 on, 0 off
#define FTPSTAT_TEMPMODE 1434        // wParam 1 on, 0 off
#define FTPSTAT_SET3D 1435
#define FTPSTAT_AREA_MAIN 1
#define FTPSTAT_AREA_METHOD 2
#define FTPSTAT_AREA_HELP 3
#define FTPSTAT_AREA_TEMPORARY 4
#define FTPSTAT_TEXT_SIZE 256  // main, help and temporary texts, with the NUL
#define FTPSTAT_METHOD_SIZE 20

// The split bar: the parent's y of the bar's top after the last drag, and
// the drag's limits as offsets from the parent's client top.
#define FTPSPLIT_GETPOS 1524
#define FTPSPLIT_SETLIMITS 1525  // wParam upper, lParam lower
// Codes in the high word of the command message to the parent.
#define FTPSPLIT_DRAGBEGIN 1
#define FTPSPLIT_DRAGEND 2

// The toolbar: 1574 takes the module holding the bitmaps in wParam and a
// table of FTPTOOLBARITEM records, ended by kind 0, in lParam.
#define FTPTBAR_CREATEBUTTONS 1574
#define FTPTBAR_SET3D 1575
#define FTPTBAR_END 0
#define FTPTBAR_START 1
#define FTPTBAR_BUTTON 2
#define FTPTBAR_GAP 3
#define FTPTBAR_BITMAP_NAME 24
#pragma pack(push, 1)
typedef struct FTPTOOLBARITEM {
  WORD kind;                         // FTPTBAR_*
  WORD value;                        // start: x in dialog units; button: width; gap: pixels
  WORD command;                      // button: command identifier
  char bitmap[FTPTBAR_BITMAP_NAME];  // button: bitmap resource name, NUL-terminated
  WORD radio;                        // button: 1 one of a radio group, 0 a push button
  DWORD style;                       // button: PALBTN_ACCEPT_* bits
} FTPTOOLBARITEM;
#pragma pack(pop)
#ifdef __cplusplus
static_assert(sizeof(FTPTOOLBARITEM) == 36 && offsetof(FTPTOOLBARITEM, bitmap) == 6 &&
                  offsetof(FTPTOOLBARITEM, radio) == 30 && offsetof(FTPTOOLBARITEM, style) == 32,
              "FTPTOOLBARITEM is 36 bytes");
#endif

// The toolbar's buttons ("ftpcorebtn").
#define PALBTN_SETBITMAP 1428     // wParam bitmap; returns the previous one
#define PALBTN_SETOPTIONS 1442    // wParam display option word
#define PALBTN_HONOURGRAYED 1444  // wParam 1: a grayed button is inert
#define PALBTN_SETMODE 1446       // wParam PALBTN_MODE_*
#define PALBTN_SETCHECK 1448      // wParam checked
#define PALBTN_GETCHECK 1449
#define PALBTN_SETGRAYED 1450  // wParam grayed
#define PALBTN_MODE_PUSH 0
#define PALBTN_MODE_TOGGLE 1
#define PALBTN_MODE_RADIO 2
#define PALBTN_MODE_RADIO_GROUP 3
#define PALBTN_OPTION_TOOLBAR 256  // what the toolbar sets on its buttons
// Window-style bits: the drag kinds a button accepts.
#define PALBTN_ACCEPT_CLIENT 0x0001L
#define PALBTN_ACCEPT_SERVER 0x0002L
// Codes in the high word of the command message to the parent.
#define PALBTN_CLICKED 1
#define PALBTN_PRESSED 9
#define PALBTN_RELEASED 10
#define PALBTN_CTRLCLICKED 11
#define PALBTN_DROPPED 12

// The running cloud; its window text at creation names the first picture.
#define CLOUD_SETTRANSPARENT 1724  // lParam colour
#define CLOUD_SETFRAME 1725        // wParam 1: lParam the frame width; 0: the frame count
#define CLOUD_LOADPICTURE 1726     // lParam file name
#define CLOUD_TICK_MS 100

// The picture pop-up for start-up pictures (a BMP file).
FTPCORE_API BOOL FTPPICTUREINIT(HINSTANCE module);
FTPCORE_API BOOL FTPPICTURETERM(HINSTANCE module);
FTPCORE_API HWND FTPPICTUREDRAW(LPCSTR fileName, HINSTANCE module, HWND owner);
FTPCORE_API void FTPPICTUREERASE(HWND window);
// A palette of the colour table in the bitmap memory (a BITMAPINFO) when the
// display uses palettes, else 0.
FTPCORE_API HPALETTE PICTURECREATEPALETTE(HWND window, const BITMAPINFO* bitmapMemory);
// ---- end of the engine window classes ---------------------------------------

// ---- server status lists ------------------------------------------------------
// Three list controls for the server program's windows, registered when the
// library loads: the user status list (two text columns and a progress
// gauge per row), the user list (sorted names with check boxes) and the radio
// list (strings, one of them marked). Each is a frame owning one owner-drawn
// list box; the parent hears from it through WM_COMMAND with the control's
// identifier and (control, code) in lParam: the list box's own codes, and
// the two below.
#define FTPSTATUS_USERSTATUS_CLASS "ftpcoreuserstatus"
#define FTPSTATUS_USERLIST_CLASS "ftpcoreuserlist"
#define FTPSTATUS_RADIOLIST_CLASS "ftpcoreradlist"
#define FTPSTATUSN_DELETE_KEY 7
#define FTPSTATUSN_TOGGLED 8

// Longest column text and radio string (without the zero), longest user name.
#define FTPSTATUS_TEXT_MAX 255
#define FTPSTATUS_NAME_MAX 39

// USTATADDITEM positions besides a row number.
#define FTPSTATUS_APPEND (-1)
#define FTPSTATUS_SORTED (-2)         // by column-0 text, byte order
#define FTPSTATUS_SORTED_NOCASE (-3)  // by column-0 text, A-Z taken as a-z

// User status list messages; wParam is a column (0-2) where one is named.
#define USTATM_RESETWIDTHS (WM_USER + 201)
#define USTATM_SETREDRAW (WM_USER + 202)
#define USTATM_DESELECTALL (WM_USER + 203)
#define USTATM_SETALIGNMENT (WM_USER + 204)    // lParam: 0 left, 1 centred, 2 right
#define USTATM_SHOWCOLUMN (WM_USER + 205)      // lParam: shown flag
#define USTATM_SETCOLUMNCHARS (WM_USER + 206)  // lParam: (minimum, maximum) in average characters
#define USTATM_SETGAP (WM_USER + 207)          // lParam: gap value; 0 one average character
#define USTATM_REMEASURE (WM_USER + 208)
// User list messages.
#define ULISTM_SETREDRAW (WM_USER + 202)
#define ULISTM_DESELECTALL (WM_USER + 203)
// Radio list messages.
#define RLISTM_SETMARK (WM_USER + 201)  // lParam's low word: the row, -1 none
#define RLISTM_GETMARK (WM_USER + 202)
#define RLISTM_SETREDRAW (WM_USER + 203)
#define RLISTM_DESELECTALL (WM_USER + 204)
#define RLISTM_DRAWROWS (WM_USER + 205)  // wParam: 0 leaves rows blank

// Texts longer than FTPSTATUS_TEXT_MAX (names: FTPSTATUS_NAME_MAX) are cut
// and percentages kept within 0-100. Get and set answer 0 for a row that
// does not exist; add answers -1 when memory is short, and a set that runs
// out of memory keeps the row as it was.
FTPCORE_API short USTATADDITEM(HWND window, short position, DWORD identifier, LPCSTR text0, LPCSTR text1, WORD gauge,
                               short percent);
FTPCORE_API short USTATFINDITEM(HWND window, DWORD identifier);
// text0 and text1 hold 256 bytes; any of the five may be null.
FTPCORE_API short USTATGETITEM(HWND window, short index, DWORD* identifier, LPSTR text0, LPSTR text1, WORD* gauge,
                               WORD* percent);
FTPCORE_API short USTATSETITEM(HWND window, short index, DWORD identifier, LPCSTR text0, LPCSTR text1, WORD gauge,
                               short percent);
FTPCORE_API short ULISTADDITEM(HWND window, LPCSTR name, WORD checked);
FTPCORE_API short ULISTFINDITEM(HWND window, LPCSTR name);
// name holds 40 bytes.
FTPCORE_API short ULISTGETITEM(HWND window, short index, LPSTR name, WORD* checked);
// The row's new index (it may move to keep the names sorted), or -1.
FTPCORE_API short ULISTSETITEM(HWND window, short index, LPCSTR name, WORD checked);
FTPCORE_API LRESULT USTATWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
FTPCORE_API LRESULT USTATLISTBOXSUBPROC(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
FTPCORE_API LRESULT ULISTWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
FTPCORE_API LRESULT ULISTLISTBOXSUBPROC(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
FTPCORE_API LRESULT RLISTWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
FTPCORE_API LRESULT RLISTLISTBOXSUBPROC(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
// ---- end of server status lists -----------------------------------------------
