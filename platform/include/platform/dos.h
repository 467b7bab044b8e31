// DOS file services of the platform over the host's file system.
//
// Names are DOS names: an optional drive ("C:"), components separated by '\'
// or '/', upper-case 8.3 components. Each drive letter maps to a host
// directory (platform.ini, section [Drives], key = letter, value = host
// directory; without an entry C: is the host root). Components resolve
// without regard to case; host names that do not fit 8.3 are reached through
// the alias that find-first/next presents for them (BASE~N.EXT). ".." never
// climbs above a drive's root. Names resolve on open directory descriptors
// from the drive's root, and the kernel never follows a symbolic link on the
// way: a link is read and followed only while it stays inside its drive, so
// a link that leads outside or nowhere is refused with DOSERR_ACCESS_DENIED,
// also when it is swapped in while a call runs. A folder that cannot be
// read gives the host's error, never "not found".
//
// Every service returns a DOS error number (0 = success) unless it says
// otherwise.
#pragma once

#include <platform/types.h>

// ---- error numbers ----------------------------------------------------------
#define DOSERR_NONE 0
#define DOSERR_INVALID_FUNCTION 1
#define DOSERR_FILE_NOT_FOUND 2
#define DOSERR_PATH_NOT_FOUND 3
#define DOSERR_TOO_MANY_FILES 4
#define DOSERR_ACCESS_DENIED 5
#define DOSERR_INVALID_HANDLE 6
#define DOSERR_NOT_ENOUGH_MEMORY 8
#define DOSERR_INVALID_ACCESS 12
#define DOSERR_INVALID_DRIVE 15
#define DOSERR_CURRENT_DIRECTORY 16
#define DOSERR_NOT_SAME_DEVICE 17
#define DOSERR_NO_MORE_FILES 18
#define DOSERR_GENERAL_FAILURE 31
#define DOSERR_SHARING_VIOLATION 32
#define DOSERR_DISK_FULL 39
#define DOSERR_FILE_EXISTS 80

// The DOS error number for a host errno value.
PLATFORM_API WORD DosErrorFromErrno(int hostErrno);

// ---- attributes, dates and times --------------------------------------------
#define DOSATTR_READONLY 0x01
#define DOSATTR_HIDDEN 0x02
#define DOSATTR_SYSTEM 0x04
#define DOSATTR_VOLUME 0x08
#define DOSATTR_DIRECTORY 0x10
#define DOSATTR_ARCHIVE 0x20

// DOS time word: hour << 11 | minute << 5 | second / 2.
// DOS date word: (year - 1980) << 9 | month << 5 | day. Local time.
#define DOS_MAKETIME(h, m, s) ((WORD)(((h) << 11) | ((m) << 5) | ((s) / 2)))
#define DOS_MAKEDATE(y, mo, d) ((WORD)((((y)-1980) << 9) | ((mo) << 5) | (d)))

// ---- drives -----------------------------------------------------------------
// Drive numbers: 0 = A, 1 = B, 2 = C, ...
PLATFORM_API BYTE DosGetDrive(void);
// Makes a mapped drive current; an unmapped drive gives DOSERR_INVALID_DRIVE.
PLATFORM_API WORD DosSetDrive(BYTE drive);
PLATFORM_API BOOL DosDriveValid(BYTE drive);
// The current directory of a drive (0 = current drive, 1 = A, ...) without
// drive and leading '\' ("" at the root), as DOS gives it. `capacity` bytes at
// most are written, terminator included (64 always suffice).
PLATFORM_API WORD DosGetCurrentDir(BYTE drive, LPSTR buffer, UINT capacity);
PLATFORM_API WORD DosChangeDir(LPCSTR path);

typedef struct DOSFREESPACE {
  WORD sectorsPerCluster;
  WORD bytesPerSector;
  WORD freeClusters;   // clamped to 65535, like the 2 GB limit of DOS
  WORD totalClusters;  // clamped to 65535
  uint64_t freeBytes;  // unclamped, for callers that want the real figure
  uint64_t totalBytes;
} DOSFREESPACE;
// drive: 0 = current drive, 1 = A, ...
PLATFORM_API WORD DosGetFreeSpace(BYTE drive, DOSFREESPACE* space);

// ---- kinds of drives, volume labels and the CD-ROM extension ----------------
// Every mapped drive is fixed unless platform.ini declares it otherwise in a
// section of its own:
//   [Drive D]
//   Type=cdrom            ; fixed, removable, cdrom or network
//   Label=ONDREL_CD       ; the volume label, at most 11 characters
//   Connection=\\server\share  ; what the network query names
// A label reaches programs through find-first with the volume attribute
// alone, as "NAME.EXT" cut after eight characters ("MS-RAMDR.IVE").
#define DOSDRIVE_FIXED 0
#define DOSDRIVE_REMOVABLE 1
#define DOSDRIVE_CDROM 2
#define DOSDRIVE_NETWORK 3
#define DOS_LABEL_MAX 11
#define DOS_CONNECTION_MAX 127

typedef struct DOSDRIVEINFO {
  WORD kind;                                // DOSDRIVE_*
  char label[DOS_LABEL_MAX + 1];            // upper case; "" without one
  char connection[DOS_CONNECTION_MAX + 1];  // "" unless it names one
} DOSDRIVEINFO;

// FALSE for a drive that is not mapped.
PLATFORM_API BOOL PlatformDosDriveInfo(BYTE drive, DOSDRIVEINFO* info);
// Declares the kind, label and connection of a mapped drive, as its section
// in platform.ini would (hosts and tests); FALSE for an unmapped drive or an
// unknown kind. A label is upper-cased; characters a label cannot hold
// become '_'; longer texts are cut.
PLATFORM_API BOOL PlatformDosDescribeDrive(BYTE drive, WORD kind, LPCSTR label, LPCSTR connection);

// The DOS multiplex interrupt (2Fh) as far as the CD-ROM extension answers
// it: AX 1500h returns the number of CD-ROM drives in BX and the first of
// them in CX (0 = A); AX 150Bh with a drive in CX returns a non-zero AX for
// a CD-ROM drive (and ADADh in BX), 0 otherwise. Other functions leave the
// registers as they are.
typedef struct DOSREGISTERS {
  WORD ax;
  WORD bx;
  WORD cx;
  WORD dx;
} DOSREGISTERS;
PLATFORM_API void DosMultiplexInterrupt(DOSREGISTERS* registers);

// ---- files ------------------------------------------------------------------
// Open modes: access in bits 0-2, sharing in bits 4-6.
#define DOS_OPEN_READ 0x00
#define DOS_OPEN_WRITE 0x01
#define DOS_OPEN_READWRITE 0x02
#define DOS_SHARE_COMPAT 0x00
#define DOS_SHARE_DENYALL 0x10
#define DOS_SHARE_DENYWRITE 0x20
#define DOS_SHARE_DENYREAD 0x30
#define DOS_SHARE_DENYNONE 0x40

#define DOS_SEEK_SET 0
#define DOS_SEEK_CUR 1
#define DOS_SEEK_END 2

// Handles are small numbers from the platform's own table, validated on
// every call: a closed or invented handle gives DOSERR_INVALID_HANDLE.
// Files and character devices open; a FIFO, a socket or a block device is
// refused with DOSERR_ACCESS_DENIED, and no open ever waits for one.
PLATFORM_API WORD DosOpen(LPCSTR name, WORD mode, WORD* handle);
// Creates or truncates a file and opens it for reading and writing.
PLATFORM_API WORD DosCreate(LPCSTR name, WORD attributes, WORD* handle);
// Creates a file that must not exist yet (DOSERR_FILE_EXISTS otherwise).
PLATFORM_API WORD DosCreateNew(LPCSTR name, WORD attributes, WORD* handle);
PLATFORM_API WORD DosClose(WORD handle);
PLATFORM_API WORD DosRead(WORD handle, void* buffer, WORD count, WORD* done);
// A full disk is a short count with success, as on DOS: the caller compares
// *done with count. A count of 0 writes nothing (use DosTruncate to cut).
PLATFORM_API WORD DosWrite(WORD handle, const void* buffer, WORD count, WORD* done);
PLATFORM_API WORD DosSeek(WORD handle, LONG offset, WORD origin, DWORD* position);
// Cuts the file at the current position.
PLATFORM_API WORD DosTruncate(WORD handle);
PLATFORM_API WORD DosGetFileSize(WORD handle, DWORD* size);
PLATFORM_API WORD DosGetFileTime(WORD handle, WORD* time, WORD* date);
PLATFORM_API WORD DosSetFileTime(WORD handle, WORD time, WORD date);

// ---- names ------------------------------------------------------------------
PLATFORM_API WORD DosGetAttributes(LPCSTR name, WORD* attributes);
// Only DOSATTR_READONLY changes anything on the host (the write permission).
PLATFORM_API WORD DosSetAttributes(LPCSTR name, WORD attributes);
PLATFORM_API WORD DosDelete(LPCSTR name);
PLATFORM_API WORD DosMakeDir(LPCSTR name);
PLATFORM_API WORD DosRemoveDir(LPCSTR name);
PLATFORM_API WORD DosRename(LPCSTR from, LPCSTR to);
// The fully qualified DOS name ("C:\DIR\FILE.TXT", upper case, aliases for
// existing components) of a name; capacity 128 always suffices.
PLATFORM_API WORD DosQualifyName(LPCSTR name, LPSTR buffer, UINT capacity);

// ---- find first / next ------------------------------------------------------
#pragma pack(push, 1)
typedef struct DOSFINDBUFFER {
  BYTE reserved[21];  // the search's own state; leave it alone between calls
  BYTE attribute;
  WORD time;
  WORD date;
  DWORD size;
  char name[13];  // 8.3 name, NUL-terminated
} DOSFINDBUFFER;
#pragma pack(pop)
#ifdef __cplusplus
static_assert(sizeof(DOSFINDBUFFER) == 43, "the find buffer is 43 bytes");
static_assert(offsetof(DOSFINDBUFFER, attribute) == 21, "attribute at 21");
static_assert(offsetof(DOSFINDBUFFER, time) == 22, "time at 22");
static_assert(offsetof(DOSFINDBUFFER, date) == 24, "date at 24");
static_assert(offsetof(DOSFINDBUFFER, size) == 26, "size at 26");
static_assert(offsetof(DOSFINDBUFFER, name) == 30, "name at 30");
#endif

// DOS wildcard rules ('*' fills the rest of the name or extension field,
// '?' matches one character or the end of its field) and attribute masks
// (hidden, system and directory entries only when asked for). The buffer is
// a plain byte record; a search lives in it until find-next reports
// DOSERR_NO_MORE_FILES or DosFindClose ends it early.
PLATFORM_API WORD DosFindFirst(LPCSTR pattern, WORD attributes, DOSFINDBUFFER* find);
PLATFORM_API WORD DosFindNext(DOSFINDBUFFER* find);
PLATFORM_API void DosFindClose(DOSFINDBUFFER* find);

// ---- long names -------------------------------------------------------------
// A drive declared long-name ("[Drives] C=/home/ann,long", or "Names=long"
// in its own section, or PlatformDosSetLongNames) takes and gives the host's
// own names beside the 8.3 aliases, as a later version of DOS added
// long-name calls next to the short ones. There:
// - a component holds up to DOS_LONG_NAME_MAX bytes of the ANSI code page
//   (UTF-8 on the host, where it must fit 255 bytes too), a whole name up to
//   DOS_LONG_PATH_CAPACITY bytes with its terminator; control characters and
//   \ / : * ? " < > | are refused, blanks, dots and case are kept;
// - every call that takes a name takes long components and aliases alike;
//   new names keep the case given; a lookup finds the exact host name first,
//   else the one entry that differs only in case; when several entries
//   differ only in case from the name given, it is refused with
//   DOSERR_ACCESS_DENIED instead of reaching one of them by chance;
// - a host name with no ANSI form (not UTF-8, or a character code page 1252
//   lacks) is reached through its alias, which the long calls show as its
//   name;
// - the short calls (DosFindFirst, DosQualifyName, DosGetCurrentDir,
//   PlatformHostToDosName) keep their records, limits and 8.3 forms.
// On other drives the long calls give the short names.
#define DOS_LONG_NAME_MAX 255
#define DOS_LONG_PATH_CAPACITY 260

// TRUE for a mapped drive (0 = A) declared long-name.
PLATFORM_API BOOL DosDriveLongNames(BYTE drive);
// Declares a mapped drive (0 = A) long-name or not, as platform.ini would;
// FALSE for an unmapped drive.
PLATFORM_API BOOL PlatformDosSetLongNames(BYTE drive, BOOL longNames);

#pragma pack(push, 1)
typedef struct DOSFINDLONG {
  BYTE reserved[21];  // the search's own state, as in DOSFINDBUFFER
  BYTE attribute;
  WORD time;
  WORD date;
  uint64_t size;                         // whole, also past 4 GB
  char longName[DOS_LONG_NAME_MAX + 1];  // the long name, or the alias when it has none
  char shortName[13];                    // the 8.3 name or alias
} DOSFINDLONG;
#pragma pack(pop)
#ifdef __cplusplus
static_assert(sizeof(DOSFINDLONG) == 303, "the long find record is 303 bytes");
static_assert(offsetof(DOSFINDLONG, attribute) == 21 && offsetof(DOSFINDLONG, size) == 26 &&
                  offsetof(DOSFINDLONG, longName) == 34 && offsetof(DOSFINDLONG, shortName) == 290,
              "long find record layout");
#endif

// A search that gives long names. On a long-name drive '*' matches any run
// of characters and '?' any one, across the whole name and without regard
// to case; "*.*" matches every name; a pattern finds an entry by its long
// name or its alias. Attribute masks as for DosFindFirst.
PLATFORM_API WORD DosFindFirstLong(LPCSTR pattern, WORD attributes, DOSFINDLONG* find);
PLATFORM_API WORD DosFindNextLong(DOSFINDLONG* find);
PLATFORM_API void DosFindCloseLong(DOSFINDLONG* find);
// The fully qualified long form ("C:\Long Folder\File name.txt") of an
// existing name; components without a long form keep their alias.
PLATFORM_API WORD DosGetLongPathName(LPCSTR name, LPSTR buffer, UINT capacity);
// The current directory of a drive (0 = current drive, 1 = A, ...) in its
// long form, without drive and leading '\'.
PLATFORM_API WORD DosGetCurrentDirLong(BYTE drive, LPSTR buffer, UINT capacity);

// ---- the platform's own calls -----------------------------------------------
// Turns a DOS name ("C:\DIR\FILE.TXT", "FILE.TXT", "\DIR\X") into the host
// path it stands for, through the drive map. Returns FALSE when the name
// cannot be mapped (unknown drive, too long, climbs out of its drive).
PLATFORM_API BOOL PlatformDosToHostPath(LPCSTR dosName, LPSTR hostPath, UINT capacity);
// Maps a drive (0 = A) to a host directory, or removes it with a null root.
// Hosts such as the server use this to serve their own roots.
PLATFORM_API BOOL PlatformDosMapDrive(BYTE drive, LPCSTR hostRoot);
// Forgets the drive map, current directories and open searches and reads the
// drive map again from platform.ini (tests call it after changing the home).
PLATFORM_API void PlatformDosReset(void);
// The DOS name ("C:\WORK\README.TXT", OEM code page, aliases for long
// names) of an existing host file or folder: lexically below the root of the
// mapped drive that holds it most closely, else (the folder reached through
// a link of the host's) below the drive that holds its resolved folder. The
// walk from the drive's root follows links only inside the drive.
// Errors: DOSERR_INVALID_DRIVE outside every mapped drive or for a relative
// path, DOSERR_FILE_NOT_FOUND a missing name, DOSERR_ACCESS_DENIED a link
// that leads outside, DOSERR_PATH_NOT_FOUND a name longer than a DOS name
// holds (DOS_NAME_CAPACITY) or too long for `capacity`.
#define DOS_NAME_CAPACITY 128
PLATFORM_API WORD PlatformHostToDosName(LPCSTR hostPath, LPSTR dosName, UINT capacity);
// The host's descriptor behind an open DOS handle, or -1 for a handle that
// is not open. It is for the socket modules' kernel copy from a file to a
// socket: the descriptor stays the handle's (the caller never closes it) and
// shares its file position, so a read after the copy goes on where it ended.
PLATFORM_API int PlatformDosHostDescriptor(WORD handle);
