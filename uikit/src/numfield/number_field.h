// The number field "uikitQnumfield": a class derived from the system's edit
// class, registered at start-up.
#pragma once

#include <platform/user.h>

namespace uikit {

bool registerNumberField(HINSTANCE library);

}  // namespace uikit
