#include "line_writer.h"

#include "messages.h"

namespace mapconv {
namespace {

constexpr std::string_view blanks = " \t";

// Where `piece` may be joined to `line`: the position of the line's closing
// quote and of the piece's opening quote, or npos for the line when the two
// do not meet as strings.
struct Join {
  std::size_t lineQuote = std::string::npos;
  std::size_t pieceQuote = std::string::npos;
};

Join findJoin(std::string_view line, std::string_view piece) {
  Join join;
  std::size_t pieceQuote = piece.find_first_not_of(blanks);
  std::size_t lineQuote = line.find_last_not_of(blanks);
  if (pieceQuote == std::string::npos || piece[pieceQuote] != '"') return join;
  if (lineQuote == std::string::npos || line[lineQuote] != '"') return join;
  join.lineQuote = lineQuote;
  join.pieceQuote = pieceQuote;
  return join;
}

}  // namespace

void OutputLine::clear() {
  text_.clear();
  overflowed_ = false;
}

void OutputLine::put(std::string_view piece) {
  if (overflowed_) return;
  Join join = findJoin(text_, piece);
  std::size_t keep = text_.size();
  if (join.lineQuote != std::string::npos) {
    keep = join.lineQuote;
    piece.remove_prefix(join.pieceQuote + 1);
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
