// Turns one line of a server listing into a directory entry.
#pragma once

#include <filekit.h>

#include "listing/listing_session.h"

namespace ftpcore::listing {

// previous is this call's result for the line before (0 for the first
// line); kSecondEntry and kContinues change how the line is read. The line
// ends at its terminator or at a carriage return. scanned, when given,
// receives the date the scanners read.
short parseListingLine(short previous, WORD serverType, ListingSession& session, FTPSETTINGS& settings,
                       const char* line, FTPDIRENTRY& entry, FILEDATE* scanned = nullptr);

}  // namespace ftpcore::listing
