// What one message or accept box shows and what it hands back; it lives on
// the caller's stack for the duration of the box.
#pragma once

#include <platform/types.h>

#include "format/message_format.h"

namespace uikit {

inline constexpr int kBoxTextId = QMB_TEXT_ID;    // the message text (a static)
inline constexpr int kBoxInputId = QMB_INPUT_ID;  // the accept box's input field

struct BoxRequest {
  HWND owner = 0;
  DWORD style = 0;
  char helpKeyword[128] = "";
  char title[256] = "";
  char message[kMessageLimit] = "";
  bool accept = false;
  LPSTR input = nullptr;  // holds inputSize characters and the NUL
  int inputSize = 0;
};

// Shows the box modally and returns the number of the button chosen, or -1.
int runBox(BoxRequest& request);

// The request of a box window, or null.
BoxRequest* boxRequestOf(HWND box);

}  // namespace uikit
