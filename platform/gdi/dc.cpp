// Device contexts: window, screen and memory DCs, their selected objects,
// attributes and clipping.
#include "display/display_internal.h"

#include <platform/shared/handle_table.h>

#include "gdi/gdi_internal.h"
#include "user/user_internal.h"

namespace platform::gdi {
namespace {

HandleTable<DeviceContext>& contexts() {
  static HandleTable<DeviceContext> table(0x8000, 0xBFFF);
  return table;
}

void initDefaults(DcState& state) {
  state.pen = GetStockObject(BLACK_PEN);
  state.brush = GetStockObject(WHITE_BRUSH);
  state.font = GetStockObject(SYSTEM_FONT);
}

void markSelected(HGDIOBJ object, HDC dc) {
  if (GdiObject* o = findObject(object); o && !o->stock) o->selectedInto = dc;
}

HDC windowDC(HWND window, bool whole) {
  platform::user::DrawTarget target;
  if (!platform::user::drawTargetOf(window, whole, &target)) return 0;
  DeviceContext dc;
  dc.window = window;
  dc.surface = target.surface;
  dc.origin = target.origin;
  dc.windowClip = target.clip;
  dc.state.clip = target.clip;
  initDefaults(dc.state);
  return addDC(std::move(dc));
}

}  // namespace

DeviceContext* findDC(HDC handle) { return handle ? contexts().find(handle) : nullptr; }
HDC addDC(DeviceContext dc) { return contexts().insert(std::move(dc)); }

void eraseDC(HDC handle) {
  DeviceContext* dc = findDC(handle);
  if (!dc) return;
  for (HGDIOBJ object : {dc->state.pen, dc->state.brush, dc->state.font, dc->state.bitmap})
    if (GdiObject* o = findObject(object); o && o->selectedInto == handle) o->selectedInto = 0;
  contexts().erase(handle);
}

bool clipContains(const DeviceContext& dc, int sx, int sy) {
  return dc.surface && dc.surface->inside(sx, sy) && dc.state.clip.contains(sx, sy);
}

}  // namespace platform::gdi

using namespace platform::gdi;

PLATFORM_API HDC GetDC(HWND window) {
  if (window) return windowDC(window, false);
  DeviceContext dc;
  dc.screen = true;
  dc.surface = platform::display::desktopSurface();
  dc.windowClip = Region(RECT{0, 0, dc.surface->width, dc.surface->height});
  dc.state.clip = dc.windowClip;
  initDefaults(dc.state);
  return addDC(std::move(dc));
}

PLATFORM_API HDC GetWindowDC(HWND window) { return window ? windowDC(window, true) : GetDC(0); }

PLATFORM_API int ReleaseDC(HWND, HDC dc) {
  DeviceContext* record = findDC(dc);
  if (!record || record->memory) return 0;
  eraseDC(dc);
  return 1;
}

PLATFORM_API HDC CreateDC(LPCSTR, LPCSTR, LPCSTR, const void*) { return GetDC(0); }

PLATFORM_API HDC CreateCompatibleDC(HDC) {
  DeviceContext dc;
  dc.memory = true;
  dc.surface = std::make_shared<Surface>(1, 1, 0xFFFFFF);
  dc.surface->mono = true;
  dc.windowClip = Region(RECT{0, 0, 1, 1});
  dc.state.clip = dc.windowClip;
  initDefaults(dc.state);
  return addDC(std::move(dc));
}

PLATFORM_API BOOL DeleteDC(HDC dc) {
  if (!findDC(dc)) return FALSE;
  eraseDC(dc);
  return TRUE;
}

PLATFORM_API int SaveDC(HDC dc) {
  DeviceContext* record = findDC(dc);
  if (!record) return 0;
  record->saved.push_back(record->state);
  return int(record->saved.size());
}

PLATFORM_API BOOL RestoreDC(HDC dc, int saved) {
  DeviceContext* record = findDC(dc);
  if (!record || record->saved.empty()) return FALSE;
  size_t level = saved < 0 ? record->saved.size() - size_t(std::min<int>(-saved, int(record->saved.size())))
                           : size_t(saved - 1);
  if (level >= record->saved.size()) return FALSE;
  HBITMAP bitmap = record->state.bitmap;
  record->state = record->saved[level];
  record->saved.resize(level);
  if (record->memory && record->state.bitmap != bitmap) SelectObject(dc, record->state.bitmap);
  return TRUE;
}

PLATFORM_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle) {
  DeviceContext* record = findDC(dc);
  GdiObject* object = findObject(handle);
  if (!record || !object) return 0;
  HGDIOBJ previous = 0;
  switch (object->kind) {
    case ObjectKind::Pen:
      previous = record->state.pen;
      record->state.pen = handle;
      break;
    case ObjectKind::Brush:
      previous = record->state.brush;
      record->state.brush = handle;
      break;
    case ObjectKind::Font:
      previous = record->state.font;
      record->state.font = handle;
      break;
    case ObjectKind::Region: return HGDIOBJ(SelectClipRgn(dc, handle));
    case ObjectKind::Bitmap: {
      if (!record->memory) return 0;
      if (object->selectedInto && object->selectedInto != dc && findDC(object->selectedInto)) return 0;
      previous = record->state.bitmap;
      if (GdiObject* old = findObject(previous)) old->selectedInto = 0;
      record->state.bitmap = handle;
      record->surface = object->bitmap;
      record->windowClip = Region(RECT{0, 0, object->bitmap->width, object->bitmap->height});
      record->state.clip = record->windowClip;
      record->state.userClip = false;
      if (!previous) previous = handle;  // the stand-in has no 1x1 default bitmap to hand back
      break;
    }
    default: return 0;
  }
  if (GdiObject* old = findObject(previous); old && old->selectedInto == dc && previous != handle)
    old->selectedInto = 0;
  markSelected(handle, dc);
  return previous;
}

PLATFORM_API COLORREF SetTextColor(HDC dc, COLORREF color) {
  DeviceContext* record = findDC(dc);
  if (!record) return 0;
  COLORREF previous = record->state.text;
  record->state.text = color & 0xFFFFFF;
  return previous;
}

PLATFORM_API COLORREF GetTextColor(HDC dc) {
  DeviceContext* record = findDC(dc);
  return record ? record->state.text : 0;
}

PLATFORM_API COLORREF SetBkColor(HDC dc, COLORREF color) {
  DeviceContext* record = findDC(dc);
  if (!record) return 0;
  COLORREF previous = record->state.background;
  record->state.background = color & 0xFFFFFF;
  return previous;
}

PLATFORM_API COLORREF GetBkColor(HDC dc) {
  DeviceContext* record = findDC(dc);
  return record ? record->state.background : 0;
}

PLATFORM_API int SetBkMode(HDC dc, int mode) {
  DeviceContext* record = findDC(dc);
  if (!record || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int previous = record->state.bkMode;
  record->state.bkMode = mode;
  return previous;
}

PLATFORM_API int GetBkMode(HDC dc) {
  DeviceContext* record = findDC(dc);
  return record ? record->state.bkMode : 0;
}

PLATFORM_API int SetROP2(HDC dc, int mode) {
  DeviceContext* record = findDC(dc);
  if (!record) return 0;
  int previous = record->state.rop2;
  record->state.rop2 = mode;
  return previous;
}

PLATFORM_API DWORD SetViewportOrg(HDC dc, int x, int y) {
  DeviceContext* record = findDC(dc);
  if (!record) return 0;
  POINT previous = record->state.viewport;
  record->state.viewport = {x, y};
  return DWORD(MAKELONG(previous.x, previous.y));
}

PLATFORM_API DWORD GetViewportOrg(HDC dc) {
  DeviceContext* record = findDC(dc);
  return record ? DWORD(MAKELONG(record->state.viewport.x, record->state.viewport.y)) : 0;
}

namespace {

int regionKind(const Region& region) {
  return region.empty() ? NULLREGION : region.rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT toSurface(const DeviceContext& dc, int left, int top, int right, int bottom) {
  POINT o = drawOrigin(dc);
  return {left + o.x, top + o.y, right + o.x, bottom + o.y};
}

}  // namespace

PLATFORM_API int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* record = findDC(dc);
  if (!record) return ERROR;
  record->state.clip.subtract(toSurface(*record, left, top, right, bottom));
  record->state.userClip = true;
  return regionKind(record->state.clip);
}

PLATFORM_API int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* record = findDC(dc);
  if (!record) return ERROR;
  record->state.clip.intersect(toSurface(*record, left, top, right, bottom));
  record->state.userClip = true;
  return regionKind(record->state.clip);
}

PLATFORM_API int SelectClipRgn(HDC dc, HRGN region) {
  DeviceContext* record = findDC(dc);
  if (!record) return ERROR;
  record->state.clip = record->windowClip;
  record->state.userClip = false;
  if (GdiObject* object = findObject(region, ObjectKind::Region)) {
    Region wanted = object->region;
    POINT o = drawOrigin(*record);
    wanted.offset(o.x, o.y);
    record->state.clip.intersect(wanted);
    record->state.userClip = true;
  }
  return regionKind(record->state.clip);
}

PLATFORM_API int GetClipBox(HDC dc, RECT* box) {
  DeviceContext* record = findDC(dc);
  if (!record || !box) return ERROR;
  POINT o = drawOrigin(*record);
  *box = offsetRect(record->state.clip.box(), -o.x, -o.y);
  if (record->state.clip.empty()) *box = {0, 0, 0, 0};
  return regionKind(record->state.clip);
}

PLATFORM_API int GetDeviceCaps(HDC, int index) {
  const PLATFORMDISPLAYMETRICS& m = platform::display::metrics();
  switch (index) {
    case HORZRES: return m.width;
    case VERTRES: return m.height;
    case BITSPIXEL: return m.bitsPerPixel;
    case PLANES: return 1;
    case NUMCOLORS: return m.bitsPerPixel >= 16 ? -1 : (1 << m.bitsPerPixel);
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY: return m.logPixels;
    case SIZEPALETTE: return 0;
    default: return 0;
  }
}
