#include "line_writer.h"

#include "messages.h"

namespace mapconv {
namespace {

constexpr std::string_view blanks = " \t";

}  // namespace

void OutputLine::clear() {
  text_.clear();
  overflowed_ = false;
}

void OutputLine::put(std::string_view piece) {
  if (overflowed_) return;
  std::size_t keep = text_.size();
  std::size_t opening = piece.find_first_not_of(blanks);
  std::size_t closing = text_.find_last_not_of(blanks);
  if (opening != std::string::npos && piece[opening] == '"' && closing != std::string::npos && text_[closing] == '"') {
    // Two strings in a row become one: the closing quote of the first and
    // the opening quote of the second go, and so do the blanks between.
    keep = closing;
    piece.remove_prefix(opening + 1);
  }
  if (keep + piece.size() > maxLength) {
    overflowed_ = true;
    return;
  }
  text_.resize(keep);
  text_.append(piece);
}

void OutputLine::padTo(std::size_t column) {
  std::size_t length = text_.size();
  put(std::string(length < column ? column - length : 1, ' '));
}

LineWriter::LineWriter(std::FILE* out, Warnings& warnings) : out_(out), warnings_(warnings) {}

void LineWriter::write(const OutputLine& line, int inputLine) {
  std::fwrite(line.text().data(), 1, line.text().size(), out_);
  std::fputc('\n', out_);
  if (line.overflowed()) warnings_.warn(inputLine, text::lineTruncated);
}

}  // namespace mapconv
