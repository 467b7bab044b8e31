// Icons: the four system icons of message boxes, drawn once, and icons from
// ICON resources (an .ico file compiled into the module).
#include <cmath>
#include <map>

#include <platform/kernel.h>

#include "gdi/gdi_internal.h"

namespace platform::gdi {

HICON iconFromIcoFile(const BYTE* data, size_t size);

namespace {

constexpr int kSize = 32;

struct Drawn {
  SurfacePtr picture = std::make_shared<Surface>(kSize, kSize, 0);
  SurfacePtr mask = std::make_shared<Surface>(kSize, kSize, 0xFFFFFF);
  void put(int x, int y, uint32_t pixel) {
    picture->put(x, y, pixel);
    mask->put(x, y, 0);
  }
};

void disc(Drawn& d, uint32_t fill, uint32_t edge) {
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      double dx = x - 15.5, dy = y - 15.5, r = std::sqrt(dx * dx + dy * dy);
      if (r <= 15.0) d.put(x, y, r >= 14.0 ? edge : fill);
    }
}

void glyph(Drawn& d, const char* rows[], int count, int top, uint32_t pixel) {
  for (int y = 0; y < count; ++y)
    for (int x = 0; rows[y][x]; ++x)
      if (rows[y][x] == '#') d.put(x, top + y, pixel);
}

Drawn drawSystemIcon(WORD id) {
  Drawn d;
  static const char* kQuestion[] = {
      "            #######             ", "          ###########           ", "          ####   ####           ",
      "                ####           ",  "               ####            ",  "             ####              ",
      "             ###               ",  "             ###               ",  "                               ",
      "             ###               ",  "             ###               "};
  static const char* kBang[] = {
      "               ##               ", "              ####              ", "              ####              ",
      "              ####              ", "               ##               ", "               ##               ",
      "                                ", "               ##               ", "              ####              "};
  static const char* kInfo[] = {
      "              ###               ", "              ###               ", "                                ",
      "            #####               ", "              ###               ", "              ###               ",
      "              ###               ", "              ###               ", "            #######             "};
  switch (id) {
    case 32513: {  // hand: a red disc with a white cross
      disc(d, 0xFF0000, 0x800000);
      for (int i = 9; i < 23; ++i)
        for (int w = 0; w < 3; ++w) {
          d.put(i + w - 1, i, 0xFFFFFF);
          d.put(kSize - i + w - 2, i, 0xFFFFFF);
        }
      break;
    }
    case 32514:  // question: a white disc with a blue mark
      disc(d, 0xFFFFFF, 0x000000);
      glyph(d, kQuestion, 11, 9, 0x0000FF);
      break;
    case 32515: {  // exclamation: a yellow triangle
      for (int y = 2; y < 30; ++y) {
        int half = (y - 2) / 2 + 1;
        for (int x = 16 - half; x < 16 + half; ++x)
          d.put(x, y, x == 16 - half || x == 15 + half || y == 29 ? 0 : 0xFFFF00);
      }
      glyph(d, kBang, 9, 11, 0x000000);
      break;
    }
    default:  // asterisk (information) and the application icon
      disc(d, 0xFFFFFF, 0x000000);
      glyph(d, kInfo, 9, 10, 0x0000FF);
      break;
  }
  return d;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

PLATFORM_API HICON LoadIcon(HINSTANCE module, LPCSTR name) {
  if (!name) return 0;
  if (!module) {
    if (!IS_INTRESOURCE(name)) return 0;
    static std::map<WORD, HICON> loaded;
    WORD id = WORD(uintptr_t(name));
    if (id < 32512 || id > 32516) return 0;
    HICON& slot = loaded[id];
    if (!slot) {
      Drawn d = drawSystemIcon(id);
      GdiObject object;
      object.kind = ObjectKind::Icon;
      object.stock = true;
      object.bitmap = d.picture;
      object.mask = d.mask;
      slot = addObject(std::move(object));
    }
    return slot;
  }
  HRSRC found = FindResource(module, name, RT_ICON);
  if (!found) return 0;
  auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  return data ? iconFromIcoFile(data, SizeofResource(module, found)) : 0;
}

PLATFORM_API BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  DeviceContext* record = findDC(dc);
  GdiObject* object = findObject(icon, ObjectKind::Icon);
  if (!record || !object || !object->bitmap) return FALSE;
  const Surface& picture = *object->bitmap;
  for (int row = 0; row < picture.height; ++row)
    for (int col = 0; col < picture.width; ++col)
      if (!object->mask || object->mask->get(col, row) == 0) plot(*record, x + col, y + row, picture.get(col, row));
  return TRUE;
}
