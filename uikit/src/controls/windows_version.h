// The version of the windowing system, as the library records it when it
// starts: several controls behave differently before 3.10.
#pragma once

namespace uikit {

bool windowsAtLeast310();

}  // namespace uikit
