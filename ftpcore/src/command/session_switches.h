// Settings of the command language that belong to the session rather
// than to the settings record (which keeps its layout): set changes them
// with FTPSETVALUE and verify shows them with FTPGETVALUE, beside the
// record's keywords and in the same form.
#pragma once

#include <span>
#include <string>

#include <ftpcore.h>

namespace ftpcore::command {

struct SessionSwitch {
  const char* name;
  WORD getId;
  WORD setId;
  WORD defaultValue;  // what a new session holds; "verify changed" shows the others
};

std::span<const SessionSwitch> sessionSwitches();
// The switch of that name (any case), or null.
const SessionSwitch* findSessionSwitch(const std::string& name);
// "YES" or "NO"; false, with nothing changed, for any other value.
bool setSessionSwitch(FTPHANDLE handle, FTPSETTINGS& settings, const SessionSwitch& item, const std::string& value);
// The switch's value as verify shows a yes-or-no keyword.
std::string sessionSwitchValue(FTPHANDLE handle, FTPSETTINGS& settings, const SessionSwitch& item);

}  // namespace ftpcore::command
