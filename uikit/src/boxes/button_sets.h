// The boxes' button sets: the numbers a box returns, which are also the
// numbers of the captions in the library's string table.
#pragma once

#include <span>

#include <uikit.h>

namespace uikit {

inline constexpr UINT kHelpButton = QMB_ID_HELP;

// The buttons of a set; an unknown set is OK alone.
std::span<const UINT> buttonSet(int set);

}  // namespace uikit
