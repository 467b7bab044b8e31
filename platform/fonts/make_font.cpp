// ondrel_make_font: writes the suite's fixed font file from the glyph design
// (glyphs.cpp) and a version resource compiled by ondrel_rc.
//   ondrel_make_font --version FILE.ver --output q_ftp.fon
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <platform/fontfile.h>
#include <platform/gdi.h>

#include "glyphs.h"

namespace {

constexpr const char* kFaceName = "q_ftp";
constexpr WORD kCellWidth = 9;
constexpr WORD kCellHeight = 13;
constexpr int kTopMargin = 3;   // rows above a capital
constexpr int kLeftMargin = 2;  // columns before the design
constexpr WORD kAscent = kTopMargin + fontgen::kDesignRows;
constexpr BYTE kFirst = 0x20, kLast = 0x7E, kDefault = '.';

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot read");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The cell's rows of one designed glyph.
std::vector<WORD> cellRows(const fontgen::GlyphDesign& design) {
  std::vector<WORD> rows(kCellHeight, 0);
  std::istringstream in(design.rows);
  std::string row;
  int y = 0;
  for (; in >> row; ++y) {
    if (row.size() != size_t(fontgen::kDesignWidth) || y >= fontgen::kDesignRows + fontgen::kDescenderRows)
      throw std::runtime_error(std::string("glyph '") + design.character + "': bad row");
    for (int x = 0; x < fontgen::kDesignWidth; ++x)
      if (row[size_t(x)] == '#') rows[size_t(kTopMargin + y)] |= WORD(0x8000u >> (kLeftMargin + x));
  }
  if (y != fontgen::kDesignRows && y != fontgen::kDesignRows + fontgen::kDescenderRows)
    throw std::runtime_error(std::string("glyph '") + design.character + "': wrong number of rows");
  return rows;
}

std::string fontFile(const std::string& version) {
  std::vector<WORD> glyphs(size_t(kLast - kFirst + 1) * kCellHeight, 0);
  std::vector<bool> drawn(size_t(kLast - kFirst + 1), false);
  for (size_t i = 0; i < fontgen::kGlyphCount; ++i) {
    auto c = static_cast<unsigned char>(fontgen::kGlyphs[i].character);
    if (c < kFirst || c > kLast || drawn[c - kFirst]) throw std::runtime_error("glyph out of range or twice");
    drawn[c - kFirst] = true;
    std::vector<WORD> rows = cellRows(fontgen::kGlyphs[i]);
    std::memcpy(&glyphs[size_t(c - kFirst) * kCellHeight], rows.data(), rows.size() * sizeof(WORD));
  }
  for (bool done : drawn)
    if (!done) throw std::runtime_error("a character of the range has no glyph");

  FONTFILEHEADER header{};
  std::memcpy(header.magic, FONTFILE_MAGIC, FONTFILE_MAGIC_LENGTH);
  header.format = FONTFILE_FORMAT;
  header.headerSize = sizeof header;
  std::strncpy(header.faceName, kFaceName, sizeof header.faceName - 1);
  header.cellWidth = kCellWidth;
  header.cellHeight = kCellHeight;
  header.ascent = kAscent;
  header.weight = FW_MEDIUM;
  header.charSet = OEM_CHARSET;
  header.firstChar = kFirst;
  header.lastChar = kLast;
  header.defaultChar = kDefault;
  header.glyphOffset = sizeof header;
  header.glyphSize = DWORD(glyphs.size() * sizeof(WORD));
  header.versionOffset = header.glyphOffset + header.glyphSize;
  header.versionSize = DWORD(version.size());

  std::string out(reinterpret_cast<const char*>(&header), sizeof header);
  out.append(reinterpret_cast<const char*>(glyphs.data()), header.glyphSize);  // the host is little-endian
  return out + version;
}

}  // namespace

int main(int argc, char** argv) {
  std::string version, output;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--version") == 0) version = argv[i + 1];
    else if (std::strcmp(argv[i], "--output") == 0) output = argv[i + 1];
  }
  if (version.empty() || output.empty()) {
    std::fputs("usage: ondrel_make_font --version FILE.ver --output FILE.fon\n", stderr);
    return 2;
  }
  try {
    std::string bytes = fontFile(readAll(version));
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) throw std::runtime_error(output + ": cannot write");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ondrel_make_font: %s\n", error.what());
    return 1;
  }
  return 0;
}
