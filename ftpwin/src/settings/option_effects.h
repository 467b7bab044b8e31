// What the main window does after an option dialog changed the settings:
// the decisions, taken from the settings before and after, so that the
// window only carries them out.
#pragma once

#include <ftpcore.h>

namespace ftpwin::settings {

// After Connection Settings: a new server name (any case ignored) rewrites
// the Connect item, marks the name changed and forgets the old server's
// listing quirk; while not logged in its name columns go too.
struct ConnectionEffects {
  bool serverNameChanged = false;
};
ConnectionEffects afterConnectionSettings(const FTPSETTINGS& before, FTPSETTINGS& after, bool loggedIn);

// After Display Options.
struct DisplayEffects {
  int serverDateKind = 0;  // the server list's date column: 2 the server's own dates, else 0
  bool listAgain = false;  // list the server directory again
  bool scrollSpeedChanged = false;
};
DisplayEffects afterDisplayOptions(const FTPSETTINGS& before, const FTPSETTINGS& after, bool loggedIn,
                                   bool serverListShown, bool dayFirstDates);

// After Server Directory Format.
struct ServerFormatEffects {
  bool listAgain = false;     // the kept values changed and the list updates itself
  bool markNotShown = false;  // else the list is marked not shown and laid out again
};
ServerFormatEffects afterServerFormat(const FTPSETTINGS& before, FTPSETTINGS& after);

}  // namespace ftpwin::settings
