// The server-type table: one row per type with everything the client does
// differently for it. Where its listing's columns are, how it behaves, its
// wildcards, its own listing rule, how it spells paths and how its data
// connection ends. Code asks a row for a property; it does not test type
// numbers. Row 30 is the user-defined server profile that login matched.
#pragma once

#include "servertypes/server_types.h"

namespace ftpcore {

// Columns 1-based, a length of 0 for an absent field; family 0 means the
// row's own number is its listing style.
struct ListingLayout {
  BYTE family;
  WORD nameColumn, nameLength, sizeColumn, sizeLength, dateColumn, dateLength, attrColumn, attrLength;
};

struct ServerBehaviour {
  WORD traits;
  WORD columns;  // detectedColumns
  BYTE directoryStyle;
  BYTE directoryColumn;  // column of "<DIR>"
  WORD dateStyle;
};

struct Wildcards {
  char many;
  char one;
};

// The type's own step after the column-driven reading of a listing line.
enum class ListingRule : BYTE {
  None,
  Unix,             // links, the Victoria College layout seen, "Permission denied"
  VictoriaCollege,  // the name runs to the size; sizes may run left of their column
  NetWareA,
  NetWareB,
  MultiNetVms,  // "%RMS-E-PRV" lines
  UltrixVms,    // tab-separated fields; a "Size:" line shows mode B
  Vms,
  VmsTypeA,  // "no privilege" lines
  Ka9q,      // two entries side by side on a line
  Os2,
  MacTelnetA,
  MacTelnetB,
  IbmVm,
  IbmMvs,
  As400,
  Tops20,
  Mts,
  Hp3000,
};

// How the type spells paths beyond what its listing style says.
enum class PathSplitter : BYTE {
  ByStyle,        // '/' for the Unix style, '\' after a drive for DOS, brackets for VMS
  NetWareVolume,  // "VOLUME:" first, then '/'
  Ka9q,           // the DOS style written with '/'
  MacVolume,      // the volume before the first '/'; moved through like a Unix path
  Mvs,            // data set qualifiers, and the members of a partitioned data set
  As400,          // libraries: split at '/' only
  Tops20,         // "<DIR.SUB>", and a generation after a name's second '.'
  Mts,            // ':' between components
};

// When a type's lines take the row after its own.
enum class SecondRow : BYTE {
  None,
  OldVersion,          // a reported version of kOldVersionLimit or lower
  PartitionedDataSet,  // while listing the members of one
};

inline constexpr WORD kOldVersionLimit = 510;

// How the type's data connection ends.
inline constexpr BYTE kDataDrainOnClose = 0x01;     // read it dry before closing
inline constexpr BYTE kDataAbortReplyLater = 0x02;  // ABOR's reply is flushed with the next command

// What else the client does differently for a type.
using Quirks = DWORD;
// Listings.
inline constexpr Quirks kQuirkShortListing = 0x00000001;         // SHORT-UNIX-LISTING may make the view a name list
inline constexpr Quirks kQuirkNoListOptions = 0x00000002;        // no "-d" or "-p" after LIST and NLST
inline constexpr Quirks kQuirkDetailsWithDashD = 0x00000004;     // a detailed listing is always "LIST -d"
inline constexpr Quirks kQuirkNameListExtras = 0x00000008;       // a name-list line may go on after a space
inline constexpr Quirks kQuirkDetailsOverLines = 0x00000010;     // a file's details take several lines
inline constexpr Quirks kQuirkDirectoryHeader = 0x00000020;      // no PWD: a listing begins with its directory
inline constexpr Quirks kQuirkAccessDeniedLine = 0x00000040;     // "Access is denied." ends a listing
inline constexpr Quirks kQuirkListsUnderDirectory = 0x00000080;  // a listed path goes under the current directory
// Paths.
inline constexpr Quirks kQuirkUnquotedPwd = 0x00000100;            // PWD: the path after "257 " up to a space
inline constexpr Quirks kQuirkPwdShowsNtForm = 0x00000200;         // a path's third '\' shows the DOS form
inline constexpr Quirks kQuirkPwdShowsOndrelForm = 0x00000400;     // a path's leading '/' shows the Unix form
inline constexpr Quirks kQuirkChangesAsGiven = 0x00000800;         // every directory change is sent as given
inline constexpr Quirks kQuirkReturnsAfterRefusal = 0x00001000;    // a refused change is followed by a change back
inline constexpr Quirks kQuirkFirstCharacterNotWild = 0x00002000;  // a name's first character is no wildcard
inline constexpr Quirks kQuirkLibraryTree = 0x00004000;            // QSYS shows its libraries as a tree
// Transfers and commands.
inline constexpr Quirks kQuirkShortensNames = 0x00010000;    // listings cut long names with "..."
inline constexpr Quirks kQuirkMacBinary = 0x00020000;        // takes a binary file's MacBinary header itself
inline constexpr Quirks kQuirkDiscLimit = 0x00040000;        // a large file is stored with ";DISC=records"
inline constexpr Quirks kQuirkDeletesWithDltf = 0x00080000;  // a file (not a member) is deleted with DLTF
// Identification.
inline constexpr Quirks kQuirkSendsClock = 0x00100000;  // the greeting carries the server's clock

struct ServerRow {
  ServerType type;
  ListingLayout layout;
  ServerBehaviour behaviour;
  Wildcards wildcards;
  ListingRule rule = ListingRule::None;
  PathSplitter splitter = PathSplitter::ByStyle;
  SecondRow secondRowWhen = SecondRow::None;
  BYTE data = 0;
  Quirks quirks = 0;

  bool has(Quirks quirk) const { return (quirks & quirk) != 0; }
  bool drainsData() const { return (data & kDataDrainOnClose) != 0; }
  bool answersAbortLater() const { return (data & kDataAbortReplyLater) != 0; }
  // Its paths separate components with '/' or '\' (the Mac volumes too).
  bool slashOrBackslash(WORD style) const {
    return style == kStyleUnix || style == kStyleDos || splitter == PathSplitter::MacVolume;
  }
  // Its version text is read as a number, for the second row.
  bool readsVersionNumber() const { return secondRowWhen == SecondRow::OldVersion; }
};

// The row of a type; row 0 for a number outside the table (256 included).
const ServerRow& serverRow(WORD type);
inline const ServerRow& serverRow(ServerType type) { return serverRow(typeCode(type)); }

// Login copies a matched profile's three parts into row 30.
void setProfileRow(const ListingLayout& layout, const ServerBehaviour& behaviour, Wildcards marks);

}  // namespace ftpcore
