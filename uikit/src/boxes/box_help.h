// Help for a box: the keyword looked up in the help file bound to the
// outermost window of the box's owner chain.
#pragma once

#include <platform/types.h>

namespace uikit {

void showBoxHelp(HWND owner, LPCSTR keyword);

}  // namespace uikit
