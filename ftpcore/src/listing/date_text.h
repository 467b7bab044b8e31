// Dates written the way the PC shows them.
#pragma once

#include <filekit.h>

#include "listing/listing_session.h"

namespace ftpcore::listing {

inline constexpr size_t kDateTextRoom = 11;
inline constexpr size_t kTimeTextRoom = 15;

// dateText needs kDateTextRoom bytes, timeText kTimeTextRoom.
void fillInDate(const PcDateFormat& format, bool pad, const FILEDATE& date, char* dateText, char* timeText);

}  // namespace ftpcore::listing
