// FILEKIT: buffered file streams with character-set and line translation,
// file names and matching.
//
// Names are zero-terminated 8-bit texts in the Windows character set. Calls
// return 1 (or a non-zero handle) on success and 0 on failure unless stated,
// and leave an error code for the calling task (QFILEERRORVAL).
#pragma once

#include <platform/kernel.h>

#ifdef __cplusplus
#define FILEKIT_API extern "C" __attribute__((visibility("default")))
#else
#define FILEKIT_API __attribute__((visibility("default")))
#endif

// ---- error codes ------------------------------------------------------------
#define QFILE_ERR_NONE 0
#define QFILE_ERR_ACCESS_DENIED 1
#define QFILE_ERR_FILE_EXISTS 2
#define QFILE_ERR_INVALID_DRIVE 3
#define QFILE_ERR_INVALID_HANDLE 4
#define QFILE_ERR_INVALID_NAME 5
#define QFILE_ERR_INVALID_PATH 6
#define QFILE_ERR_SHARING 7
#define QFILE_ERR_TOO_MANY_FILES 8
#define QFILE_ERR_MISC 9
#define QFILE_ERR_NO_MEMORY 10
#define QFILE_ERR_NO_HANDLE 11
#define QFILE_ERR_DISK_FULL 12
#define QFILE_ERR_COMPRESSION_CONFLICT 13
#define QFILE_ERR_CANNOT_INSERT 14
#define QFILE_ERR_INSERT_TOO_LONG 15
#define QFILE_ERR_INTERNAL 16
#define QFILE_ERR_RECORD_TOO_LONG 17
#define QFILE_ERR_NAME_TOO_LONG 18
#define QFILE_ERR_EXTENSION_TOO_LONG 19
#define QFILE_ERR_CURRENT_DIRECTORY 20

// ---- records ----------------------------------------------------------------
typedef WORD QFILEHANDLE;  // 0 = none
typedef WORD QFILEMATCH;   // 0 = none

#pragma pack(push, 1)
// Day, month, year - 1900, seconds (or flags, in listings), minute, hour.
typedef struct FILEDATE {
  BYTE day;
  BYTE month;
  BYTE year;
  BYTE second;
  BYTE minute;
  BYTE hour;
} FILEDATE;

// What QFILEGETMATCHEXTENDED tells about an entry.
typedef struct FILEMATCHINFO {
  WORD reserved;  // left as the caller set it
  DWORD size;
  FILEDATE date;
  WORD flags;  // QFILE_MATCH_* bits; bits outside them are left alone
} FILEMATCHINFO;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(FILEDATE) == 6, "FILEDATE is six bytes");
static_assert(offsetof(FILEDATE, year) == 2 && offsetof(FILEDATE, second) == 3 && offsetof(FILEDATE, hour) == 5,
              "FILEDATE byte order");
static_assert(sizeof(FILEMATCHINFO) == 14, "match information is 14 bytes");
static_assert(offsetof(FILEMATCHINFO, size) == 2 && offsetof(FILEMATCHINFO, date) == 6 &&
                  offsetof(FILEMATCHINFO, flags) == 12,
              "match information layout");
#endif

// Access word of QFILEOPEN and QFILEAPPEND2: the system's open mode, with
// one of the sharing modes added.
#define QFILE_OPEN_READ 0x00
#define QFILE_OPEN_WRITE 0x01
#define QFILE_OPEN_READ_WRITE 0x02
#define QFILE_SHARE_COMPATIBLE 0x00
#define QFILE_SHARE_DENY_ALL 0x10
#define QFILE_SHARE_DENY_WRITE 0x20
#define QFILE_SHARE_DENY_READ 0x30
#define QFILE_SHARE_DENY_NONE 0x40

// Attribute word of QFILEGETATTRIBUTES.
#define QFILE_ATTR_READONLY 0x01
#define QFILE_ATTR_HIDDEN 0x02
#define QFILE_ATTR_DIRECTORY 0x04
#define QFILE_ATTR_DRIVE 0x08

// Flags of FILEMATCHINFO.
#define QFILE_MATCH_READONLY 0x01
#define QFILE_MATCH_HIDDEN 0x02
#define QFILE_MATCH_DIRECTORY 0x04
#define QFILE_MATCH_SYSTEM 0x10
#define QFILE_MATCH_ARCHIVE 0x20

// Longest name (terminator included) that the calls accept, and the buffer
// sizes they fill.
#define QFILE_NAME_MAX 128
#define QFILE_PATH_BUFFER 68    // QFILEGETPATH: "X:\" + 64 + "\"
#define QFILE_MATCH_BUFFER 141  // QFILEGETMATCH(EXTENDED)

// On a long-name drive of the platform (platform/dos.h) names are the
// host's, case kept: the calls take names up to QFILE_LONG_NAME_MAX bytes
// there; QFILEVALIDATEFILENAME applies the long rules (no control character
// nor \ / : * ? " < > |, at most 255 bytes a component); QFILEMAKELOCALNAME
// keeps the name, making only such characters '_' and cutting a name too
// long before its extension; matching gives long names, or the alias where
// one does not fit QFILE_MATCH_BUFFER; QFILEGETFILENAME gives the long form
// when it fits QFILE_NAME_MAX, else the short one.
#define QFILE_LONG_NAME_MAX 260
// TRUE when a name's drive (its own, else the current one) is a long-name
// drive: names there keep their case and may be QFILE_LONG_NAME_MAX bytes
// long, elsewhere QFILE_NAME_MAX.
FILEKIT_API BOOL QFILELONGNAMES(LPCSTR name);

// ---- streams ----------------------------------------------------------------
// access: one QFILE_OPEN_* mode plus one QFILE_SHARE_* sharing mode.
FILEKIT_API QFILEHANDLE QFILEOPEN(LPCSTR name, WORD access);
FILEKIT_API QFILEHANDLE QFILECREATE(LPCSTR name, WORD replace);
FILEKIT_API QFILEHANDLE QFILEAPPEND2(LPCSTR name, WORD dropCtrlZ, WORD create, WORD access);
FILEKIT_API QFILEHANDLE QFILEAPPEND(LPCSTR name, WORD dropCtrlZ, WORD create);
// Bytes read (0 at the end) or -1.
FILEKIT_API int QFILEREAD(QFILEHANDLE handle, LPVOID buffer, WORD count);
// Bytes taken or -1.
FILEKIT_API int QFILEWRITE(QFILEHANDLE handle, LPCVOID buffer, WORD count);
FILEKIT_API BOOL QFILEFLUSH(QFILEHANDLE handle);
FILEKIT_API BOOL QFILETRUNCATE(QFILEHANDLE handle);
FILEKIT_API BOOL QFILECLOSE(QFILEHANDLE handle);
FILEKIT_API DWORD QFILEGETBYTESREAD(QFILEHANDLE handle);
FILEKIT_API DWORD QFILEGETBYTESWRITTEN(QFILEHANDLE handle, WORD which);
FILEKIT_API DWORD QFILEGETSIZE(QFILEHANDLE handle);
// The DOS handle under a stream with no conversion layer and nothing waiting
// in its buffer, else 0: the caller may then have the system move the file's
// data (a kernel copy to a socket), and a later read goes on where that copy
// ended. QFILEGETBYTESREAD does not count data moved so.
FILEKIT_API WORD QFILEGETDOSHANDLE(QFILEHANDLE handle);
FILEKIT_API BOOL QFILEGETDATE(QFILEHANDLE handle, FILEDATE* date);
FILEKIT_API BOOL QFILESETDATE(QFILEHANDLE handle, const FILEDATE* date);
// The buffer must hold QFILE_NAME_MAX bytes.
FILEKIT_API BOOL QFILEGETFILENAME(QFILEHANDLE handle, LPSTR buffer);
FILEKIT_API BOOL QFILEINSERTDATA(QFILEHANDLE handle, LPCVOID data, WORD length);

// ---- file system ------------------------------------------------------------
FILEKIT_API BOOL QFILEEXISTS(LPCSTR name);
FILEKIT_API BOOL QFILEDELETE(LPCSTR name);
FILEKIT_API BOOL QFILERENAME(LPCSTR oldName, LPCSTR newName);
FILEKIT_API BOOL QFILECREATEDIR(LPCSTR name);
FILEKIT_API BOOL QFILEGETATTRIBUTES(LPCSTR name, WORD* attributes);
// The buffer must hold QFILE_PATH_BUFFER bytes.
FILEKIT_API BOOL QFILEGETPATH(LPSTR buffer);
FILEKIT_API BOOL QFILESETPATH(LPCSTR path);

// ---- errors -----------------------------------------------------------------
FILEKIT_API short QFILEERRORVAL(void);
FILEKIT_API void QFILEERRORCLEAR(void);
// Length of the text of code (negative codes use their absolute value).
FILEKIT_API int QFILEERRORSTRING(short code, LPSTR buffer, int size);

// ---- names and matching -----------------------------------------------------
FILEKIT_API BOOL QFILEVALIDATEFILENAME(LPCSTR name);
// The destination must hold the source's length plus one byte.
FILEKIT_API BOOL QFILEMAKELOCALNAME(LPCSTR source, LPSTR destination);
FILEKIT_API BOOL QFILEEXTRACTFILENAME(LPCSTR path, LPSTR destination);
FILEKIT_API BOOL QFILEEXTRACTPATH(LPCSTR path, LPSTR destination);

FILEKIT_API QFILEMATCH QFILEINITMATCH(LPCSTR pattern, WORD attributes, const FILEDATE* newest, const FILEDATE* oldest,
                                      LPCSTR exclusions);
// The name buffer must hold QFILE_MATCH_BUFFER bytes.
FILEKIT_API BOOL QFILEGETMATCHEXTENDED(QFILEMATCH handle, LPSTR name, FILEMATCHINFO* information);
FILEKIT_API BOOL QFILEGETMATCH(QFILEMATCH handle, LPSTR name);
// out[0] := 1 when the pattern has wildcards, out[1] := entries returned.
FILEKIT_API BOOL QFILEGETMATCHINFO(QFILEMATCH handle, WORD* out);
FILEKIT_API void QFILEDONEMATCH(QFILEMATCH handle);

// ---- character sets and translation ------------------------------------------
// Translation flags: the low byte converts toward the server's set, the high
// byte from it.
#define QFILE_XLAT_OEM_TO_ANSI 0x0001
#define QFILE_XLAT_TO_ROMAN8 0x0002
#define QFILE_XLAT_TO_DEC 0x0004
#define QFILE_XLAT_TO_ISO 0x0008
#define QFILE_XLAT_TO_ROMAN8_NRC 0x0010
#define QFILE_XLAT_TO_DEC_NRC 0x0020
#define QFILE_XLAT_TO_ISO_NRC 0x0040
#define QFILE_XLAT_KANJI_OUT 0x0080
#define QFILE_XLAT_ANSI_TO_OEM 0x0100
#define QFILE_XLAT_FROM_ROMAN8 0x0200
#define QFILE_XLAT_FROM_DEC 0x0400
#define QFILE_XLAT_FROM_ISO 0x0800
#define QFILE_XLAT_FROM_ROMAN8_NRC 0x1000
#define QFILE_XLAT_FROM_DEC_NRC 0x2000
#define QFILE_XLAT_FROM_ISO_NRC 0x4000
#define QFILE_XLAT_KANJI_IN 0x8000

// Kanji set codes (the set argument when a Kanji flag is given).
#define QFILE_KANJI_SHIFT_JIS 0x28
#define QFILE_KANJI_JIS 0x29
#define QFILE_KANJI_EUC 0x2A
#define QFILE_KANJI_DEC 0x2B
#define QFILE_KANJI_JIS_OLD 0x2C
#define QFILE_KANJI_JIS_SHORT 0x2D

// Mode bits of QFILESETCHARSETFLAGS.
#define QFILE_KANJI_DETECT 0x0001
#define QFILE_KANJI_HALF_TO_FULL 0x0002
#define QFILE_KANJI_FULL_TO_HALF 0x0004

// 0 or an error code (also kept as the task's file error).
FILEKIT_API WORD QFILESETCHARSETFLAGS(QFILEHANDLE handle, WORD flags, WORD set, WORD mode);
FILEKIT_API WORD QFILESETCHARSET(QFILEHANDLE handle, WORD flags, WORD set);
// A source length of -1 means up to the source's NUL. The destination gets
// at most size - 1 bytes and a NUL; the source is left as it is.
FILEKIT_API short QFILETRANSLATEBUFFER(LPCSTR source, short sourceLength, LPSTR destination, WORD destinationSize,
                                       WORD flags, WORD set);
// The destination must hold four times the source's length plus one byte.
FILEKIT_API short QFILETRANSLATEFILENAME(LPCSTR source, LPSTR destination, WORD flags, WORD preserve);

// ---- text-line conversion -------------------------------------------------------
// Line value bits of QFILESETTRANSLATION.
#define QFILE_LINE_SPACES_TO_TABS 0x0001
#define QFILE_LINE_TABS_TO_SPACES 0x0002
#define QFILE_LINE_READ_CR 0x0004
#define QFILE_LINE_READ_LF 0x0008
#define QFILE_LINE_READ_CRLF 0x0010
#define QFILE_LINE_WRITE_CR 0x0020
#define QFILE_LINE_WRITE_LF 0x0040
#define QFILE_LINE_WRITE_CRLF 0x0080
#define QFILE_LINE_CTRLZ_EOF 0x0100
#define QFILE_LINE_WRITE_CTRLZ 0x0200
#define QFILE_LINE_DELETE_TRAILING_SPACES 0x0400
#define QFILE_LINE_LONE_CR_AS_CRLF 0x0800
#define QFILE_LINE_DROP_LF 0x1000
#define QFILE_LINE_SWALLOW_LINE_END 0x2000
#define QFILE_LINE_LF_TO_CRLF 0x4000
#define QFILE_LINE_DROP_CR 0x8000

// 0 or an error code (also kept as the task's file error). Value 0 switches
// the line layer off.
FILEKIT_API WORD QFILESETTRANSLATION(QFILEHANDLE handle, WORD value, WORD tabWidth);

// ---- records and compression ------------------------------------------------
// Types of QFILESETCOMPRESSION: reading compresses, writing expands.
#define QFILE_COMPRESS_OFF 0
#define QFILE_COMPRESS_SPACES 1         // space runs, 0xFF line ends, 0xFE escapes
#define QFILE_COMPRESS_RUNS 2           // '~', count + 32, byte
#define QFILE_COMPRESS_RANKED_SPACES 4  // type 1, then ranks in a prefix code
#define QFILE_COMPRESS_RANKED 8         // the bytes' ranks in a prefix code
#define QFILE_RECORDS 32                // lines as length-prefixed records

// 0 or an error code (also kept as the task's file error). Type 0 switches
// the compression layer off; the record layer stays once on.
FILEKIT_API WORD QFILESETCOMPRESSION(QFILEHANDLE handle, WORD type);
