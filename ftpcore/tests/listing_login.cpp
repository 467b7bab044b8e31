#include "listing_login.h"

#include <gtest/gtest.h>

#include "control/control_channel.h"
#include "listing/server_layout.h"
#include "listing/session_state.h"
#include "session/bracket.h"
#include "settings/record_access.h"
#include "transport/control_connection.h"

namespace listing_test {

using namespace ftpcore;

void logInForListing(ftptest::SessionFixture& f, unsigned short port, WORD serverType) {
  f.setPort(port);
  Session& s = *f.session;
  beginBracket(s, &f.notify);
  ASSERT_EQ(openControlConnection(s, &f.settings, "127.0.0.1", &f.notify), 0);
  char line[132];
  int length = 0;
  ASSERT_EQ(readReplyLine(s, &f.settings, line, sizeof line, &length, nullptr), 0);
  endBracket(s);
  s.state = WORD(kLiveMarker | kLoggedIn);
  f.settings.connected = f.settings.loggedIn = 1;
  settings::setWordValue(f.settings, settings::Group::Boolean, FTPB_AUTO_DETECT_SERVER, 1);
  s.serverType = serverType;
  listing::ListingSession state = listing::listingStateOf(s);
  listing::applyServerLayout(state, &f.settings, false, nullptr);
  listing::storeListingState(state, s);
}

}  // namespace listing_test
