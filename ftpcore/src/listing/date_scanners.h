// The scanners for the date styles of server listings. Each fills a
// FILEDATE whose byte 3 carries the kDate* flags.
#pragma once

#include <filekit.h>

#include "listing/listing_session.h"

namespace ftpcore::listing {

// Date style bits of SERVER-DATE-STYLE.
inline constexpr WORD kDateScannerMask = 0x001F;
inline constexpr WORD kDateStyleUnix = 5;
inline constexpr WORD kDateStyleMonth = 6;
inline constexpr WORD kDateStyleDetect = 25;
inline constexpr WORD kDateNumeric = 0x0020;
inline constexpr WORD kDateDayMayLead = 0x0040;
inline constexpr WORD kDateOnly = 0x0080;
inline constexpr WORD kDateTimeFirst = 0x0100;
inline constexpr WORD kDateTwelveHour = 0x0200;
inline constexpr WORD kDateMarkNinth = 0x0400;
inline constexpr WORD kDateMonthFirst = 0x0800;
inline constexpr WORD kDateTimeBeforeYear = 0x1000;
inline constexpr WORD kDateTwoDigitYear = 0x2000;
inline constexpr WORD kDateSeconds = 0x4000;

// Finds "Mon dd hh:mm" or "Mon dd  yyyy" anywhere in the line; returns the
// column where the date starts, or -1. yearShift is -1 when the year stands
// one column early.
int scanUnixDate(ListingSession& session, WORD style, const char* line, int length, int dateStart, FILEDATE& date,
                 int& yearShift);

// "dd-MMM-yyyy hh:mm" and its orders; 0 or kUnknownFormat.
short scanMonthDate(ListingSession& session, WORD style, const char* text, FILEDATE& date);

// Numbers in a date text, in the style's order or the one detected from
// the listing; 0 or kRestartListing.
short scanNumericDate(ListingSession& session, WORD style, bool twelveHour, const char* text, const char* pmText,
                      FILEDATE& date);

// The minute count that orders dates.
DWORD dateKey(const FILEDATE& date);

}  // namespace ftpcore::listing
