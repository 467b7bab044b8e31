#include "startup_picture.h"

#include <filekit.h>
#include <ftpcore.h>
#include <platform/gdi.h>
#include <platform/user.h>

#include <string>

#include "program_state.h"
#include "startup_paths.h"

namespace ftpwin {
namespace {

constexpr int kMinimumWidth = 640, kMinimumHeight = 480;
constexpr int kColourBits = 8;

bool startsMinimised(int showMode) { return showMode == SW_SHOWMINIMIZED || showMode == SW_SHOWMINNOACTIVE; }

// Planes times bits per pixel, and the screen's size.
struct Screen {
  int bits = 0, width = 0, height = 0;
};

Screen screen() {
  HDC dc = GetDC(0);
  Screen facts{GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL), GetDeviceCaps(dc, HORZRES),
               GetDeviceCaps(dc, VERTRES)};
  ReleaseDC(0, dc);
  return facts;
}

}  // namespace

void showStartupPicture(int showMode) {
  if (startsMinimised(showMode)) return;
  const Screen facts = screen();
  if (facts.bits <= 1 || facts.width < kMinimumWidth || facts.height < kMinimumHeight) return;
  const std::string folder = programDirectory();
  std::string file = folder + "\\" + kPictureFile;
  const std::string file8 = folder + "\\" + kPictureFile8;
  if (facts.bits >= kColourBits && QFILEEXISTS(file8.c_str())) file = file8;
  program().picture = FTPPICTUREDRAW(file.c_str(), program().instance, 0);
}

}  // namespace ftpwin
