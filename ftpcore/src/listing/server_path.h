// Splits the server's current directory (its PWD reply) into the
// components of the directory tree.
#pragma once

#include "listing/listing_session.h"

namespace ftpcore::listing {

// Reports each component with FTPN_SERVER_TREE and the whole path with
// FTPN_SERVER_CURRENT through the notify record. A length of -1 means reply
// is the bare path. A type change the path reveals loads that type's layout again.
void parseServerPath(const FTPNOTIFY* notify, const char* reply, int length, WORD serverType, FTPSETTINGS* settings,
                     ListingSession& session);

}  // namespace ftpcore::listing
