// The listing state a login leaves for a known server type with the
// built-in columns; the diagnostics tool and the tests start from it.
#pragma once

#include "listing/listing_session.h"

namespace ftpcore::listing {

// today is year - 1900, month, day.
void prepareAfterLogin(WORD serverType, const WORD today[3], ListingSession& session, FTPSETTINGS& settings);

}  // namespace ftpcore::listing
