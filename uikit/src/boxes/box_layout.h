// The message box's geometry, computed from the font's metrics and the text
// so that the box fits its message.
#pragma once

#include <string>
#include <vector>

#include <platform/gdi.h>

#include "boxes/box_style.h"

namespace uikit {

struct BoxLayoutInput {
  const char* text = "";
  std::vector<std::string> captions;  // the buttons, in order
  bool icon = false;
  bool input = false;
  int captionWidth = 0;  // the title measured in the caption's font
  int captionHeight = 0;
  int screenWidth = 0;
  int margin = 0;  // the width of a vertical scroll bar
};

struct BoxLayout {
  int width = 0;  // the client area
  int height = 0;
  RECT text{};
  POINT icon{};
  RECT input{};
  std::vector<RECT> buttons;
};

// The font of the box must be selected into `dc`.
BoxLayout layoutBox(HDC dc, const BoxLayoutInput& in);

// Flags for drawing the message the way the layout measured it.
inline constexpr UINT kBoxTextFormat = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;

}  // namespace uikit
