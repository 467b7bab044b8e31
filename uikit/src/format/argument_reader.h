// The formatter reads the caller's arguments with the platform's reader.
#pragma once

#include <platform/format.h>

namespace uikit {

using ArgumentReader = platform::ArgumentReader;

}  // namespace uikit
