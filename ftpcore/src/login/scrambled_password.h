// The password form that an Ondrel server accepts from this client: the
// clear block of settings/scrambled_password.h, keyed by the millisecond
// clock.
#pragma once

#include <string>
#include <string_view>

#include <platform/types.h>

#include "settings/scrambled_password.h"

namespace ftpcore::login {

using ftpcore::buildClearBlock;
using ftpcore::ClearBlock;
using ftpcore::kClearBlockSize;
using ftpcore::kScrambledPasswordMax;
using ftpcore::readScrambledPassword;

// The text after "PASS ". The key byte comes from the millisecond clock.
std::string scramblePassword(const BYTE localAddress[4], const BYTE serverClock[6], std::string_view password);

}  // namespace ftpcore::login
