// The design of the suite's fixed font (glyphs.cpp).
#pragma once

#include <cstddef>

namespace fontgen {

constexpr int kDesignWidth = 5;
constexpr int kDesignRows = 7;     // above and on the base line
constexpr int kDescenderRows = 2;  // below it, for g, j, p, q and y

struct GlyphDesign {
  char character;
  const char* rows;  // kDesignRows or kDesignRows + kDescenderRows rows, blank-separated
};

extern const GlyphDesign kGlyphs[];
extern const size_t kGlyphCount;

}  // namespace fontgen
