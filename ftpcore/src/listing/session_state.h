// Moves the listing parser's fields between a session record and the
// parser's own view of them.
#pragma once

#include "listing/listing_session.h"
#include "session/session.h"

namespace ftpcore::listing {

PcDateFormat pcDateFormatOf(const Session& session);
ListingSession listingStateOf(const Session& session);
void storeListingState(const ListingSession& state, Session& session);

}  // namespace ftpcore::listing
