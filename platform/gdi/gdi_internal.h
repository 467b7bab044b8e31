// What the drawing code shares inside the platform: surfaces, objects and
// device contexts, each object and context behind a 16-bit handle.
#pragma once

#include <platform/fontfile.h>
#include <platform/gdi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gdi/region.h"

namespace platform::gdi {

// How many GDI objects exist (the free-resources figure counts them).
size_t objectCount();

// Pixels are 0x00RRGGBB. A monochrome surface holds only black and white.
struct Surface {
  int width = 0;
  int height = 0;
  bool mono = false;
  std::vector<uint32_t> pixels;

  Surface(int w, int h, uint32_t fill = 0xFFFFFF) : width(std::max(w, 0)), height(std::max(h, 0)) {
    pixels.assign(size_t(width) * size_t(height), fill);
  }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint32_t get(int x, int y) const { return inside(x, y) ? pixels[size_t(y) * size_t(width) + size_t(x)] : 0; }
  void put(int x, int y, uint32_t value) {
    if (inside(x, y)) pixels[size_t(y) * size_t(width) + size_t(x)] = value;
  }
};
using SurfacePtr = std::shared_ptr<Surface>;

inline uint32_t toPixel(COLORREF c) {
  return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF toColor(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

struct FontFace;

enum class ObjectKind { Pen, Brush, Font, Bitmap, Palette, Region, Icon };

struct GdiObject {
  ObjectKind kind = ObjectKind::Pen;
  bool stock = false;
  LOGPEN pen{};
  LOGBRUSH brush{};
  SurfacePtr pattern;  // pattern brushes
  LOGFONT font{};
  const FontFace* face = nullptr;
  SurfacePtr bitmap;  // bitmaps; icons keep their picture here too
  SurfacePtr mask;    // icons: white where the picture is transparent
  HDC selectedInto = 0;
  std::vector<PALETTEENTRY> palette;
  Region region;
};

struct DcState {
  HPEN pen = 0;
  HBRUSH brush = 0;
  HFONT font = 0;
  HBITMAP bitmap = 0;
  COLORREF text = 0;
  COLORREF background = 0xFFFFFF;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  POINT position{0, 0};
  POINT viewport{0, 0};
  Region clip;  // in surface coordinates
  bool userClip = false;
};

struct DeviceContext {
  HWND window = 0;
  bool memory = false;
  bool screen = false;
  SurfacePtr surface;
  POINT origin{0, 0};  // of the drawing coordinates in the surface
  Region windowClip;   // what the window may touch, in surface coordinates
  DcState state;
  std::vector<DcState> saved;
};

GdiObject* findObject(HGDIOBJ handle);
GdiObject* findObject(HGDIOBJ handle, ObjectKind kind);
HGDIOBJ addObject(GdiObject object);
DeviceContext* findDC(HDC handle);
HDC addDC(DeviceContext dc);
void eraseDC(HDC handle);

// The DC's effective clip and its origin including the viewport.
inline POINT drawOrigin(const DeviceContext& dc) {
  return {dc.origin.x + dc.state.viewport.x, dc.origin.y + dc.state.viewport.y};
}

// Primitive fills, clipped, in logical coordinates of the DC.
void fillSolid(DeviceContext& dc, RECT r, uint32_t pixel);
void fillWithBrush(DeviceContext& dc, RECT r, HBRUSH brush);
void plot(DeviceContext& dc, int x, int y, uint32_t pixel);
bool clipContains(const DeviceContext& dc, int sx, int sy);
// Brushes: a handle, or a system colour index plus one (the class background form).
bool brushPixel(HBRUSH brush, int sx, int sy, uint32_t* pixel);

// Fonts (FreeType).
struct Glyph {
  int advance = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  std::vector<uint8_t> coverage;  // 0 or 1 per pixel
};

// A face from a font file that AddFontResource took (font_files.cpp).
struct BitmapFont {
  FONTFILEHEADER header{};
  std::vector<WORD> rows;  // cellHeight rows per character
  std::string faceName;
};
std::shared_ptr<const BitmapFont> addedFontFace(const std::string& faceName);
void drawBitmapGlyph(const BitmapFont& font, unsigned char c, Glyph* glyph);

struct FontFace {
  std::string faceName;
  std::string file;
  int pixelSize = 0;
  int weight = FW_NORMAL;
  bool fixedPitch = false;
  BYTE charSet = ANSI_CHARSET;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  bool underline = false;
  const Glyph& glyph(unsigned char c) const;
  int height() const { return ascent + descent; }
  int textWidth(const char* text, int count) const;
  mutable std::vector<std::unique_ptr<Glyph>> cache;
  void* ftFace = nullptr;
  std::shared_ptr<const BitmapFont> fileFont;  // instead of ftFace
};

const FontFace* resolveFont(const LOGFONT& font);
const FontFace* fontOfDC(const DeviceContext& dc);
LOGFONT stockLogFont(int which);

// Surfaces of bitmaps selected into memory DCs.
SurfacePtr surfaceOfBitmap(HBITMAP bitmap);
HBITMAP bitmapFromSurface(SurfacePtr surface);
// A DIB in memory (a BMP file with or without its 14-byte file header).
SurfacePtr decodeDib(const BYTE* data, size_t size);

// Mnemonic-aware text for controls: '&' underlines the next character.
void drawTextLine(DeviceContext& dc, int x, int y, const char* text, int count, bool prefix);

}  // namespace platform::gdi
