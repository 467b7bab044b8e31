// AddFontResource and RemoveFontResource: the platform's own font files
// (platform/fontfile.h). A file is taken only whole and sound, and only
// with a version resource of its format's versions; its face then serves
// every logical font of that face name until the last removal.
#include <platform/fontfile.h>
#include <platform/gdi.h>
#include <platform/shared/text_case.h>
#include <platform/version.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gdi/gdi_internal.h"
#include "kernel/version_internal.h"

namespace platform::gdi {
namespace {

constexpr size_t kLargestFontFile = 1 << 20;

struct AddedFont {
  std::shared_ptr<const BitmapFont> font;
  int usage = 0;
};

std::mutex& addedMutex() {
  static std::mutex mutex;
  return mutex;
}
// By the file's name without its folder, upper-cased: "Q_FTP.FON".
std::map<std::string, AddedFont>& addedFonts() {
  static auto* fonts = new std::map<std::string, AddedFont>;
  return *fonts;
}

std::string fileKey(const char* fileName) {
  const char* base = fileName;
  for (const char* p = fileName; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  std::string key = base;
  for (char& c : key) c = upperAscii(c);
  return key;
}

bool soundHeader(const FONTFILEHEADER& h, size_t fileSize) {
  size_t glyphs = h.lastChar >= h.firstChar ? size_t(h.lastChar - h.firstChar + 1) : 0;
  return std::memcmp(h.magic, FONTFILE_MAGIC, FONTFILE_MAGIC_LENGTH) == 0 && h.format == FONTFILE_FORMAT &&
         h.headerSize == sizeof h && std::memchr(h.faceName, 0, sizeof h.faceName) && h.faceName[0] &&
         h.cellWidth >= 1 && h.cellWidth <= FONTFILE_WIDEST_CELL && h.cellHeight >= 1 &&
         h.cellHeight <= FONTFILE_TALLEST_CELL && h.ascent <= h.cellHeight && glyphs > 0 &&
         h.glyphSize == glyphs * h.cellHeight * sizeof(WORD) && h.glyphOffset <= fileSize &&
         h.glyphSize <= fileSize - h.glyphOffset;
}

// The file's version must be one its format has: 4.02 or later.
bool versionAccepted(const char* fileName) {
  DWORD size = GetFileVersionInfoSize(fileName, nullptr);
  if (size == 0) return false;
  std::vector<BYTE> block(size);
  void* value = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfo(fileName, 0, size, block.data()) || !VerQueryValue(block.data(), "\\", &value, &length))
    return false;
  VS_FIXEDFILEINFO fixed;
  std::memcpy(&fixed, value, sizeof fixed);
  return fixed.dwFileVersionMS >= (DWORD(FONTFILE_LOWEST_VERSION_MAJOR) << 16 | FONTFILE_LOWEST_VERSION_MINOR);
}

std::shared_ptr<const BitmapFont> loadFontFile(const char* fileName) {
  std::vector<BYTE> bytes;
  if (!readProgramFile(fileName, kLargestFontFile, &bytes) || bytes.size() < sizeof(FONTFILEHEADER)) return nullptr;
  auto font = std::make_shared<BitmapFont>();
  std::memcpy(&font->header, bytes.data(), sizeof font->header);
  if (!soundHeader(font->header, bytes.size()) || !versionAccepted(fileName)) return nullptr;
  font->rows.resize(font->header.glyphSize / sizeof(WORD));
  std::memcpy(font->rows.data(), bytes.data() + font->header.glyphOffset, font->header.glyphSize);
  font->faceName = font->header.faceName;
  return font;
}

}  // namespace

std::shared_ptr<const BitmapFont> addedFontFace(const std::string& faceName) {
  std::lock_guard lock(addedMutex());
  for (const auto& [key, added] : addedFonts())
    if (equalsIgnoreCase(added.font->faceName, faceName)) return added.font;
  return nullptr;
}

void drawBitmapGlyph(const BitmapFont& font, unsigned char c, Glyph* glyph) {
  const FONTFILEHEADER& h = font.header;
  glyph->advance = h.cellWidth;
  if (c < h.firstChar || c > h.lastChar) c = h.defaultChar;
  if (c < h.firstChar || c > h.lastChar) return;  // no default glyph either: a blank cell
  glyph->left = 0;
  glyph->top = h.ascent;
  glyph->width = h.cellWidth;
  glyph->rows = h.cellHeight;
  glyph->coverage.assign(size_t(h.cellWidth) * h.cellHeight, 0);
  const WORD* rows = &font.rows[size_t(c - h.firstChar) * h.cellHeight];
  for (int y = 0; y < h.cellHeight; ++y)
    for (int x = 0; x < h.cellWidth; ++x)
      glyph->coverage[size_t(y) * h.cellWidth + size_t(x)] = (rows[y] >> (15 - x)) & 1;
}

}  // namespace platform::gdi

PLATFORM_API int AddFontResource(LPCSTR fileName) {
  if (!fileName || !*fileName) return 0;
  std::string key = platform::gdi::fileKey(fileName);
  {
    std::lock_guard lock(platform::gdi::addedMutex());
    auto it = platform::gdi::addedFonts().find(key);
    if (it != platform::gdi::addedFonts().end()) {
      it->second.usage += 1;
      return 1;
    }
  }
  std::shared_ptr<const platform::gdi::BitmapFont> font = platform::gdi::loadFontFile(fileName);
  if (!font) return 0;
  std::lock_guard lock(platform::gdi::addedMutex());
  platform::gdi::AddedFont& added = platform::gdi::addedFonts()[key];
  if (!added.font) added.font = font;
  added.usage += 1;
  return 1;
}

PLATFORM_API BOOL RemoveFontResource(LPCSTR fileName) {
  if (!fileName || !*fileName) return FALSE;
  std::lock_guard lock(platform::gdi::addedMutex());
  auto it = platform::gdi::addedFonts().find(platform::gdi::fileKey(fileName));
  if (it == platform::gdi::addedFonts().end()) return FALSE;
  if (--it->second.usage == 0) platform::gdi::addedFonts().erase(it);
  return TRUE;
}
