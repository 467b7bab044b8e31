// Loads a server type's row of the server-type table into the session
// and, unless only the session is wanted, into the listing-format settings.
#pragma once

#include "listing/listing_session.h"
#include "servertypes/server_table.h"

namespace ftpcore::listing {

// The parts of a row, by the names the listing code has always used.
using ftpcore::ListingLayout;
using ftpcore::ServerBehaviour;
using ftpcore::Wildcards;

// A type whose old versions lay their lines out differently, at such a
// version (a server that gave no version is taken as a newer one).
bool usesOldVersionRow(const ListingSession& session);

// The row a type's layout comes from (some types have second rows).
int layoutRow(const ListingSession& session);

// pmText is the afternoon marker of the server-identification entry, or
// null. Type 256 loads row 0 into the session only.
void applyServerLayout(ListingSession& session, FTPSETTINGS* settings, bool sessionOnly, const char* pmText);

}  // namespace ftpcore::listing
