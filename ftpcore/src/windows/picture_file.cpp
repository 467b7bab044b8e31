// Reading a bitmap file into one block. Every size in the headers is
// checked against the others and against the file's length in 64-bit
// arithmetic before it is used.
#include "windows/picture_file.h"

#include <cstdint>
#include <cstring>

#include <platform/kernel.h>

namespace ftpcore::windows {
namespace {

DWORD colourCount(const BITMAPINFOHEADER& info) {
  if (info.biClrUsed) return info.biClrUsed;
  switch (info.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

bool knownDepth(WORD bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

// Skips forward by reading; the source has no seek.
bool skip(PictureSource& source, DWORD count) {
  BYTE scratch[512];
  while (count) {
    WORD piece = WORD(count < sizeof scratch ? count : sizeof scratch);
    if (!source.read(scratch, piece)) return false;
    count -= piece;
  }
  return true;
}

bool readBits(PictureSource& source, BYTE* to, DWORD count) {
  while (count) {
    WORD piece = count < kReadPiece ? WORD(count) : kReadPiece;
    if (!source.read(to, piece)) return false;
    to += piece;
    count -= piece;
  }
  return true;
}

}  // namespace

bool planPicture(const BITMAPFILEHEADER& file, const BITMAPINFOHEADER& info, DWORD fileSize, PictureLayout* layout) {
  if (file.bfType != kBitmapMagic || info.biSize != sizeof(BITMAPINFOHEADER)) return false;
  if (info.biCompression != BI_RGB || info.biPlanes != 1 || !knownDepth(info.biBitCount)) return false;
  const int64_t width = info.biWidth;
  const int64_t height = info.biHeight < 0 ? -int64_t(info.biHeight) : int64_t(info.biHeight);
  if (width <= 0 || width > kLargestSide || height == 0 || height > kLargestSide) return false;
  const DWORD colours = colourCount(info);
  // A palette picture's pixels index its table; more entries than the depth
  // can name is a lie, and so is any table beyond 256.
  if (colours > kLargestColourTable) return false;
  if (info.biBitCount <= 8 && colours > (DWORD(1) << info.biBitCount)) return false;
  const uint64_t rowBytes = (uint64_t(width) * info.biBitCount + 31) / 32 * 4;
  const uint64_t needed = rowBytes * uint64_t(height);
  // A stated size smaller than the rows would leave the decoder reading
  // past the block.
  const uint64_t imageSize = info.biSizeImage ? info.biSizeImage : needed;
  if (imageSize < needed) return false;
  const uint64_t tableEnd = sizeof file + sizeof info + uint64_t(colours) * sizeof(RGBQUAD);
  if (file.bfOffBits < tableEnd || uint64_t(file.bfOffBits) + imageSize > fileSize) return false;
  layout->colours = colours;
  layout->imageSize = DWORD(imageSize);
  layout->bitsOffset = file.bfOffBits;
  layout->rowBytes = DWORD(rowBytes);
  layout->rows = DWORD(height);
  return true;
}

DWORD pictureBitsOffset(const PictureLayout& layout) {
  return sizeof(BITMAPINFOHEADER) + layout.colours * sizeof(RGBQUAD);
}

HGLOBAL readPicture(PictureSource& source, PictureLayout* layout) {
  BITMAPFILEHEADER file;
  BITMAPINFOHEADER info;
  if (!source.read(&file, sizeof file) || !source.read(&info, sizeof info)) return 0;
  if (!planPicture(file, info, source.size(), layout)) return 0;
  const DWORD bitsAt = pictureBitsOffset(*layout);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bitsAt + layout->imageSize);
  auto* memory = static_cast<BYTE*>(block ? GlobalLock(block) : nullptr);
  if (!memory) {
    if (block) GlobalFree(block);
    return 0;
  }
  std::memcpy(memory, &info, sizeof info);
  const DWORD tableBytes = layout->colours * sizeof(RGBQUAD);
  const DWORD gap = layout->bitsOffset - DWORD(sizeof file + sizeof info) - tableBytes;
  bool complete = readBits(source, memory + sizeof info, tableBytes) && skip(source, gap) &&
                  readBits(source, memory + bitsAt, layout->imageSize);
  GlobalUnlock(block);
  if (complete) return block;
  GlobalFree(block);
  return 0;
}

}  // namespace ftpcore::windows
