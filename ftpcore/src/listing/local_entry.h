// Builds the directory entry of a local file from FILEKIT's match
// information, shown like a server entry.
#pragma once

#include <filekit.h>

#include "listing/listing_session.h"

namespace ftpcore::listing {

void fillLocalEntry(const PcDateFormat& format, bool pad, const char* path, const FILEMATCHINFO& match,
                    FTPDIRENTRY& entry);

}  // namespace ftpcore::listing
