// GDI objects behind 16-bit handles: pens, brushes, fonts, bitmaps,
// palettes and regions; stock objects are made once and never deleted.
#include <platform/shared/handle_table.h>

#include <cstring>

#include "gdi/gdi_internal.h"

namespace platform::gdi {
namespace {

// Handles start above the system colour indexes that a class background
// may hold instead of a brush (COLOR_xxx + 1).
HandleTable<GdiObject>& objects() {
  static HandleTable<GdiObject> table(0x0100, 0x7FFF);
  return table;
}

HGDIOBJ makeStock(int which) {
  GdiObject object;
  object.stock = true;
  switch (which) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH: {
      static const COLORREF kGrays[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64),
                                        RGB(0, 0, 0)};
      object.kind = ObjectKind::Brush;
      object.brush = {BS_SOLID, kGrays[which], 0};
      break;
    }
    case NULL_BRUSH:
      object.kind = ObjectKind::Brush;
      object.brush = {BS_NULL, 0, 0};
      break;
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
      object.kind = ObjectKind::Pen;
      object.pen = {
          UINT(which == NULL_PEN ? PS_NULL : PS_SOLID), {1, 0}, which == WHITE_PEN ? RGB(255, 255, 255) : RGB(0, 0, 0)};
      break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
      object.kind = ObjectKind::Font;
      object.font = stockLogFont(which);
      object.face = resolveFont(object.font);
      break;
    case DEFAULT_PALETTE: object.kind = ObjectKind::Palette; break;
    default: return 0;
  }
  return objects().insert(std::move(object));
}

}  // namespace

// How many objects exist, stock objects included (the free-resources
// figure counts them).
size_t objectCount() { return objects().size(); }

GdiObject* findObject(HGDIOBJ handle) { return handle ? objects().find(handle) : nullptr; }

GdiObject* findObject(HGDIOBJ handle, ObjectKind kind) {
  GdiObject* object = findObject(handle);
  return object && object->kind == kind ? object : nullptr;
}

HGDIOBJ addObject(GdiObject object) { return objects().insert(std::move(object)); }

SurfacePtr surfaceOfBitmap(HBITMAP bitmap) {
  GdiObject* object = findObject(bitmap, ObjectKind::Bitmap);
  return object ? object->bitmap : nullptr;
}

HBITMAP bitmapFromSurface(SurfacePtr surface) {
  if (!surface) return 0;
  GdiObject object;
  object.kind = ObjectKind::Bitmap;
  object.bitmap = std::move(surface);
  return addObject(std::move(object));
}

}  // namespace platform::gdi

using namespace platform::gdi;

PLATFORM_API HGDIOBJ GetStockObject(int which) {
  static HGDIOBJ stock[SYSTEM_FIXED_FONT + 1] = {};
  if (which < 0 || which > SYSTEM_FIXED_FONT) return 0;
  if (!stock[which]) stock[which] = makeStock(which);
  return stock[which];
}

PLATFORM_API HPEN CreatePen(int style, int width, COLORREF color) {
  GdiObject object;
  object.kind = ObjectKind::Pen;
  object.pen = {UINT(style), {width < 1 ? 1 : width, 0}, color};
  return addObject(std::move(object));
}

PLATFORM_API HBRUSH CreateSolidBrush(COLORREF color) {
  GdiObject object;
  object.kind = ObjectKind::Brush;
  object.brush = {BS_SOLID, color, 0};
  return addObject(std::move(object));
}

PLATFORM_API HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  SurfacePtr surface = surfaceOfBitmap(bitmap);
  if (!surface) return 0;
  GdiObject object;
  object.kind = ObjectKind::Brush;
  object.brush = {BS_PATTERN, 0, 0};
  object.pattern = std::make_shared<Surface>(*surface);  // the bitmap may go; the brush keeps a copy
  return addObject(std::move(object));
}

PLATFORM_API HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return 0;
  GdiObject object;
  object.kind = ObjectKind::Font;
  object.font = *font;
  object.font.lfFaceName[LF_FACESIZE - 1] = '\0';
  object.face = resolveFont(object.font);
  return addObject(std::move(object));
}

PLATFORM_API HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                              BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                              BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
  LOGFONT font{height,    width,   escapement,   orientation,   weight,  italic,         underline,
               strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily, {}};
  if (faceName) std::strncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirect(&font);
}

PLATFORM_API BOOL DeleteObject(HGDIOBJ handle) {
  GdiObject* object = findObject(handle);
  if (!object || object->stock) return FALSE;
  // An object still selected into a DC stays until the DC lets it go.
  if (object->selectedInto && findDC(object->selectedInto)) return FALSE;
  objects().erase(handle);
  return TRUE;
}

PLATFORM_API int GetObject(HGDIOBJ handle, int size, void* buffer) {
  GdiObject* object = findObject(handle);
  if (!object || size <= 0 || !buffer) return 0;
  switch (object->kind) {
    case ObjectKind::Bitmap: {
      BITMAP info{0, object->bitmap->width, object->bitmap->height, 0, 1, BYTE(object->bitmap->mono ? 1 : 32), nullptr};
      info.bmWidthBytes = object->bitmap->mono ? ((info.bmWidth + 15) / 16) * 2 : info.bmWidth * 4;
      size = std::min<int>(size, sizeof info);
      std::memcpy(buffer, &info, size_t(size));
      return size;
    }
    case ObjectKind::Pen:
      size = std::min<int>(size, sizeof object->pen);
      std::memcpy(buffer, &object->pen, size_t(size));
      return size;
    case ObjectKind::Brush:
      size = std::min<int>(size, sizeof object->brush);
      std::memcpy(buffer, &object->brush, size_t(size));
      return size;
    case ObjectKind::Font:
      size = std::min<int>(size, sizeof object->font);
      std::memcpy(buffer, &object->font, size_t(size));
      return size;
    default: return 0;
  }
}

PLATFORM_API HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  GdiObject object;
  object.kind = ObjectKind::Region;
  object.region = Region(RECT{left, top, right, bottom});
  return addObject(std::move(object));
}

PLATFORM_API HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : 0;
}

PLATFORM_API HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette) return 0;
  GdiObject object;
  object.kind = ObjectKind::Palette;
  object.palette.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return addObject(std::move(object));
}

PLATFORM_API HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  return findDC(dc) && findObject(palette, ObjectKind::Palette) ? GetStockObject(DEFAULT_PALETTE) : 0;
}

PLATFORM_API UINT RealizePalette(HDC) { return 0; }
