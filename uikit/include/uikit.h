// UIKIT: the controls and dialogs shared by the suite's programs.
#pragma once

#include <filekit.h>
#include <platform/user.h>

#ifdef __cplusplus
#define UIKIT_API extern "C" __attribute__((visibility("default")))
#else
#define UIKIT_API __attribute__((visibility("default")))
#endif

// ---- the message style word ----------------------------------------------
// One 32-bit word styles the formatter and the boxes: a button set, an
// icon, the default button and the text alignment in the low fields, and
// single bits above them.
#define QMB_OK 0x00  // button sets (the low byte); any other value: OK alone
#define QMB_OKCANCEL 0x01
#define QMB_ABORTRETRYIGNORE 0x02
#define QMB_YESNOCANCEL 0x03
#define QMB_YESNO 0x04
#define QMB_RETRYCANCEL 0x05
#define QMB_YESNODELETECANCEL 0x06
#define QMB_OVERWRITECANCEL 0x07
#define QMB_OVERWRITEAPPENDCANCEL 0x08
#define QMB_OVERWRITENEWNAMECANCEL 0x09
#define QMB_OVERWRITEAPPENDNEWNAMECANCEL 0x0A
#define QMB_BUTTONS_MASK 0xFFu
#define QMB_ICONEXCLAMATION 0x0000  // icons; any other value: no icon
#define QMB_NOICON 0x0100
#define QMB_ICONSTOP 0x0200
#define QMB_ICONQUESTION 0x0300
#define QMB_ICONINFORMATION 0x0400
#define QMB_ICON_MASK 0x0F00u
#define QMB_ICON_SHIFT 8
#define QMB_DEFBUTTON2 0x1000  // the default button; 0: the first
#define QMB_DEFBUTTON3 0x2000
#define QMB_DEFBUTTON4 0x3000  // or the last one when there are fewer
#define QMB_DEFBUTTON_MASK 0xF000u
#define QMB_DEFBUTTON_SHIFT 12
#define QMB_CENTER 0x00000  // text alignment; 0x30000 is left as well
#define QMB_LEFT 0x10000
#define QMB_RIGHT 0x20000
#define QMB_ALIGN_MASK 0x30000u
#define QMB_ALIGN_SHIFT 16
#define QMB_AUTOCLOSE 0x00040000u      // closes itself after 3 seconds as if OK were chosen
#define QMB_INPUT_EMPTY 0x02000000u    // accept box: the field starts empty
#define QMB_INPUT_HIDDEN 0x04000000u   // accept box: the field hides what is typed
#define QMB_NOHELP 0x08000000u         // no Help button
#define QMB_TEXT_FORMAT 0x10000000u    // the format is a text pointer, not a string number
#define QMB_TEXT_TITLE 0x20000000u     // the title is a text pointer, not a string number
#define QMB_RESTORE_OWNER 0x40000000u  // restore a minimised owner first
#define QMB_BEEP 0x80000000u           // sound the standard beep first

// The buttons; a box returns the number of the one chosen, each button's
// caption is the library's string of its number.
#define QMB_ID_OK 1
#define QMB_ID_CANCEL 2
#define QMB_ID_ABORT 3
#define QMB_ID_RETRY 4
#define QMB_ID_IGNORE 5
#define QMB_ID_YES 6
#define QMB_ID_NO 7
#define QMB_ID_APPEND 8
#define QMB_ID_NEWNAME 9
#define QMB_ID_OVERWRITE 10
#define QMB_ID_DELETE 11
#define QMB_ID_HELP 12

// ---- message formatter -------------------------------------------------
// The format is the first variable argument: a 16-bit string number of
// `module`, or a text pointer with QMB_TEXT_FORMAT. The output
// holds up to 1,024 bytes. Conversions:
// c d i u x X (16-bit), ld li lu lx lX (32-bit), s Fs (text), Rs (string
// number), Us/Ls (text upper/lower-cased), p (pointer), and "!n" before a
// conversion to take the n-th argument.
UIKIT_API int _QWSPRINTF(HINSTANCE module, DWORD style, LPSTR output, ...);
// The same with a packed list: the format (2 bytes, or a pointer), then the
// arguments back to back (2 bytes, 4 bytes, pointers).
UIKIT_API int QWVSPRINTF(HINSTANCE module, DWORD style, LPSTR output, const void* formatAndArguments);

// ---- help associations ----------------------------------------------------
// Binds a help file (when given) and a font (when not 0) to a window; boxes
// owned by it or its children use them. Returns 1.
UIKIT_API int QMBASSOCIATE(HWND window, LPCSTR helpFile, HANDLE font);
UIKIT_API int QMBASSOCIATEHELP(HWND window, LPCSTR helpFile);
// Sets the font boxes owned by a window use, or with 0 gives them their own
// font back (which QMBASSOCIATE cannot); returns the font set before, so
// that one box can have a font of its own.
UIKIT_API HANDLE QMBSWAPFONT(HWND window, HANDLE font);
// The folder of a module's file, without the last backslash; 0 without a name.
UIKIT_API int GETINSTANCEDIRECTORY(HINSTANCE module, LPSTR buffer, int size);

// ---- message and accept boxes ---------------------------------------------
// After the fixed words come the title (a 16-bit string number of `module`,
// 0 for none, or a text pointer with QMB_TEXT_TITLE), the format (as
// for _QWSPRINTF) and its arguments. The help keyword is a string number of
// `module` (0: none). Returns the number of the button chosen, -1 when the
// box cannot be shown.
UIKIT_API int _QMESSAGEBOXF(HWND owner, HINSTANCE module, DWORD style, UINT helpKeyword, ...);
// The same with an input field of at most `inputSize` characters; `input`
// holds inputSize + 1 bytes and gets the field's text unless Cancel
// (QMB_ID_CANCEL) was chosen.
UIKIT_API int _QACCEPTBOXF(HWND owner, HINSTANCE module, DWORD style, UINT helpKeyword, LPSTR input, int inputSize,
                           ...);
// The box's dialog procedure and its message-filter hook.
UIKIT_API BOOL QMBDLG(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
UIKIT_API LRESULT QMBHOOK(int code, WPARAM wParam, LPARAM lParam);
// Moves `window` to the centre of `other` (0: the screen), kept on the screen.
UIKIT_API void QCENTERDIALOG(HWND window, HWND other);
// A box's message is the text of its static control QMB_TEXT_ID and an accept
// box's field is the edit control QMB_INPUT_ID, for hosts that answer boxes
// without a screen.
#define QMB_TEXT_ID 100
#define QMB_INPUT_ID 101

// ---- transfer status window -------------------------------------------------
// Kind: the low byte chooses the window; STATUS_KEEP_DIALOG_FONT keeps the
// dialog's font on the small fields. An x with STATUS_CENTER_OVER_OWNER
// centres the window over its owner.
#define STATUS_KIND_FULL 1        // gauge, clock and status lines
#define STATUS_KIND_LINES_ONLY 2  // the status lines only
#define STATUS_KEEP_DIALOG_FONT 0x100
#define STATUS_CENTER_OVER_OWNER 0x8000
// The Cancel button's control id.
#define STATUS_CANCEL_ID 2
typedef void (*STATUSCANCELPROC)(WORD argument);
UIKIT_API HWND STATUSWINDOWCREATE(HWND owner, WORD kind, int x, int y, STATUSCANCELPROC cancel, WORD argument);
UIKIT_API void STATUSWINDOWDESTROY(HWND window, int* x, int* y);
// The fields: a number field takes the number in place of the pointer.
#define STATUS_FIELD_DIRECTION 1  // number: STATUS_SENDING, STATUS_RECEIVING, other transferring
#define STATUS_FIELD_SIZE_KIND 2  // number: STATUS_SIZE_*
#define STATUS_FIELD_NAME 3       // text: the name line
#define STATUS_FIELD_FROM_TO 4    // text: the line under it ("to", "from")
#define STATUS_FIELD_BYTES 5      // number: bytes moved
#define STATUS_FIELD_TOTAL 6      // number: bytes expected
#define STATUS_FIELD_LINE1 7      // text: status lines 1 to 4
#define STATUS_FIELD_LINE2 8
#define STATUS_FIELD_LINE3 9
#define STATUS_FIELD_LINE4 10
#define STATUS_FIELD_CANCEL_CAPTION 12  // text
#define STATUS_FIELD_CANCEL_ENABLE 13   // none disables Cancel, anything else enables it
#define STATUS_FIELD_USER_VALUE 14      // number, kept for the caller
#define STATUS_FIELD_ESTIMATE 15        // number: the time estimate on (non-zero) or off
#define STATUS_FIELD_START_BYTES 16     // number: bytes present before this transfer
// Read-only fields of STATUSWINDOWGET, for a caller that shows progress its
// own way (a terminal's progress line): the clock's elapsed seconds, and the
// estimate in milliseconds (STATUS_REMAINING_STALLED, STATUS_REMAINING_NONE).
#define STATUS_FIELD_ELAPSED 17
#define STATUS_FIELD_REMAINING 18
#define STATUS_REMAINING_STALLED (-1)
#define STATUS_REMAINING_NONE (-2)
#define STATUS_SENDING 1
#define STATUS_RECEIVING 2
#define STATUS_SIZE_RECORDS 1
#define STATUS_SIZE_CHARACTERS 2
#define STATUS_SIZE_ESTIMATED 3
#define STATUS_SIZE_UNKNOWN 4
UIKIT_API void STATUSWINDOWSET(HWND window, WORD field, const void* value);
// Direction, user value, bytes, total, start bytes, elapsed and remaining;
// 0 for other fields.
UIKIT_API LONG STATUSWINDOWGET(HWND window, WORD field);
UIKIT_API void STATUSWINDOWRESET(HWND window);
UIKIT_API void STATUSWINDOWSTARTCLOCK(HWND window);
UIKIT_API void STATUSWINDOWSTOPCLOCK(HWND window);
UIKIT_API BOOL STATUSWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
UIKIT_API LRESULT PUSHBUTTONSUBPROC(HWND button, UINT message, WPARAM wParam, LPARAM lParam);
// The gauge "uikitQthrottle".
UIKIT_API LRESULT THROTTLEWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
#define THROTTLE_SETTOTAL 2024     // lParam the total; wParam 1 repaints at once
#define THROTTLE_SETPOSITION 2025  // lParam the position; wParam 1 redraws the bar

// ---- drag and drop between the library's controls ---------------------------
// A drag carries a list of file names from a source (a file list, or a
// button) to a registered drop target. The drag handle is shareable memory;
// the receiver of QDRAG_DROP owns it and releases it with QDRAGFINISH.
#define QDRAG_KIND_CLIENT 1  // names of local files, dragged from the client side
#define QDRAG_KIND_SERVER 2  // names of server files
// Messages sent to registered targets (wParam the drag handle unless noted).
#define QDRAG_DROP 4027     // the names were dropped on this target; it calls QDRAGFINISH
#define QDRAG_STARTED 4028  // a drag began somewhere else
#define QDRAG_ENDED 4029    // that drag is over (dropped or refused)
#define QDRAG_HOVER \
  4030  // targets with hover feedback: wParam 1 the pointer is over it
        // (lParam its client point), 0 it left
// Library cursors shown while dragging.
#define QDRAG_CURSOR_ONE 900   // one name
#define QDRAG_CURSOR_MANY 901  // several names
#define QDRAG_CURSOR_NONE 902  // no target here
// QDRAGQUERYFILE copies at most this many characters of a name, plus the
// terminator, into a buffer of QDRAG_NAME_BUFFER bytes.
#define QDRAG_NAME_BUFFER 256

typedef struct QDRAGINITIATOR {
  HWND source;  // the source's window (a file list's inner list box)
  WORD kind;    // QDRAG_KIND_*
} QDRAGINITIATOR;

// Registers (accept 1) or removes (accept 0) a drop target taking the drag
// kinds of the bit set `kinds` (1 client, 2 server); with `hoverFeedback` it
// is told of the pointer passing over it. Registering returns non-zero, 0 when
// memory ran out.
UIKIT_API BOOL QDRAGACCEPTFILES(HWND window, BOOL accept, WORD kinds, BOOL hoverFeedback);
// The drag's kind and source (initiator may be null); 0 for a handle that is
// not a drag.
UIKIT_API WORD QDRAGQUERYINITIATOR(HANDLE drag, QDRAGINITIATOR* initiator);
// index -1: the number of names. Otherwise the length of name `index` (0 when
// out of range); with a buffer, at most size - 1 characters and a terminator
// are copied (nothing when size is 0).
UIKIT_API int QDRAGQUERYFILE(HANDLE drag, int index, LPSTR buffer, int size);
// Releases the drag's names and the handle.
UIKIT_API void QDRAGFINISH(HANDLE drag);

// ---- file list "uikitQfilelist" ----------------------------------------------
// Styles (low bits of the window style).
#define FILELIST_CLIENT 0x01      // drags out are client kind; takes server drops
#define FILELIST_SERVER 0x02      // drags out are server kind; takes client and shell drops
#define FILELIST_DRAGSOURCE 0x04  // pressing on the selection and moving starts a drag
#define FILELIST_DROPTARGET 0x08  // registered as a drop target
#define FILELIST_DETAILED 0x10    // six text columns; otherwise the name alone
#define FILELIST_HSCROLL 0x20     // horizontal scroll bar following the columns' width
#define FILELIST_COLUMNS 6
// The longest string an item keeps; a longer name is refused.
#define FILELIST_MAX_STRING 255
// Positions for FILELISTADDITEM(2): 0 or more inserts at that index.
#define FILELIST_APPEND (-1)
#define FILELIST_SORT_NAME (-2)            // name by bytes, ascending
#define FILELIST_SORT_NAME_NOCASE (-3)     // name ignoring case
#define FILELIST_SORT_NEWEST (-4)          // number 1 descending
#define FILELIST_SORT_LARGEST (-5)         // number 0 descending
#define FILELIST_SORT_TYPE_NOCASE (-6)     // string 1 then name, ignoring case
#define FILELIST_SORT_TYPE (-7)            // string 1 then name, by bytes
#define FILELIST_SORT_COLUMN5_NOCASE (-8)  // string 5 ignoring case
// Match mode of FILELISTGETITEM/SETITEM: exact names; any other value
// ignores case.
#define FILELIST_MATCH_EXACT (-2)
// Messages.
#define FILELIST_FILLFROMPATTERNS 1224  // lParam the patterns (not changed)
#define FILELIST_RESET 1225
#define FILELIST_REDRAW 1226  // wParam on/off
#define FILELIST_DESELECTALL 1227
#define FILELIST_COLUMNALIGN 1228    // wParam column, lParam 0 left 1 centred 2 right
#define FILELIST_COLUMNVISIBLE 1229  // wParam column, lParam 0/1
#define FILELIST_COLUMNWIDTH 1230    // wParam column, lParam byte 0 minimum, byte 2 maximum characters
#define FILELIST_COLUMNSPACING 1231  // wParam column, lParam the spacing value
// Notification codes (high word of WM_COMMAND's lParam).
#define FILELISTN_SELCHANGE 1
#define FILELISTN_DBLCLK 2
#define FILELISTN_SELCANCEL 3
#define FILELISTN_SETFOCUS 4
#define FILELISTN_KILLFOCUS 5
#define FILELISTN_DROP 6    // names of the other side were dropped; low word the drag handle
#define FILELISTN_DELETE 7  // the Delete key was pressed

UIKIT_API LRESULT FILELISTWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
UIKIT_API LRESULT FILELISTBOXSUBPROC(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
// Index of the new item, -1 when memory ran out, the list is full (it holds
// at most 32,767 items), a string is too long or the window is no file list.
// Numbers are unsigned: a size of 2 GiB or more sorts as the large size it is.
UIKIT_API int FILELISTADDITEM2(HWND window, int position, WORD flags, LPCSTR name, LPCSTR string1, LPCSTR string2,
                               LPCSTR string3, LPCSTR string4, LPCSTR string5, DWORD number0, DWORD number1,
                               DWORD number2);
UIKIT_API int FILELISTADDITEM(HWND window, int position, WORD flags, LPCSTR name);
// The text of the selected names in list order, joined by blanks, into a
// buffer of `capacity` bytes (the text stays shorter than that); from the
// first name that does not fit nothing more is written. A quote character of
// 0 quotes nothing. `needed` (may be null) gets the length the whole text
// needs: call again with a buffer and capacity of needed + 1.
UIKIT_API DWORD FILELISTBUILDLIST2(HWND window, LPSTR buffer, DWORD capacity, char quote, BOOL quoteNamesWithQuote,
                                   char escape, char wildcard1, char wildcard2, DWORD* needed);
// The same without quoting into a buffer of `size` bytes.
UIKIT_API DWORD FILELISTBUILDLIST(HWND window, LPSTR buffer, DWORD size);
// Out strings (each may be null) receive up to FILELIST_MAX_STRING characters
// and a terminator; numbers may be null.
UIKIT_API BOOL FILELISTGETITEM(HWND window, LPCSTR name, int matchMode, LPSTR string1, LPSTR string2, LPSTR string3,
                               LPSTR string4, LPSTR string5, DWORD* number0, DWORD* number1, DWORD* number2);
UIKIT_API BOOL FILELISTSETITEM(HWND window, LPCSTR name, int matchMode, LPCSTR string1, LPCSTR string2, LPCSTR string3,
                               LPCSTR string4, LPCSTR string5, DWORD number0, DWORD number1, DWORD number2);
// ==========================================================================
// Directory list, drive list, drop picture and number field
// ==========================================================================

// ---- directory list "uikitQdirlist" ----------------------------------------
// A path as an indented chain of folders, the subdirectories of its last
// folder below it. Styles (low bits of the window style):
#define DIRLIST_CLIENT 0x01      // local paths; accepts drags of kind 2
#define DIRLIST_SERVER 0x02      // accepts drags of kind 1
#define DIRLIST_DROPTARGET 0x08  // registers as a drop target
// Messages; names and paths are cut to wParam - 1 characters and terminated.
#define DIRLIST_FILL 1124           // from the local current path; the number of items
#define DIRLIST_RESET 1125          // empties the list
#define DIRLIST_SELECTCURRENT 1126  // selects the current item
#define DIRLIST_SETCURRENT 1127     // wParam the index of the current item
#define DIRLIST_CHANGEDIR 1128      // client lists: makes the selected path current, refills unless wParam 1
#define DIRLIST_GETSELLEVEL 1129    // level of the selected item or -1
#define DIRLIST_GETSELNAME 1130     // wParam size, lParam buffer: length or -1
#define DIRLIST_GETDROPLEVEL 1131   // level of the drop item or -1
#define DIRLIST_GETDROPNAME 1132    // wParam size, lParam buffer: length or -1
#define DIRLIST_REDRAW 1133         // wParam on/off
#define DIRLIST_GETSELPATH 1134     // client lists: local path of the selected item
#define DIRLIST_GETDROPPATH 1135    // client lists: local path of the drop item
#define DIRLIST_GETCURRENT 1136     // index of the current item or -1
// Positions of DIRLISTADDITEM besides an index.
#define DIRLIST_AT_END (-1)
#define DIRLIST_SORTED (-2)         // among the items of its level, by bytes
#define DIRLIST_SORTED_NOCASE (-3)  // the same without regard to case
// Notification: files were dropped on an item (low word the drag handle).
#define DIRLISTN_DROPPED 6
UIKIT_API LRESULT DIRLISTWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
UIKIT_API LRESULT DIRLISTBOXSUBPROC(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
// The index of the new item, -1 when it cannot be added.
UIKIT_API int DIRLISTADDITEM(HWND window, int position, int level, LPCSTR name);

// ---- drive list "uikitQdrvlist" --------------------------------------------
#define DRVLIST_FILL 1324      // the result of selecting the current drive
#define DRVLIST_SELECT 1325    // wParam a drive letter; lParam 1 also notifies the parent
#define DRVLIST_GETDRIVE 1326  // the selected drive (0 = A) or -1
// Notification besides the combo box's own: a drive was chosen by its letter.
#define DRVLISTN_LETTER 1
// Drive classes, also the numbers of the library's bitmaps drawn for them.
#define DRIVECLASS_REMOVABLE 1
#define DRIVECLASS_FIXED 2
#define DRIVECLASS_NETWORK 3
#define DRIVECLASS_RAMDISK 4
#define DRIVECLASS_CDROM 5
UIKIT_API LRESULT DRVLISTWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
UIKIT_API LRESULT COMBOBOXSUBPROC(HWND combo, UINT message, WPARAM wParam, LPARAM lParam);

// ---- drop picture "uikitQdroppic" ------------------------------------------
// The window text names a bitmap resource of the module that creates it.
#define DROPPIC_KIND1 0x01  // accepts drags of kind 1 and File Manager drops
#define DROPPIC_KIND2 0x02  // accepts drags of kind 2
// Notification: accepted files were dropped (low word the drag handle).
#define DROPPICN_DROPPED 2024
UIKIT_API LRESULT DROPPICWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- number field "uikitQnumfield" -----------------------------------------
#define NUMFIELD_SETRANGE 2224   // lParam: low word minimum, high word maximum
#define NUMFIELD_SETWRAP 2225    // wParam 0/1
#define NUMFIELD_SETSIGNED 2226  // wParam 0/1; the format follows unless one was given
#define NUMFIELD_STEPUP 2227
#define NUMFIELD_STEPDOWN 2228
#define NUMFIELD_SETFORMAT 2229  // lParam the format that writes the number back
#define NUMFIELD_SET3D 2230      // wParam 0/1: a sunken frame
// Notification: stepping wrapped round.
#define NUMFIELDN_WRAPPED 0x4000
UIKIT_API LRESULT NUMFIELDWNDPROC(HWND field, UINT message, WPARAM wParam, LPARAM lParam);

// ---- show button "uikitQshowbtn", spin "uikitQspin", transfer button "uikitQxfrbtn"
// The two buttons draw their window text on a raised face, sunken while
// pressed by the left mouse button (as long as the mouse stays over them) or
// held by the space bar, and send BN_CLICKED to the parent when released
// over themselves. The transfer button draws an arrow before its caption.
#define XFRBTN_LEFT 0x0001  // the arrow points left (to the client side), else right
UIKIT_API LRESULT SHOWBTNWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
UIKIT_API LRESULT XFRBTNWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The spin's upper and lower halves send the parent WM_VSCROLL, wParam
// SB_LINEUP or SB_LINEDOWN and lParam MAKELPARAM(0, spin), once on the press,
// again after SPIN_FIRST_DELAY and every SPIN_REPEAT_INTERVAL while the half
// stays held under the mouse, and SB_ENDSCROLL on the release. With the
// focus the up and down keys step it too.
#define SPIN_FIRST_DELAY 400      // milliseconds
#define SPIN_REPEAT_INTERVAL 100  // milliseconds
UIKIT_API LRESULT SPINWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
