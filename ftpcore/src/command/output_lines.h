// The command window's text: the output lines (the newest 1,000, the oldest
// dropped first) with the places that point into them, and the history of
// entered commands. Every line has a running number, so the top line, the
// selection and the host-response cursor name lines by number and can be
// moved on, never left on a line that was dropped.
#pragma once

#include <platform/types.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ftpcore::command {

constexpr size_t kMaxOutputLines = 1000;
// A line record keeps its length in 16 bits; longer texts are cut there.
constexpr size_t kMaxLineBytes = 0xFFFF;

struct OutputLine {
  WORD kind;
  std::string text;
};

// A character cell: a line number and a column.
struct TextPoint {
  uint64_t line = 0;
  size_t column = 0;
};

class OutputLines {
 public:
  // Appends one line, dropping the oldest first when the list is full; the
  // places that named the dropped line move on to the next one.
  void append(WORD kind, std::string_view text);

  size_t count() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  uint64_t first() const { return first_; }                // number of the oldest line
  uint64_t end() const { return first_ + lines_.size(); }  // one past the newest
  bool holds(uint64_t number) const { return number >= first_ && number < end(); }
  const OutputLine& at(uint64_t number) const { return lines_[size_t(number - first_)]; }

  // The top visible line (end() when there is none yet).
  uint64_t top() const { return top_; }
  void setTop(uint64_t number);

  // The host-response cursor: the next line to hand out, or none, in which
  // case the next line appended becomes it.
  std::optional<uint64_t> cursor() const { return cursor_; }
  void advanceCursor();
  void resetCursor() { cursor_.reset(); }

  // The selection from the anchor (where the drag began) to the focus.
  bool selected() const { return selected_; }
  void select(TextPoint anchor, TextPoint focus);
  void clearSelection() { selected_ = false; }
  // The selection in reading order.
  TextPoint selectionStart() const;
  TextPoint selectionEnd() const;
  // The selected text: the first line from its column, whole lines between,
  // the last one up to its column, joined by CR LF.
  std::string selectedText() const;

 private:
  void dropOldest();

  std::deque<OutputLine> lines_;
  uint64_t first_ = 0;
  uint64_t top_ = 0;
  std::optional<uint64_t> cursor_;
  bool selected_ = false;
  TextPoint anchor_, focus_;
};

// Entered commands, oldest first, each text once (compared ignoring ASCII
// case), with a cursor for walking back and forth.
class CommandHistory {
 public:
  void take(const std::string& line);
  // Up: the entry at the cursor, then the cursor moves to the older one
  // (staying at the oldest). Nothing when the history is empty.
  std::optional<std::string> older();
  // Down: none at the newest entry (the field is cleared); otherwise the
  // cursor moves to the newer entry, which is returned.
  std::optional<std::string> newer();
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
  size_t cursor_ = 0;
};

}  // namespace ftpcore::command
