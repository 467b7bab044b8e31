// The message-filter hook that gives F1 to the innermost box, installed
// while any box is up; nested boxes share the one hook.
#pragma once

#include <platform/types.h>

namespace uikit {

void boxOpened(HWND box);
void boxClosed(HWND box);

}  // namespace uikit
