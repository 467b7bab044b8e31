// Windows bitmap files read into one movable block: the information
// header, the colour table and the bits, checked against the file before
// anything is allocated so that a header that lies is refused and nothing
// is read past the file.
#pragma once

#include <platform/gdi.h>

namespace ftpcore::windows {

// Where a picture's bytes come from, read front to back.
class PictureSource {
 public:
  virtual ~PictureSource() = default;
  virtual DWORD size() const = 0;
  // Exactly `count` bytes from the current place; false when they are not there.
  virtual bool read(void* buffer, WORD count) = 0;
};

struct PictureLayout {
  DWORD colours = 0;     // entries of the colour table
  DWORD imageSize = 0;   // bytes of the bits
  DWORD bitsOffset = 0;  // where the bits start in the file
  DWORD rowBytes = 0;    // one row, rounded up to 32 bits
  DWORD rows = 0;        // the height without its sign
};

inline constexpr WORD kBitmapMagic = 0x4D42;  // "BM"
inline constexpr LONG kLargestSide = 8192;
inline constexpr WORD kReadPiece = 32768;
inline constexpr DWORD kLargestColourTable = 256;

// The layout the headers describe, or false when they cannot be true of a
// file of `fileSize` bytes.
bool planPicture(const BITMAPFILEHEADER& file, const BITMAPINFOHEADER& info, DWORD fileSize, PictureLayout* layout);

// The block: a BITMAPINFO with its colour table, then the bits at
// pictureBitsOffset(). 0 when the file is not such a picture or memory
// runs out.
HGLOBAL readPicture(PictureSource& source, PictureLayout* layout);
DWORD pictureBitsOffset(const PictureLayout& layout);

// The file by its name, through the file library.
HGLOBAL readPictureFile(LPCSTR name, PictureLayout* layout);

// A device bitmap of the block, after selecting and realising `palette`
// when there is one.
HBITMAP pictureBitmap(HGLOBAL block, const PictureLayout& layout, HPALETTE palette);

}  // namespace ftpcore::windows
