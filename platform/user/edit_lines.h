// The line table of a multi-line edit: where each shown line starts and
// where its text stops. Lines end at CR LF (or LF) and, when the control
// wraps, also where the next word would pass the width.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform::user {

struct EditLine {
  size_t start;
  size_t end;    // before the CR LF of a hard break; the break point of a wrap
  bool wrapped;  // the next line continues the same paragraph
};

class EditLines {
 public:
  // width(from, to): the pixels the text from..to takes; room <= 0: no wrap.
  EditLines(const std::string& text, int room, const std::function<int(size_t, size_t)>& width);
  int count() const { return int(lines_.size()); }
  const EditLine& operator[](int line) const { return lines_[size_t(line)]; }
  int lineOf(size_t index) const;
  // Where the caret goes at the end of a line: a wrapped line's break point
  // is the next line's start, so it stops before the space the line ends in.
  size_t caretEnd(int line) const;

 private:
  std::vector<EditLine> lines_;
};

}  // namespace platform::user
