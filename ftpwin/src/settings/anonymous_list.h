// A list of anonymous servers (".qfa"): one server a line with a
// description after it, comments and indented lines skipped. The reading
// is bounded in every way a hostile file could push it: block size, line
// length, entries, and what counts as text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ftpwin::settings {

inline constexpr size_t kListBlock = 511;          // bytes read at a time
inline constexpr size_t kListedEntriesMax = 1000;  // what the list shows
inline constexpr size_t kChosenEntryMax = 255;     // the edit's text
inline constexpr size_t kServerNameMax = 64;

struct AnonymousList {
  enum class Outcome { Read, CannotOpen, Binary } outcome = Outcome::Read;
  // Each entry as shown: the server, a tab, the description.
  std::vector<std::string> lines;
  bool full = false;            // more entries followed than the list holds
  size_t longLinesSkipped = 0;  // lines too long to be an entry
};

// Reads through FILEKIT; `capacity` entries at most.
AnonymousList readAnonymousList(const char* fileName, size_t capacity = kListedEntriesMax);

// The text a chosen line puts into the edit: its first word.
std::string chosenWord(std::string_view line);

// An entry "server(user/password)" in its parts; the server name at most
// 64 characters, the whole at most the edit's 255.
struct AnonymousEntry {
  std::string server, user, password;
};
AnonymousEntry splitEntry(std::string_view text);

// The text with an entry's password shown as '*' (one for each character),
// for the list and the edit: the file's passwords never show in clear.
std::string maskedEntry(std::string_view text);

}  // namespace ftpwin::settings
