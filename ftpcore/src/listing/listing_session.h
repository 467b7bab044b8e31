// What the listing parser reads and changes of a session. A session record
// fills one before it hands lines to the parser and takes the changed
// fields back afterwards, so the parser does not depend on the record's
// layout and the diagnostics tool can drive it without a connection.
#pragma once

#include <ftpcore.h>

#include "servertypes/server_types.h"
#include "session/result_codes.h"

namespace ftpcore::listing {

// The PC's own date and time conventions from [intl].
struct PcDateFormat {
  WORD order = 3;  // 1 year first, 2 day first, 3 month first
  bool fourDigitYear = false;
  bool twoDigitMonth = false;
  bool twoDigitDay = false;
  bool hourLeadingZero = true;
  bool clock24 = true;
  char dateSeparator = '/';
  char timeSeparator = ':';
  char morning[8] = "";
  char afternoon[8] = "";
};

// The listing-parser word: the numeric date order seen in the listing,
// and the Unix year-position state.
inline constexpr WORD kOrderUnknown = 25;
inline constexpr WORD kOrderUndecidable = 26;

struct ListingSession {
  WORD serverType = 0;
  WORD identifiedType = 0;  // the type that identification found first
  WORD serverVersion = 0;   // major * 100 + minor, 0 when unknown
  WORD listingStyle = 0;
  WORD serverTraits = 0;
  WORD detectedColumns = 0;
  char wildcards[2] = {'*', 0};
  bool defaultColumns = false;
  WORD listingWord = kOrderUnknown;
  bool partitionedDataSet = false;
  bool library = false;
  BYTE pathDepth = 0;
  char currentDirectory[60] = "";
  WORD today[3] = {0, 1, 1};  // year - 1900, month, day
  PcDateFormat dateFormat;
};

// Results of parseListingLine.
inline constexpr short kEntry = 0;
inline constexpr short kLink = 1;
inline constexpr short kNotEntry = -1;
inline constexpr short kSecondEntry = -2;
inline constexpr short kContinues = -3;
inline constexpr short kUltrixModeB = -992;
inline constexpr short kVictoriaCollege = -993;
inline constexpr short kRestartListing = -994;

// A line the parser cannot read, by the name the parser's callers know.
using ftpcore::kUnknownFormat;

// The listing styles, by the names the parser's callers know.
using ftpcore::kStyleDos;
using ftpcore::kStyleUnix;
using ftpcore::kStyleVms;

using ftpcore::kColumnsDayFirst;

// FILEDATE byte 3 in parsed dates.
inline constexpr BYTE kDateNoTime = 0x01;
inline constexpr BYTE kDateNinthCharacter = 0x02;

}  // namespace ftpcore::listing
