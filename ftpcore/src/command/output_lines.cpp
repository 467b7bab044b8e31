#include "command/output_lines.h"

#include <algorithm>

namespace ftpcore::command {

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool before(const TextPoint& a, const TextPoint& b) {
  return a.line < b.line || (a.line == b.line && a.column < b.column);
}

}  // namespace

void OutputLines::dropOldest() {
  lines_.pop_front();
  ++first_;
  // Whatever named the dropped line now names the one after it.
  top_ = std::max(top_, first_);
  if (cursor_ && *cursor_ < first_) cursor_ = first_;
  if (selected_) {
    TextPoint end = selectionEnd();
    if (end.line < first_) {
      selected_ = false;  // the whole selection went with the line
    } else {
      if (anchor_.line < first_) anchor_ = TextPoint{first_, 0};
      if (focus_.line < first_) focus_ = TextPoint{first_, 0};
    }
  }
}

void OutputLines::append(WORD kind, std::string_view text) {
  if (lines_.size() >= kMaxOutputLines) dropOldest();
  lines_.push_back(OutputLine{kind, std::string(text.substr(0, kMaxLineBytes))});
  if (!cursor_) cursor_ = end() - 1;
  if (lines_.size() == 1) top_ = first_;
}

void OutputLines::setTop(uint64_t number) {
  if (lines_.empty()) {
    top_ = first_;
    return;
  }
  top_ = std::clamp(number, first_, end() - 1);
}

void OutputLines::advanceCursor() {
  if (!cursor_) return;
  if (*cursor_ + 1 < end()) cursor_ = *cursor_ + 1;
  else cursor_.reset();
}

void OutputLines::select(TextPoint anchor, TextPoint focus) {
  anchor_ = anchor;
  focus_ = focus;
  selected_ = holds(anchor.line) && holds(focus.line) && (anchor.line != focus.line || anchor.column != focus.column);
}

TextPoint OutputLines::selectionStart() const { return before(focus_, anchor_) ? focus_ : anchor_; }

TextPoint OutputLines::selectionEnd() const { return before(focus_, anchor_) ? anchor_ : focus_; }

std::string OutputLines::selectedText() const {
  if (!selected_) return {};
  TextPoint from = selectionStart(), to = selectionEnd();
  std::string text;
  for (uint64_t n = from.line; n <= to.line && holds(n); ++n) {
    const std::string& line = at(n).text;
    size_t begin = n == from.line ? std::min(from.column, line.size()) : 0;
    size_t stop = n == to.line ? std::min(to.column, line.size()) : line.size();
    if (n != from.line) text += "\r\n";
    if (stop > begin) text.append(line, begin, stop - begin);
  }
  return text;
}

void CommandHistory::take(const std::string& line) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const std::string& old) { return sameIgnoringCase(old, line); }),
                 entries_.end());
  entries_.push_back(line);
  cursor_ = entries_.size() - 1;
}

std::optional<std::string> CommandHistory::older() {
  if (entries_.empty()) return std::nullopt;
  std::string shown = entries_[cursor_];
  if (cursor_ > 0) --cursor_;
  return shown;
}

std::optional<std::string> CommandHistory::newer() {
  if (entries_.empty() || cursor_ + 1 >= entries_.size()) return std::nullopt;
  return entries_[++cursor_];
}

}  // namespace ftpcore::command
