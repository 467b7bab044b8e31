// "Open Anonymous Server": the entries of a .qfa list to choose from, and
// what a chosen entry puts into the settings.
#pragma once

#include <ftpcore.h>

#include <string>

namespace ftpwin::dialogs {

// Shows the list of `fileName` (a DOS path); true with the chosen entry
// (at most 255 characters) after Open. A list that cannot be opened or is
// binary is reported and nothing is chosen.
bool chooseAnonymousServer(HWND owner, const std::string& fileName, std::string* entry);

// Server, user name and password of an entry into the settings: a user name
// switches ANONYMOUS off; DURARERI-ROZARAR-OV is cleared. True when a server
// name was set (the window then opens the connection).
bool applyAnonymousEntry(FTPSETTINGS& settings, const std::string& entry);

}  // namespace ftpwin::dialogs
