// The running cloud "ftpcorerunningcloud": a horizontal picture strip seen
// through a frame that moves one pixel along it every tick.
#pragma once

#include <platform/user.h>

namespace ftpcore::windows {

struct CloudView {
  int stripWidth;  // 0 without a picture
  int frameWidth;
  int offset;  // the frame's left edge on the strip
};

CloudView runningCloudView(HWND window);

// The frame's width for a strip: a fixed width, or the strip divided into
// `frames`; never below one pixel nor above the strip.
int cloudFrameWidth(int stripWidth, bool fixed, int value);

}  // namespace ftpcore::windows
