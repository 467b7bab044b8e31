#include "settings/anonymous_list.h"

#include <filekit.h>

#include <algorithm>

namespace ftpwin::settings {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr char kTab = '\t';

// Bytes no text list holds: NUL and the control characters other than tab,
// line ends, form feed and the Ctrl-Z that may end a DOS file.
bool binaryByte(unsigned char c) { return c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != kCtrlZ; }

bool skipped(std::string_view line) { return line.empty() || line[0] == ' ' || line[0] == kTab || line[0] == ';'; }

// The first blank becomes a tab and the blanks after it go, so that the
// descriptions line up in their column.
std::string shownLine(std::string_view line) {
  size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return std::string(line);
  size_t rest = line.find_first_not_of(' ', blank);
  std::string shown(line.substr(0, blank));
  shown += kTab;
  if (rest != std::string_view::npos) shown += line.substr(rest);
  return shown;
}

class LineCollector {
 public:
  LineCollector(AnonymousList& list, size_t capacity) : list_(list), capacity_(capacity) {}

  // False once the list is full.
  bool take(std::string_view bytes) {
    for (char c : bytes) {
      if (c == '\r' || c == '\n') {
        if (!(c == '\n' && lastWasCr_) && !endLine()) return false;
        lastWasCr_ = c == '\r';
        continue;
      }
      lastWasCr_ = false;
      if (line_.size() < kListBlock - 1) line_ += c;
      else tooLong_ = true;
    }
    return true;
  }

  bool finish() { return line_.empty() && !tooLong_ ? true : endLine(); }

 private:
  bool endLine() {
    std::string line = std::move(line_);
    line_.clear();
    if (tooLong_) {
      tooLong_ = false;
      ++list_.longLinesSkipped;
      return true;
    }
    if (skipped(line)) return true;
    if (list_.lines.size() >= capacity_) {
      list_.full = true;
      return false;
    }
    list_.lines.push_back(shownLine(line));
    return true;
  }

  AnonymousList& list_;
  size_t capacity_;
  std::string line_;
  bool tooLong_ = false;
  bool lastWasCr_ = false;
};

}  // namespace

AnonymousList readAnonymousList(const char* fileName, size_t capacity) {
  AnonymousList list;
  QFILEHANDLE file = QFILEOPEN(fileName, QFILE_OPEN_READ | QFILE_SHARE_DENY_WRITE);
  if (!file) {
    list.outcome = AnonymousList::Outcome::CannotOpen;
    return list;
  }
  LineCollector lines(list, capacity);
  char block[kListBlock];
  bool more = true;
  for (int got; more && (got = QFILEREAD(file, block, WORD(sizeof block))) > 0;) {
    std::string_view bytes(block, size_t(got));
    if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return binaryByte(static_cast<unsigned char>(c)); })) {
      list.outcome = AnonymousList::Outcome::Binary;
      list.lines.clear();
      break;
    }
    // A Ctrl-Z ends the data.
    if (size_t end = bytes.find(kCtrlZ); end != std::string_view::npos) {
      bytes = bytes.substr(0, end);
      more = false;
    }
    more = lines.take(bytes) && more;
  }
  if (list.outcome == AnonymousList::Outcome::Read && !list.full) lines.finish();
  QFILECLOSE(file);
  return list;
}

std::string chosenWord(std::string_view line) {
  size_t end = line.find_first_of(" \t;\r\n");
  return std::string(line.substr(0, std::min(end, kChosenEntryMax)));
}

AnonymousEntry splitEntry(std::string_view text) {
  text = text.substr(0, kChosenEntryMax);
  AnonymousEntry entry;
  std::string* fields[] = {&entry.server, &entry.user, &entry.password};
  size_t field = 0;
  for (char c : text) {
    if (c == '(' || c == ')' || c == '/') {
      if (++field == std::size(fields)) break;
      continue;
    }
    *fields[field] += c;
  }
  if (entry.server.size() > kServerNameMax) entry.server.resize(kServerNameMax);
  return entry;
}

// The third field of the entry's first word, as splitEntry reads it.
std::string maskedEntry(std::string_view text) {
  std::string shown(text);
  size_t end = std::min(shown.find_first_of(" \t;"), shown.size());
  int separators = 0;
  for (size_t i = 0; i < end; ++i) {
    bool separator = shown[i] == '(' || shown[i] == ')' || shown[i] == '/';
    if (separator && ++separators > 2) break;
    if (!separator && separators == 2) shown[i] = '*';
  }
  return shown;
}

}  // namespace ftpwin::settings
