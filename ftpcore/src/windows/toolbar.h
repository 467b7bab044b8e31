// The toolbar "ftpcoretoolbar": a row of picture buttons built from a
// description table.
#pragma once

#include <string>

#include <ftpcore.h>

namespace ftpcore::windows {

// The bitmap name of a table record, which need not end within its field.
std::string toolbarBitmapName(const FTPTOOLBARITEM& item);

}  // namespace ftpcore::windows
