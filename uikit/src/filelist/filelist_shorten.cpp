// Shortening a name to a width: its first characters followed by "...".
#include <string>
#include <string_view>

#include "filelist/filelist_record.h"

namespace uikit::filelist {
namespace {

constexpr char kEllipsis[] = "...";

int textWidth(HDC dc, std::string_view text) { return LOWORD(GetTextExtent(dc, text.data(), int(text.size()))); }

}  // namespace

std::string shortenToFit(HDC dc, std::string_view text, int width) {
  if (textWidth(dc, text) <= width) return std::string(text);
  // The widest start that fits before "..." is found by halving: the width
  // of a start only grows with its length.
  size_t low = 0, high = text.size();
  while (low < high) {
    size_t middle = (low + high + 1) / 2;
    std::string candidate = std::string(text.substr(0, middle)) + kEllipsis;
    if (textWidth(dc, candidate) <= width) low = middle;
    else high = middle - 1;
  }
  if (low == text.size()) low = text.size() - 1;  // a shortened name always loses a character
  return std::string(text.substr(0, low)) + kEllipsis;
}

}  // namespace uikit::filelist
