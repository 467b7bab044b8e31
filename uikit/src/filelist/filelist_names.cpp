// The text of the selected names for the program's file-name fields: names
// joined by blanks, quoted where a name would otherwise be split or taken as
// a pattern, cut at the first name that does not fit.
#include <cstring>

#include <platform/kernel.h>

#include "filelist/filelist_record.h"

namespace uikit::filelist {
namespace {

struct Quoting {
  char quote;         // 0: nothing is quoted
  bool quoteIfQuote;  // a name holding the quote character is quoted too
  char escape;        // 0: the quote character escapes itself
  char wildcards[2];
};

bool needsQuotes(std::string_view name, const Quoting& q) {
  if (!q.quote || name.empty()) return false;
  if (name.front() == q.quote) return true;
  for (char c : name) {
    if (c == ' ' || c == ',' || c == q.wildcards[0] || c == q.wildcards[1]) return true;
    if (q.quoteIfQuote && c == q.quote) return true;
  }
  return false;
}

// The name as it is written: quoted, with every quote and escape character
// preceded by the escape character.
std::string written(std::string_view name, const Quoting& q) {
  if (!needsQuotes(name, q)) return std::string(name);
  char escape = q.escape ? q.escape : q.quote;
  std::string out(1, q.quote);
  for (char c : name) {
    if (c == q.quote || c == escape) out += escape;
    out += c;
  }
  out += q.quote;
  return out;
}

// The indexes of the selected rows, in list order, held in global memory
// for the length of the call; empty when there is no selection or no room.
class SelectedRows {
 public:
  explicit SelectedRows(HWND inner) {
    LRESULT count = SendMessage(inner, LB_GETSELCOUNT, 0, 0);
    if (count <= 0) return;
    block_ = GlobalAlloc(GMEM_MOVEABLE, DWORD(count) * sizeof(int));
    rows_ = static_cast<int*>(GlobalLock(block_));
    if (!rows_) return;
    count_ = int(SendMessage(inner, LB_GETSELITEMS, WPARAM(count), reinterpret_cast<LPARAM>(rows_)));
  }
  ~SelectedRows() {
    if (rows_) GlobalUnlock(block_);
    if (block_) GlobalFree(block_);
  }
  SelectedRows(const SelectedRows&) = delete;
  SelectedRows& operator=(const SelectedRows&) = delete;
  int count() const { return count_ > 0 ? count_ : 0; }
  int operator[](int i) const { return rows_[i]; }

 private:
  HGLOBAL block_ = 0;
  int* rows_ = nullptr;
  int count_ = 0;
};

DWORD buildNames(HWND window, LPSTR buffer, DWORD capacity, const Quoting& quoting, DWORD* needed) {
  if (needed) *needed = 0;
  if (buffer && capacity > 0) buffer[0] = 0;
  FileList* record = recordOf(window);
  if (!record || !record->inner || !buffer) return 0;
  SelectedRows rows(record->inner);
  DWORD length = 0, wanted = 0;
  bool full = false;
  for (int i = 0; i < rows.count(); ++i) {
    std::string name = written(viewItem(itemAt(record->inner, rows[i])).name(), quoting);
    DWORD cost = DWORD(name.size()) + 1;  // the blank before it, or the terminator after the first
    if (!full && cost < capacity - length) {
      if (length > 0) buffer[length++] = ' ';
      std::memcpy(buffer + length, name.data(), name.size());
      length += DWORD(name.size());
      wanted = length;
    } else {
      full = true;
      wanted += cost;
    }
  }
  if (capacity > 0) buffer[length] = 0;
  if (needed) *needed = wanted;
  return length;
}

}  // namespace
}  // namespace uikit::filelist

using namespace uikit::filelist;

UIKIT_API DWORD FILELISTBUILDLIST2(HWND window, LPSTR buffer, DWORD capacity, char quote, BOOL quoteNamesWithQuote,
                                   char escape, char wildcard1, char wildcard2, DWORD* needed) {
  Quoting quoting{quote, quoteNamesWithQuote != 0, escape, {wildcard1, wildcard2}};
  return buildNames(window, buffer, capacity, quoting, needed);
}

// A buffer of 0 bytes has no room even for the terminator: nothing is written.
UIKIT_API DWORD FILELISTBUILDLIST(HWND window, LPSTR buffer, DWORD size) {
  if (size == 0) return 0;
  if (buffer) buffer[0] = 0;
  return FILELISTBUILDLIST2(window, buffer, size - 1, 0, FALSE, 0, 0, 0, nullptr);
}
