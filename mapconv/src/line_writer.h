// The output line being built and the writing of finished lines.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "warnings.h"

namespace mapconv {

class OutputLine {
 public:
  static constexpr std::size_t maxLength = 160;

  void clear();
  // Appends a piece; a quoted piece right after a quoted string continues
  // that string. A piece that would pass the limit is dropped and so is
  // everything after it, so a truncated line only ever loses its tail.
  void put(std::string_view piece);
  // Pads with blanks up to `column`, or adds one blank if already there.
  void padTo(std::size_t column);

  const std::string& text() const { return text_; }
  bool overflowed() const { return overflowed_; }

 private:
  std::string text_;
  bool overflowed_ = false;
};

class LineWriter {
 public:
  LineWriter(std::FILE* out, Warnings& warnings);

  // `line` is the input line the statement ended on, for the warning about
  // a truncated line.
  void write(const OutputLine& line, int inputLine);

 private:
  std::FILE* out_;
  Warnings& warnings_;
};

}  // namespace mapconv
