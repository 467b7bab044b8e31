// Fonts: a face name of an added font file (font_files.cpp) takes that
// file's face; every other logical font maps to one of Debian's DejaVu faces at a fixed
// pixel size, rendered by FreeType without anti-aliasing so that text is as
// crisp as the original bitmap fonts and every metric is reproducible.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <platform/codepages.h>

#include "gdi/gdi_internal.h"

namespace platform::gdi {
namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

uint32_t codePoint(unsigned char c) { return PlatformAnsiCodePoint(c); }

FT_Library library() {
  static FT_Library lib = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) made = nullptr;
    return made;
  }();
  return lib;
}

std::string lower(const char* text) {
  std::string out;
  for (; text && *text; ++text) out += char(std::tolower(static_cast<unsigned char>(*text)));
  return out;
}

// Faces the suite names that are fixed-pitch whatever the caller's flags say.
bool fixedFaceName(const std::string& face) {
  static const char* const kFixed[] = {"courier", "courier new", "terminal", "fixedsys", "q_ftp", "system fixed"};
  for (const char* name : kFixed)
    if (face == name) return true;
  return false;
}

struct FaceKey {
  std::string file;
  int pixelSize;
  bool underline;
  bool operator<(const FaceKey& o) const {
    return file != o.file             ? file < o.file
           : pixelSize != o.pixelSize ? pixelSize < o.pixelSize
                                      : underline < o.underline;
  }
};

void measure(FontFace& font) {
  if (font.fileFont) {
    const FONTFILEHEADER& h = font.fileFont->header;
    font.ascent = h.ascent;
    font.descent = h.cellHeight - h.ascent;
    font.aveCharWidth = font.maxCharWidth = h.cellWidth;
    return;
  }
  auto face = static_cast<FT_Face>(font.ftFace);
  if (!face) {
    // Without the font files text still takes room: a fixed cell of the size.
    font.ascent = font.pixelSize;
    font.descent = font.pixelSize / 4 + 1;
    font.aveCharWidth = font.maxCharWidth = (font.pixelSize + 1) / 2;
    return;
  }
  font.ascent = int(face->size->metrics.ascender >> 6);
  font.descent = int(-(face->size->metrics.descender >> 6));
  font.internalLeading = std::max(0, font.ascent + font.descent - font.pixelSize);
  font.externalLeading = 0;
  font.aveCharWidth = font.glyph('x').advance;
  int widest = 0;
  for (int c = 0x20; c < 0x7F; ++c) widest = std::max(widest, font.glyph(static_cast<unsigned char>(c)).advance);
  font.maxCharWidth = widest;
}

const FontFace* faceFor(const std::string& file, int pixelSize, int weight, bool fixed, const LOGFONT& logical) {
  static std::mutex mutex;
  static std::map<FaceKey, std::unique_ptr<FontFace>> faces;
  std::lock_guard lock(mutex);
  FaceKey key{file, pixelSize, logical.lfUnderline != 0};
  auto& slot = faces[key];
  if (slot) return slot.get();
  slot = std::make_unique<FontFace>();
  FontFace& font = *slot;
  font.file = file;
  font.pixelSize = pixelSize;
  font.weight = weight;
  font.fixedPitch = fixed;
  font.underline = logical.lfUnderline != 0;
  font.charSet = logical.lfCharSet == OEM_CHARSET ? OEM_CHARSET : ANSI_CHARSET;
  font.faceName = logical.lfFaceName[0] ? logical.lfFaceName : (fixed ? "Courier" : "Helv");
  font.cache.resize(256);
  FT_Face face = nullptr;
  if (library() && FT_New_Face(library(), (std::string(kFontFolder) + file).c_str(), 0, &face) == 0) {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
    font.ftFace = face;
  }
  measure(font);
  return &font;
}

// A face of an added font file: its one size, whatever the caller asked.
const FontFace* bitmapFace(std::shared_ptr<const BitmapFont> bitmap, const LOGFONT& logical) {
  static std::mutex mutex;
  static std::map<std::pair<const BitmapFont*, bool>, std::unique_ptr<FontFace>> faces;
  std::lock_guard lock(mutex);
  auto& slot = faces[{bitmap.get(), logical.lfUnderline != 0}];
  if (slot) return slot.get();
  slot = std::make_unique<FontFace>();
  FontFace& font = *slot;
  font.faceName = bitmap->faceName;
  font.file = bitmap->faceName;
  font.pixelSize = bitmap->header.cellHeight;
  font.weight = bitmap->header.weight;
  font.fixedPitch = true;
  font.underline = logical.lfUnderline != 0;
  font.charSet = bitmap->header.charSet;
  font.cache.resize(256);
  font.fileFont = std::move(bitmap);
  measure(font);
  return &font;
}

// The pixel size at which a face's cell (ascent + descent) is `cell` pixels.
int pixelSizeForCell(int cell) { return std::max(6, int(std::lround(cell / 1.164))); }

}  // namespace

const Glyph& FontFace::glyph(unsigned char c) const {
  auto& slot = cache[c];
  if (slot) return *slot;
  slot = std::make_unique<Glyph>();
  if (fileFont) {
    drawBitmapGlyph(*fileFont, c, slot.get());
    return *slot;
  }
  auto face = static_cast<FT_Face>(ftFace);
  uint32_t cp = codePoint(c);
  if (!face || cp == 0 || c < 0x20) {
    slot->advance = face ? 0 : aveCharWidth;
    return *slot;
  }
  FT_UInt index = FT_Get_Char_Index(face, cp);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0 ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
    return *slot;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  slot->advance = int(face->glyph->advance.x >> 6);
  slot->left = face->glyph->bitmap_left;
  slot->top = face->glyph->bitmap_top;
  slot->width = int(bitmap.width);
  slot->rows = int(bitmap.rows);
  slot->coverage.resize(size_t(slot->width) * size_t(slot->rows));
  for (int y = 0; y < slot->rows; ++y)
    for (int x = 0; x < slot->width; ++x)
      slot->coverage[size_t(y) * size_t(slot->width) + size_t(x)] =
          (bitmap.buffer[y * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1;
  // A bold weight without a bold file would be drawn twice, one pixel apart.
  return *slot;
}

int FontFace::textWidth(const char* text, int count) const {
  int width = 0;
  for (int i = 0; i < count; ++i) width += glyph(static_cast<unsigned char>(text[i])).advance;
  return width;
}

LOGFONT stockLogFont(int which) {
  LOGFONT font{};
  switch (which) {
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
      font.lfHeight = 16;
      font.lfWeight = FW_BOLD;
      font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
      std::strcpy(font.lfFaceName, "System");
      break;
    case ANSI_VAR_FONT:
      font.lfHeight = 13;
      font.lfWeight = FW_NORMAL;
      font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
      std::strcpy(font.lfFaceName, "Helv");
      break;
    case OEM_FIXED_FONT: font.lfCharSet = OEM_CHARSET; [[fallthrough]];
    default:  // the fixed fonts
      font.lfHeight = 14;
      font.lfWeight = FW_NORMAL;
      font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      std::strcpy(font.lfFaceName, which == OEM_FIXED_FONT ? "Terminal" : "Courier");
      break;
  }
  return font;
}

// The mapping: fixed pitch (by flag, family, OEM character set or a fixed
// face name) to DejaVu Sans Mono, everything else to DejaVu Sans; a weight
// above medium to the bold file. A negative height is the character height
// in pixels, a positive one the cell height, zero the dialog font's size.
const FontFace* resolveFont(const LOGFONT& font) {
  std::string named(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
  if (!named.empty())
    if (std::shared_ptr<const BitmapFont> added = addedFontFace(named)) return bitmapFace(added, font);
  std::string face = lower(font.lfFaceName);
  bool fixed = (font.lfPitchAndFamily & 0x03) == FIXED_PITCH || (font.lfPitchAndFamily & 0xF0) == FF_MODERN ||
               font.lfCharSet == OEM_CHARSET || fixedFaceName(face);
  if ((font.lfPitchAndFamily & 0x03) == VARIABLE_PITCH && !fixedFaceName(face)) fixed = false;
  bool bold = font.lfWeight > FW_MEDIUM;
  int pixelSize = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight > 0 ? pixelSizeForCell(font.lfHeight) : 11;
  pixelSize = std::min(pixelSize, 200);
  std::string file = fixed ? (bold ? "DejaVuSansMono-Bold.ttf" : "DejaVuSansMono.ttf")
                           : (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  return faceFor(file, pixelSize, bold ? FW_BOLD : FW_NORMAL, fixed, font);
}

const FontFace* fontOfDC(const DeviceContext& dc) {
  GdiObject* object = findObject(dc.state.font, ObjectKind::Font);
  if (object && object->face) return object->face;
  GdiObject* system = findObject(GetStockObject(SYSTEM_FONT), ObjectKind::Font);
  return system ? system->face : nullptr;
}

}  // namespace platform::gdi
