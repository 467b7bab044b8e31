// Loads a server type's rows of the three tables into the session and,
// unless only the session is wanted, into the listing-format settings.
#pragma once

#include "listing/listing_session.h"

namespace ftpcore::listing {

// The type that login holds while it sets up the listing fields.
inline constexpr WORD kTypeSettingUp = 256;

// Type 10 at a reported version of 510 or lower lays its lines out
// differently (a server that gave no version is taken as a newer one).
bool usesOldWollongongRow(const ListingSession& session);

// The row a type's layout comes from (types 10 and 24 have second rows).
int layoutRow(const ListingSession& session);

// pmText is the afternoon marker of the server-identification entry, or
// null. Type 256 loads row 0 into the session only.
void applyServerLayout(ListingSession& session, FTPSETTINGS* settings, bool sessionOnly, const char* pmText);

}  // namespace ftpcore::listing
