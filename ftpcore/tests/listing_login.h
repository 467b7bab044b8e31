// A session that a peer has greeted and that the test then marks logged
// in, with the listing state of the given server type, for the listing
// exports against a scripted peer.
#pragma once

#include "support/session_fixture.h"

namespace listing_test {

void logInForListing(ftptest::SessionFixture& f, unsigned short port, WORD serverType);

}  // namespace listing_test
