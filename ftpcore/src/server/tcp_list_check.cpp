// SERVERCHECKTCPLISTS: the address lists a server program edits, checked
// entry by entry and field by field before it stores them.
#include <platform/kernel.h>

#include <cstring>
#include <string>
#include <vector>

#include "server/config_store.h"
#include "session/result_codes.h"

namespace ftpcore::server {

namespace {

constexpr size_t kMostEntries = 98;

struct ListEntry {
  BYTE kind;
  std::string start;
  std::string end;
};

struct Compiled {
  DWORD low, high;
};

struct Fault {
  short code = 0;
  WORD field = 0;
};

std::vector<ListEntry> entriesOfBlock(HGLOBAL block) {
  std::vector<ListEntry> entries;
  if (!block) return entries;
  const char* data = static_cast<const char*>(GlobalLock(block));
  DWORD size = GlobalSize(block);
  for (DWORD at = 0; data && at < size && data[at];) {
    ListEntry e{BYTE(data[at++]), "", ""};
    e.start.assign(data + at, strnlen(data + at, size - at));
    at += DWORD(e.start.size() + 1);
    if (e.kind != 1 && at < size) {
      e.end.assign(data + at, strnlen(data + at, size - at));
      at += DWORD(e.end.size() + 1);
    }
    entries.push_back(e);
  }
  if (data) GlobalUnlock(block);
  return entries;
}

std::vector<std::string> splitFields(const std::string& text) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == '.' || c == '-') parts.emplace_back();
    else parts.back() += c;
  }
  return parts;
}

// The fields of one address; `first` numbers them in the fault. A '*'
// field and all after it take every byte.
Fault readAddress(const std::string& text, WORD first, BYTE low[4], BYTE high[4], bool* wild) {
  std::vector<std::string> parts = splitFields(text);
  if (parts.size() != 4) return {SERVERTCP_NOT_FOUR_FIELDS, first};
  *wild = false;
  for (int i = 0; i < 4; ++i) {
    const std::string& f = parts[size_t(i)];
    if (*wild || f == "*") {
      *wild = true;
      low[i] = 0, high[i] = 255;
      continue;
    }
    if (f.empty() || f.find_first_not_of("0123456789") != std::string::npos)
      return {SERVERTCP_NOT_DIGITS, WORD(first + i)};
    if (f.size() > 3 || std::stoi(f) > 255) return {SERVERTCP_ABOVE_255, WORD(first + i)};
    low[i] = high[i] = BYTE(std::stoi(f));
  }
  return {};
}

DWORD packed(const BYTE a[4]) { return DWORD(a[0]) << 24 | DWORD(a[1]) << 16 | DWORD(a[2]) << 8 | a[3]; }

Fault compileEntry(const ListEntry& e, Compiled* out) {
  BYTE low[4], high[4], endLow[4], endHigh[4];
  bool wild = false, endWild = false;
  bool hostName = e.kind == 3 || (!e.start.empty() && e.start[0] != '*' && (e.start[0] < '0' || e.start[0] > '9'));
  if (hostName) {
    // The name's address serves as both bounds.
    Fault f = readAddress(e.end, 5, low, high, &wild);
    if (f.code) return f;
  } else {
    Fault f = readAddress(e.start, 1, low, high, &wild);
    if (f.code) return f;
    if (!wild && !e.end.empty()) {
      f = readAddress(e.end, 5, endLow, endHigh, &endWild);
      if (f.code) return f;
      for (int i = 0; i < 4; ++i) {
        if (endHigh[i] < low[i]) return {SERVERTCP_END_BELOW_START, WORD(5 + i)};
        high[i] = endHigh[i];
      }
    }
  }
  *out = {packed(low), packed(high)};
  return {};
}

// The valid ranges less every invalid one.
bool anythingLeft(std::vector<Compiled> valid, const std::vector<Compiled>& invalid) {
  for (const Compiled& cut : invalid) {
    std::vector<Compiled> kept;
    for (const Compiled& r : valid) {
      if (cut.high < r.low || cut.low > r.high) {
        kept.push_back(r);
        continue;
      }
      if (cut.low > r.low) kept.push_back({r.low, cut.low - 1});
      if (cut.high < r.high) kept.push_back({cut.high + 1, r.high});
    }
    valid = std::move(kept);
  }
  return !valid.empty();
}

}  // namespace

}  // namespace ftpcore::server

using namespace ftpcore;
using namespace ftpcore::server;

FTPCORE_API short SERVERCHECKTCPLISTS(HGLOBAL validList, HGLOBAL invalidList, HGLOBAL thirdList, WORD* listNumber,
                                      WORD* entryNumber, WORD* fieldNumber) {
  WORD ignored[3] = {};
  if (!listNumber) listNumber = &ignored[0];
  if (!entryNumber) entryNumber = &ignored[1];
  if (!fieldNumber) fieldNumber = &ignored[2];
  *listNumber = *entryNumber = *fieldNumber = 0;
  const HGLOBAL lists[3] = {validList, invalidList, thirdList};
  std::vector<Compiled> compiled[3];
  for (WORD list = 0; list < 3; ++list) {
    std::vector<ListEntry> entries = entriesOfBlock(lists[list]);
    for (size_t i = 0; i < entries.size(); ++i) {
      Compiled c{};
      Fault f = i < kMostEntries ? compileEntry(entries[i], &c) : Fault{SERVERTCP_TOO_MANY, 0};
      if (f.code) {
        *listNumber = WORD(list + 1), *entryNumber = WORD(i + 1), *fieldNumber = f.field;
        return f.code;
      }
      compiled[list].push_back(c);
    }
  }
  if (!compiled[0].empty() && !anythingLeft(compiled[0], compiled[1])) {
    *listNumber = 1;
    return SERVERTCP_NOTHING_VALID;
  }
  return kOk;
}
