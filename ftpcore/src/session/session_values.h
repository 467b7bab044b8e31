// Values derived from the settings that other parts of the engine share.
#pragma once

#include <ftpcore.h>

namespace ftpcore {

// FILEKIT translation flags toward (true) or from (false) the server.
WORD translationFlags(const FTPSETTINGS* settings, bool toServer);

// The library-wide font preferences (FTPSETVALUE ids 19 and 22).
bool listFontPreference();
bool dialogFontPreference();

}  // namespace ftpcore
