// Word wrap of a help topic: the title and paragraphs broken into pieces
// that each sit on one line, so that painting, scrolling and finding the
// link under the mouse all use the same places.
#pragma once

#include <platform/gdi.h>

#include <string>
#include <vector>

#include "shell/help_file.h"

namespace platform::help {

struct Piece {
  int x = 0;
  int y = 0;  // top of its line, from the top of the topic
  int width = 0;
  int height = 0;
  std::string text;
  bool title = false;
  int link = -1;  // index into Layout::links, or -1
};

struct Layout {
  std::vector<Piece> pieces;
  std::vector<DWORD> links;  // target context of each link, in reading order
  int height = 0;            // of the whole topic
};

struct LayoutFonts {
  HFONT title;
  HFONT text;
  HFONT link;
};

// Lays the topic out `width` pixels wide (at least one word a line) with
// `margin` pixels around it. A '\n' inside a run breaks the line there.
Layout layoutTopic(HDC dc, const Topic& topic, int width, int margin, const LayoutFonts& fonts);

}  // namespace platform::help
