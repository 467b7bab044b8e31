// The common Open and Save As dialogs and the window messages registered by
// name. The dialogs list DOS files, folders and drives through the drive
// map (platform/dos.h).
#pragma once

#include <platform/user.h>

// ---- registered messages ---------------------------------------------------
// A message id for a name, 0xC000..0xFFFF: the same name (in any case) gives
// the same id for the life of the process; 0 for an empty name or when the
// range is used up.
#define REGISTERED_MESSAGE_FIRST 0xC000
PLATFORM_API UINT RegisterWindowMessage(LPCSTR name);

// What the file dialogs send to a hook, by these names:
//   FILEOKSTRING   the chosen name is in the record (lParam); a non-zero
//                  answer keeps the dialog open
//   LBSELCHSTRING  a file or folder list's selection moved: wParam the list's
//                  id, lParam MAKELPARAM(index, CD_LBSELCHANGE)
//   SHAREVISTRING  the chosen file is open elsewhere: lParam its name; the
//                  answer is one of OFN_SHAREWARN, OFN_SHARENOWARN,
//                  OFN_SHAREFALLTHROUGH
//   HELPMSGSTRING  the Help button (also sent to the record's owner window)
#define FILEOKSTRING "filedlg_FileNameOK"
#define LBSELCHSTRING "filedlg_ListSelectionChanged"
#define SHAREVISTRING "filedlg_ShareViolation"
#define HELPMSGSTRING "filedlg_Help"
#define CD_LBSELNOITEMS (-1)
#define CD_LBSELCHANGE 0
#define OFN_SHAREWARN 0
#define OFN_SHARENOWARN 1
#define OFN_SHAREFALLTHROUGH 2

// ---- the record --------------------------------------------------------------
typedef UINT(CALLBACK* LPOFNHOOKPROC)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The fields in the 16-bit order and widths; pointers are the host's.
typedef struct OPENFILENAME {
  DWORD lStructSize;  // sizeof(OPENFILENAME)
  HWND hwndOwner;
  HINSTANCE hInstance;  // the template's module (OFN_ENABLETEMPLATE)
  LPCSTR lpstrFilter;   // "Text (*.txt)\0*.txt\0All Files (*.*)\0*.*\0\0"
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1 = the first pair
  LPSTR lpstrFile;     // in: the first name; out: the full path
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;  // out: the name without its folder
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  UINT nFileOffset;     // of the name in lpstrFile
  UINT nFileExtension;  // of the extension; the terminator's when none
  LPCSTR lpstrDefExt;   // added to a name typed without extension
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
} OPENFILENAME;
#ifdef __cplusplus
static_assert(offsetof(OPENFILENAME, hwndOwner) == 4 && offsetof(OPENFILENAME, hInstance) == 6,
              "the handles follow the size as words");
static_assert(sizeof(OPENFILENAME) == 120, "the record's size on this host");
#endif
typedef OPENFILENAME* LPOPENFILENAME;

#define OFN_READONLY 0x00000001L
#define OFN_OVERWRITEPROMPT 0x00000002L
#define OFN_HIDEREADONLY 0x00000004L
#define OFN_NOCHANGEDIR 0x00000008L
#define OFN_SHOWHELP 0x00000010L
#define OFN_ENABLEHOOK 0x00000020L
#define OFN_ENABLETEMPLATE 0x00000040L
#define OFN_ENABLETEMPLATEHANDLE 0x00000080L
#define OFN_NOVALIDATE 0x00000100L
#define OFN_EXTENSIONDIFFERENT 0x00000400L
#define OFN_PATHMUSTEXIST 0x00000800L
#define OFN_FILEMUSTEXIST 0x00001000L
#define OFN_SHAREAWARE 0x00004000L
#define OFN_NOREADONLYRETURN 0x00008000L

// ---- the dialogs -------------------------------------------------------------
// The standard template of both dialogs, in the platform's own resources; a
// program's own template (OFN_ENABLETEMPLATE) keeps these control ids.
#define FILEOPENORD 1536
#define chx1 0x0410   // "Read only"
#define psh15 0x040E  // Help
#define pshHelp psh15
#define stc1 0x0440  // the current folder
#define stc2 0x0441  // "List files of type:"
#define stc3 0x0442  // "File name:"
#define stc4 0x0443  // "Drives:"
#define lst1 0x0460  // files
#define lst2 0x0461  // folders
#define cmb1 0x0470  // filters
#define cmb2 0x0471  // drives
#define edt1 0x0480  // the typed name

// TRUE with the chosen name in the record; FALSE when the user cancelled
// (CommDlgExtendedError 0) or the dialog could not run (its error code).
PLATFORM_API BOOL GetOpenFileName(OPENFILENAME* record);
PLATFORM_API BOOL GetSaveFileName(OPENFILENAME* record);

#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_NOHOOK 0x000B
#define CDERR_DIALOGFAILURE 0xFFFF
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003  // the first WORD of lpstrFile holds the size needed
PLATFORM_API DWORD CommDlgExtendedError(void);
