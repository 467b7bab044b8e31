// Bit blits between DCs, with the colour rules of monochrome bitmaps:
// copying from monochrome paints white as the destination's background colour
// and black as its text colour; copying to monochrome turns the source's
// background colour white and everything else black.
#include <algorithm>

#include "gdi/gdi_internal.h"

namespace platform::gdi {
namespace {

uint32_t convert(const DeviceContext& source, const DeviceContext& dest, uint32_t pixel) {
  if (source.surface->mono && !dest.surface->mono)
    return pixel == 0xFFFFFF ? toPixel(dest.state.background) : toPixel(dest.state.text);
  if (!source.surface->mono && dest.surface->mono) return pixel == toPixel(source.state.background) ? 0xFFFFFF : 0;
  return pixel;
}

bool combine(DWORD rop, uint32_t s, uint32_t d, uint32_t* out) {
  switch (rop) {
    case SRCCOPY: *out = s; return true;
    case SRCAND: *out = s & d; return true;
    case SRCPAINT: *out = s | d; return true;
    case SRCINVERT: *out = (s ^ d) & 0xFFFFFF; return true;
    case NOTSRCCOPY: *out = ~s & 0xFFFFFF; return true;
    default: return false;
  }
}

bool usesSource(DWORD rop) {
  return rop == SRCCOPY || rop == SRCAND || rop == SRCPAINT || rop == SRCINVERT || rop == NOTSRCCOPY;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

PLATFORM_API BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sourceWidth,
                             int sourceHeight, DWORD rop) {
  if (!usesSource(rop)) return PatBlt(dest, x, y, width, height, rop);
  DeviceContext* to = findDC(dest);
  DeviceContext* from = findDC(source);
  if (!to || !from || !to->surface || !from->surface || width == 0 || height == 0 || sourceWidth == 0 ||
      sourceHeight == 0)
    return FALSE;
  // A copy of the source keeps a blit within one surface correct.
  Surface snapshot = *from->surface;
  POINT so = drawOrigin(*from), dO = drawOrigin(*to);
  int w = std::abs(width), h = std::abs(height);
  int fw = std::abs(sourceWidth), fh = std::abs(sourceHeight);
  int left = std::min(x, x + width), top = std::min(y, y + height);
  int fromLeft = std::min(sx, sx + sourceWidth), fromTop = std::min(sy, sy + sourceHeight);
  bool flipX = (width < 0) != (sourceWidth < 0), flipY = (height < 0) != (sourceHeight < 0);
  for (int row = 0; row < h; ++row) {
    int fromRow = int((long long)row * fh / h);
    int fy = fromTop + (flipY ? fh - 1 - fromRow : fromRow) + so.y;
    int ty = top + row + dO.y;
    for (int col = 0; col < w; ++col) {
      int fromCol = int((long long)col * fw / w);
      int fx = fromLeft + (flipX ? fw - 1 - fromCol : fromCol) + so.x;
      int tx = left + col + dO.x;
      if (!clipContains(*to, tx, ty) || !snapshot.inside(fx, fy)) continue;
      uint32_t s = convert(*from, *to, snapshot.get(fx, fy));
      uint32_t out;
      if (combine(rop, s, to->surface->get(tx, ty), &out)) to->surface->put(tx, ty, out);
    }
  }
  return TRUE;
}

PLATFORM_API BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
  return StretchBlt(dest, x, y, width, height, source, sx, sy, width, height, rop);
}

PLATFORM_API HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return 0;
  bool mono = planes * bitsPerPixel == 1;
  auto surface = std::make_shared<Surface>(width, height, mono ? 0 : 0);
  surface->mono = mono;
  if (bits && mono) {
    // Rows of words, most significant bit first, as the platform always laid them out.
    auto* bytes = static_cast<const BYTE*>(bits);
    int stride = ((width + 15) / 16) * 2;
    for (int row = 0; row < height; ++row)
      for (int col = 0; col < width; ++col)
        surface->put(col, row, (bytes[row * stride + col / 8] & (0x80 >> (col % 8))) ? 0xFFFFFF : 0);
  } else if (bits && bitsPerPixel == 32) {
    auto* pixels = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < surface->pixels.size(); ++i) surface->pixels[i] = pixels[i] & 0xFFFFFF;
  }
  return bitmapFromSurface(surface);
}

PLATFORM_API HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  DeviceContext* record = findDC(dc);
  if (!record || width <= 0 || height <= 0 || width > 8192 || height > 8192) return 0;
  auto surface = std::make_shared<Surface>(width, height, 0);
  surface->mono = record->surface && record->surface->mono;
  return bitmapFromSurface(surface);
}
