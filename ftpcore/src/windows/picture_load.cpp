// A picture file through the file library, and its device bitmap.
#include <filekit.h>

#include "windows/picture_file.h"

namespace ftpcore::windows {
namespace {

class FileSource : public PictureSource {
 public:
  explicit FileSource(QFILEHANDLE file) : file_(file) {}
  DWORD size() const override { return QFILEGETSIZE(file_); }
  bool read(void* buffer, WORD count) override { return QFILEREAD(file_, buffer, count) == int(count); }

 private:
  QFILEHANDLE file_;
};

}  // namespace

HGLOBAL readPictureFile(LPCSTR name, PictureLayout* layout) {
  if (!name) return 0;
  QFILEHANDLE file = QFILEOPEN(name, QFILE_OPEN_READ | QFILE_SHARE_DENY_WRITE);
  if (!file) return 0;
  FileSource source(file);
  HGLOBAL block = readPicture(source, layout);
  QFILECLOSE(file);
  return block;
}

HBITMAP pictureBitmap(HGLOBAL block, const PictureLayout& layout, HPALETTE palette) {
  auto* memory = static_cast<BYTE*>(block ? GlobalLock(block) : nullptr);
  if (!memory) return 0;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(memory);
  HDC screen = GetDC(0);
  HPALETTE previous = palette ? SelectPalette(screen, palette, FALSE) : 0;
  if (palette) RealizePalette(screen);
  HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, memory + pictureBitsOffset(layout), info,
                                  DIB_RGB_COLORS);
  if (palette) SelectPalette(screen, previous, FALSE);
  ReleaseDC(0, screen);
  GlobalUnlock(block);
  return bitmap;
}

}  // namespace ftpcore::windows
