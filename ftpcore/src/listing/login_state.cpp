#include "listing/login_state.h"

#include "listing/server_layout.h"
#include "settings/record_access.h"

namespace ftpcore::listing {

void prepareAfterLogin(WORD serverType, const WORD today[3], ListingSession& session, FTPSETTINGS& settings) {
  settings::applyDefaults(settings);
  settings.size = FTPSETTINGS_SIZE;
  settings::setWordValue(settings, settings::Group::Boolean, FTPB_AUTO_DETECT_SERVER, 1);
  settings::setWordValue(settings, settings::Group::Number, FTPNUM_SERVER_TYPE, serverType);
  session = ListingSession{};
  for (int i = 0; i < 3; ++i) session.today[i] = today[i];
  session.serverType = serverType;
  session.listingWord = kOrderUnknown;
  session.defaultColumns = true;
  applyServerLayout(session, &settings, false, nullptr);
}

}  // namespace ftpcore::listing
