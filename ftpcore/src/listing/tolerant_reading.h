// Listing lines read by the layout's rules first and by words where the
// rules fail: where they cannot read a line of a known server, or where the
// entry they give is plainly wrong. An entry the rules read well is kept
// even when the words would read it otherwise.
#pragma once

#include <filekit.h>

#include "listing/listing_session.h"

namespace ftpcore::listing {

// parseListingLine's reading of the line, then, when tokens is set and
// the session's server type is known, the token reading in its place where
// the rules fail. An entry from the token reading carries FTPDIR2_TOKENS.
short parseListingLineTolerantly(short previous, WORD serverType, ListingSession& session, FTPSETTINGS& settings,
                                 const char* line, FTPDIRENTRY& entry, bool tokens, FILEDATE* scanned = nullptr);

}  // namespace ftpcore::listing
