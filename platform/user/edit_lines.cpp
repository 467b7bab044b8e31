// Wrapping breaks after the spaces that end a word; a word wider than the
// line is broken where the width runs out, so every line takes at least one
// character and the table always ends.
#include "user/edit_lines.h"

#include <algorithm>

namespace platform::user {
namespace {

size_t hardEnd(const std::string& text, size_t start) {
  size_t end = text.find('\n', start);
  if (end == std::string::npos) return text.size();
  return end > start && text[end - 1] == '\r' ? end - 1 : end;
}

// The first index past the longest prefix of start..end that fits.
size_t fitEnd(size_t start, size_t end, int room, const std::function<int(size_t, size_t)>& width) {
  size_t fit = start + 1;
  while (fit < end && width(start, fit + 1) <= room) ++fit;
  return fit;
}

// Where a line that starts at `start` and does not fit breaks.
size_t breakPoint(const std::string& text, size_t start, size_t fit, size_t end) {
  if (text[fit] == ' ') {
    while (fit < end && text[fit] == ' ') ++fit;
    return fit;
  }
  for (size_t at = fit; at > start + 1; --at)
    if (text[at - 1] == ' ') return at;
  return fit;
}

}  // namespace

EditLines::EditLines(const std::string& text, int room, const std::function<int(size_t, size_t)>& width) {
  size_t start = 0;
  for (;;) {
    size_t end = hardEnd(text, start);
    size_t at = start;
    while (room > 0 && end > at && width(at, end) > room) {
      size_t fit = fitEnd(at, end, room, width);
      if (fit >= end) break;
      size_t next = breakPoint(text, at, fit, end);
      if (next >= end) break;  // only spaces overflow: they stay on this line
      lines_.push_back({at, next, true});
      at = next;
    }
    lines_.push_back({at, end, false});
    if (end >= text.size()) break;
    start = text.find('\n', end) + 1;
  }
}

int EditLines::lineOf(size_t index) const {
  auto after = std::upper_bound(lines_.begin(), lines_.end(), index,
                                [](size_t i, const EditLine& line) { return i < line.start; });
  return int(after - lines_.begin()) - 1;
}

size_t EditLines::caretEnd(int line) const {
  const EditLine& l = lines_[size_t(line)];
  return l.wrapped && l.end > l.start + 1 ? l.end - 1 : l.end;
}

}  // namespace platform::user
