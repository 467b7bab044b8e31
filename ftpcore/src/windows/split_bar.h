// The split bar "ftpcoresplitbar": dragged up and down between two limits,
// it shows where it will go with an inverted bar across its parent.
#pragma once

#include <platform/user.h>

namespace ftpcore::windows {

// The parent's y of the inverted bar while a drag runs, or -1.
int splitBarTrackingTop(HWND window);

}  // namespace ftpcore::windows
