// The platform's font files (".fon"): one fixed-pitch bitmap face with a
// version resource. AddFontResource (platform/gdi.h) reads them; the version
// calls (platform/version.h) find their version resource.
//
//   FONTFILEHEADER                 at 0
//   glyph rows                     at glyphOffset: for each character from
//                                  firstChar to lastChar, cellHeight WORDs,
//                                  the top row first; bit 15 is the leftmost
//                                  pixel
//   the version resource           at versionOffset (VS_VERSION_INFO)
// All numbers are little-endian.
#pragma once

#include <platform/types.h>

#define FONTFILE_MAGIC "ONDRFONT"
#define FONTFILE_MAGIC_LENGTH 8
#define FONTFILE_FORMAT 1
#define FONTFILE_FACE_CAPACITY 32
#define FONTFILE_WIDEST_CELL 16  // a row is one WORD
#define FONTFILE_TALLEST_CELL 64
// Files of this format start at file version 4.02; an older one is refused.
#define FONTFILE_LOWEST_VERSION_MAJOR 4
#define FONTFILE_LOWEST_VERSION_MINOR 2

#pragma pack(push, 1)
typedef struct FONTFILEHEADER {
  char magic[FONTFILE_MAGIC_LENGTH];
  WORD format;                            // FONTFILE_FORMAT
  WORD headerSize;                        // sizeof(FONTFILEHEADER)
  char faceName[FONTFILE_FACE_CAPACITY];  // NUL-terminated: "q_ftp"
  WORD cellWidth;
  WORD cellHeight;
  WORD ascent;  // rows above the base line
  WORD weight;  // FW_ value
  BYTE charSet;
  BYTE firstChar;
  BYTE lastChar;
  BYTE defaultChar;  // drawn for characters outside the range
  DWORD glyphOffset;
  DWORD glyphSize;
  DWORD versionOffset;
  DWORD versionSize;
} FONTFILEHEADER;
#pragma pack(pop)
#ifdef __cplusplus
static_assert(sizeof(FONTFILEHEADER) == 72, "the font file header is 72 bytes");
static_assert(offsetof(FONTFILEHEADER, faceName) == 12, "face name at 12");
static_assert(offsetof(FONTFILEHEADER, cellWidth) == 44, "cell width at 44");
static_assert(offsetof(FONTFILEHEADER, charSet) == 52, "character set at 52");
static_assert(offsetof(FONTFILEHEADER, glyphOffset) == 56, "glyphs at 56");
static_assert(offsetof(FONTFILEHEADER, versionSize) == 68, "version size at 68");
#endif
