// Device-independent bitmaps: BMP data from resources and files, icons and
// the system bitmaps the controls draw with.
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <platform/kernel.h>

#include "gdi/gdi_internal.h"

namespace platform::gdi {
namespace {

template <typename T>
bool readAt(const BYTE* data, size_t size, size_t offset, T* out) {
  if (offset > size || size - offset < sizeof(T)) return false;
  std::memcpy(out, data + offset, sizeof(T));
  return true;
}

// Decodes the bits after a BITMAPINFOHEADER at `offset`; `bitsOffset` is
// where the pixel rows start (0: right after the colour table).
SurfacePtr decodeAt(const BYTE* data, size_t size, size_t offset, size_t bitsOffset, bool icon, SurfacePtr* mask) {
  BITMAPINFOHEADER header;
  if (!readAt(data, size, offset, &header) || header.biSize < 40 || header.biCompression != BI_RGB) return nullptr;
  int width = header.biWidth, height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  bool bottomUp = header.biHeight > 0;
  if (icon) height /= 2;
  int bits = header.biBitCount;
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return nullptr;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
  size_t colors = bits <= 8 ? (header.biClrUsed ? header.biClrUsed : (1u << bits)) : 0;
  if (colors > 256) return nullptr;
  size_t table = offset + header.biSize;
  std::vector<uint32_t> palette(colors);
  for (size_t i = 0; i < colors; ++i) {
    RGBQUAD q;
    if (!readAt(data, size, table + i * 4, &q)) return nullptr;
    palette[i] = (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
  }
  size_t start = bitsOffset ? bitsOffset : table + colors * 4;
  size_t stride = ((size_t(width) * size_t(bits) + 31) / 32) * 4;
  if (start > size || (size - start) / stride < size_t(height)) return nullptr;
  auto surface = std::make_shared<Surface>(width, height, 0);
  surface->mono = bits == 1 && colors == 2 && palette[0] == 0 && palette[1] == 0xFFFFFF && !icon;
  for (int row = 0; row < height; ++row) {
    const BYTE* line = data + start + size_t(row) * stride;
    int y = bottomUp ? height - 1 - row : row;
    for (int x = 0; x < width; ++x) {
      uint32_t pixel = 0;
      switch (bits) {
        case 1: pixel = palette[(line[x / 8] >> (7 - x % 8)) & 1]; break;
        case 4: pixel = palette[std::min<size_t>((line[x / 2] >> (x % 2 ? 0 : 4)) & 0xF, colors - 1)]; break;
        case 8: pixel = palette[std::min<size_t>(line[x], colors - 1)]; break;
        default: {
          const BYTE* p = line + size_t(x) * size_t(bits / 8);
          pixel = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        }
      }
      surface->put(x, y, pixel);
    }
  }
  if (icon && mask) {
    size_t maskStride = ((size_t(width) + 31) / 32) * 4;
    size_t maskStart = start + stride * size_t(height);
    *mask = std::make_shared<Surface>(width, height, 0);
    (*mask)->mono = true;
    if (maskStart <= size && (size - maskStart) / maskStride >= size_t(height))
      for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
          if ((data[maskStart + size_t(row) * maskStride + size_t(x / 8)] >> (7 - x % 8)) & 1)
            (*mask)->put(x, bottomUp ? height - 1 - row : row, 0xFFFFFF);
  }
  return surface;
}

// The check box and radio button cells: 4 across (unchecked, checked, pushed
// unchecked, pushed checked) and 3 down (check box, radio button, 3-state).
SurfacePtr checkBoxesBitmap() {
  constexpr int kCell = 13;
  auto s = std::make_shared<Surface>(kCell * 4, kCell * 3, 0xFFFFFF);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) {
      int ox = col * kCell, oy = row * kCell;
      bool checked = col % 2 == 1, pushed = col >= 2;
      uint32_t fill = pushed ? 0xC0C0C0 : 0xFFFFFF;
      if (row == 1) {
        for (int y = 0; y < 12; ++y)
          for (int x = 0; x < 12; ++x) {
            double dx = x - 5.5, dy = y - 5.5, d = dx * dx + dy * dy;
            if (d <= 36.0) s->put(ox + x, oy + y, d >= 25.0 ? 0 : fill);
            if (checked && d <= 5.0) s->put(ox + x, oy + y, 0);
          }
        continue;
      }
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) s->put(ox + x, oy + y, x == 0 || y == 0 || x == 11 || y == 11 ? 0 : fill);
      if (checked && row == 0)
        for (int i = 1; i < 11; ++i) {
          s->put(ox + i, oy + i, 0);
          s->put(ox + 11 - i, oy + i, 0);
        }
      if (checked && row == 2)
        for (int y = 2; y < 10; ++y)
          for (int x = 2; x < 10; ++x)
            if ((x + y) % 2 == 0) s->put(ox + x, oy + y, 0x808080);
    }
  return s;
}

}  // namespace

SurfacePtr decodeDib(const BYTE* data, size_t size) {
  if (!data) return nullptr;
  BITMAPFILEHEADER file;
  if (readAt(data, size, 0, &file) && file.bfType == 0x4D42)
    return decodeAt(data, size, sizeof file, file.bfOffBits, false, nullptr);
  return decodeAt(data, size, 0, 0, false, nullptr);
}

HICON iconFromIcoFile(const BYTE* data, size_t size) {
  WORD reserved = 0, type = 0, count = 0;
  if (!readAt(data, size, 0, &reserved) || !readAt(data, size, 2, &type) || !readAt(data, size, 4, &count) ||
      reserved != 0 || type != 1 || count == 0)
    return 0;
  DWORD imageOffset = 0;
  if (!readAt(data, size, 6 + 12, &imageOffset)) return 0;
  SurfacePtr mask;
  SurfacePtr picture = decodeAt(data, size, imageOffset, 0, true, &mask);
  if (!picture) return 0;
  GdiObject object;
  object.kind = ObjectKind::Icon;
  object.bitmap = picture;
  object.mask = mask;
  return addObject(std::move(object));
}

SurfacePtr systemBitmap(int id) { return id == OBM_CHECKBOXES ? checkBoxesBitmap() : nullptr; }

}  // namespace platform::gdi

using namespace platform::gdi;

PLATFORM_API HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name) {
  if (!name) return 0;
  if (!module) return IS_INTRESOURCE(name) ? bitmapFromSurface(systemBitmap(WORD(uintptr_t(name)))) : 0;
  HRSRC found = FindResource(module, name, RT_BITMAP);
  if (!found) return 0;
  HGLOBAL loaded = LoadResource(module, found);
  auto* data = static_cast<const BYTE*>(LockResource(loaded));
  SurfacePtr surface = decodeDib(data, SizeofResource(module, found));
  return surface ? bitmapFromSurface(surface) : 0;
}

PLATFORM_API HBITMAP PlatformLoadBitmapFile(LPCSTR hostPath) {
  if (!hostPath) return 0;
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return 0;
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  BITMAPFILEHEADER file;
  if (bytes.size() < sizeof file) return 0;
  std::memcpy(&file, bytes.data(), sizeof file);
  if (file.bfType != 0x4D42) return 0;
  SurfacePtr surface = decodeDib(bytes.data(), bytes.size());
  return surface ? bitmapFromSurface(surface) : 0;
}

PLATFORM_API HBITMAP CreateDIBitmap(HDC, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                    const BITMAPINFO* info, UINT) {
  if (!header) return 0;
  if (!(init & CBM_INIT) || !bits || !info)
    return CreateBitmap(header->biWidth, header->biHeight < 0 ? -header->biHeight : header->biHeight, 1, 32, nullptr);
  // Lay the header, colour table and bits out as one block for the decoder.
  const BITMAPINFOHEADER& h = info->bmiHeader;
  size_t colors = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount)) : 0;
  if (colors > 256) return 0;
  int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  size_t stride = ((size_t(h.biWidth > 0 ? h.biWidth : 0) * h.biBitCount + 31) / 32) * 4;
  std::vector<BYTE> block(h.biSize + colors * 4 + stride * size_t(height));
  std::memcpy(block.data(), info, h.biSize + colors * 4);
  std::memcpy(block.data() + h.biSize + colors * 4, bits, stride * size_t(height));
  SurfacePtr surface = decodeDib(block.data(), block.size());
  return surface ? bitmapFromSurface(surface) : 0;
}
