// The codes every part of the client uses to speak about the kind of
// server at the other end: the server types, the traits bits a type loads
// into the session, the listing styles and the directory styles. The
// session keeps the type as a word (256 while login sets up); the names
// here are the only spelling of its values.
#pragma once

#include <ftpcore.h>

namespace ftpcore {

// The built-in server types, the row numbers of the server-type table.
// Their display names are strings kStrServerTypeNames + type.
enum class ServerType : WORD {
  Unknown = 0,  // no type known; also the type after login until identified
  Unix = 1,
  UnixBsd = 2,
  VictoriaCollege = 3,
  NetWareA = 4,
  NetWareB = 5,
  WindowsNtUnix = 6,
  MultiNetVms = 7,
  UltrixModeA = 8,
  UltrixModeB = 9,
  WollongongVms = 10,
  WollongongVmsOld = 11,  // type 10 at a version of 510 or lower; a row, never a session's type
  CmuVms = 12,
  VmsTypeA = 13,
  VmsTypeB = 14,
  Ondrel = 15,
  WollongongDos = 16,
  NcsaDos = 17,
  Ka9qDos = 18,
  WindowsNtDos = 19,
  Os2 = 20,
  MacTelnetA = 21,
  MacTelnetB = 22,
  IbmVm = 23,
  IbmMvs = 24,
  IbmMvsMembers = 25,  // type 24 inside a partitioned data set; a row, never a session's type
  As400 = 26,
  Tops20 = 27,
  Mts = 28,
  Hp3000 = 29,
  Profile = 30,  // the user-defined server profile that login matched
};

inline constexpr int kServerTypeCount = 31;

// serverType while login loads the session part of the layout.
inline constexpr WORD kTypeSettingUp = 256;

constexpr WORD typeCode(ServerType type) { return WORD(type); }

// The session holds its type as a word: it compares with a name.
constexpr bool operator==(WORD code, ServerType type) { return code == typeCode(type); }

// serverTraits bits. A type's row loads all but the learned ones.
inline constexpr WORD kTraitDirectoryTree = 0x0001;       // the client shows a directory tree (value 1)
inline constexpr WORD kTraitSortDirectories = 0x0002;     // the client's server list sorts directories apart (value 4)
inline constexpr WORD kTraitAlwaysList = 0x0004;          // listings always ask LIST
inline constexpr WORD kTraitKnowsSizes = 0x0008;          // a file's size may be asked before receiving it
inline constexpr WORD kTraitNoFileInformation = 0x0010;   // nothing to learn about a single file
inline constexpr WORD kTraitAbortWorks = 0x0020;          // learned: ABOR got a 2xx reply
inline constexpr WORD kTraitUrgentAbort = 0x0040;         // Telnet interrupt and synch before ABOR
inline constexpr WORD kTraitNoAbortDrain = 0x0080;        // an aborted data connection is not read dry
inline constexpr WORD kTraitCaseSensitiveNames = 0x0100;  // file names compare with case (value 10)
inline constexpr WORD kTraitDollarEscape = 0x0200;        // learned from a 251 PWD reply: '$' in names goes as "\$"
inline constexpr WORD kTraitXCommands = 0x0400;           // learned: PWD refused, XPWD works; XPWD and XCUP
inline constexpr WORD kTraitWildcards = 0x0800;           // the wildcard characters may be offered
inline constexpr WORD kTraitVmsBlocks = 0x1000;           // VMS sizes count 512-byte blocks
inline constexpr WORD kTraitPreallocate = 0x2000;         // ALLO before a send
inline constexpr WORD kTraitPreserveNames = 0x4000;       // Kanji file names keep their spelling (value 20)

// Learned per session; they survive a change of type.
inline constexpr WORD kTraitsLearned = kTraitAbortWorks | kTraitDollarEscape | kTraitXCommands;

// detectedColumns bit that the listing parser sets when it saw a day-first
// date (the row's columns word gives the others).
inline constexpr WORD kColumnsDayFirst = 0x40;

// Listing styles: the family column of a row. A row without a family has
// its own type number as its style.
inline constexpr WORD kStyleUnix = 1;
inline constexpr WORD kStyleVms = 7;
inline constexpr WORD kStyleDos = 16;

// Directory styles: how a listing line shows a directory (a row's
// behaviour column and SERVER-DIRECTORY-STYLE).
inline constexpr WORD kDirectoryStyleNone = 0;  // the type's own rule decides
inline constexpr WORD kDirectoryStyleUnix = 1;  // a leading 'd'
inline constexpr WORD kDirectoryStyleVms = 2;   // ".DIR;" names, an entry may continue on the next line
inline constexpr WORD kDirectoryStyleDos = 3;   // "<DIR>" in a column
inline constexpr WORD kDirectoryStyleVmsOneLine = 4;

}  // namespace ftpcore
