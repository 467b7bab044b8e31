#pragma once

#include <string>

namespace platform {

// Host paths of the platform home and its Windows directory (created on
// first use, with a default win.ini).
std::string homeDirectory();
std::string windowsDirectory();

}  // namespace platform
