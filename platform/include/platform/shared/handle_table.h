// A table of 16-bit handles for the suite's own libraries (the platform,
// FILEKIT, FTPCORE). Header only: nothing of it is exported, each library
// instantiates its own tables.
//
// Handles are handed out round-robin through a range, so that a freed
// handle is not reused soon, and every lookup validates the handle: a stale
// or invented value finds nothing. The table does no locking; a table used
// from several threads is guarded by its owner.
#pragma once

#include <platform/types.h>

#include <unordered_map>
#include <utility>

namespace platform {

template <typename T>
class HandleTable {
 public:
  // Handles first..last; the first one handed out is `start`.
  HandleTable(WORD first, WORD last, WORD start) : first_(first), last_(last), next_(start) {}
  HandleTable(WORD first, WORD last) : HandleTable(first, last, first) {}

  // Returns 0 when every handle of the range is in use.
  WORD insert(T value) {
    const DWORD range = DWORD(last_) - first_ + 1;
    for (DWORD tries = 0; tries < range; ++tries) {
      WORD candidate = next_;
      next_ = next_ == last_ ? first_ : WORD(next_ + 1);
      if (entries_.find(candidate) == entries_.end()) {
        entries_.emplace(candidate, std::move(value));
        return candidate;
      }
    }
    return 0;
  }

  // Registers a handle that was made elsewhere (a record's own memory
  // handle, say); false when it is 0 or in use already.
  bool adopt(WORD handle, T value) { return handle != 0 && entries_.emplace(handle, std::move(value)).second; }

  T* find(WORD handle) {
    auto it = entries_.find(handle);
    return it == entries_.end() ? nullptr : &it->second;
  }

  bool erase(WORD handle) { return entries_.erase(handle) != 0; }
  size_t size() const { return entries_.size(); }

  template <typename F>
  void forEach(F&& visit) {
    for (auto& [handle, value] : entries_) visit(handle, value);
  }

  // First handle whose value satisfies the predicate, or 0.
  template <typename P>
  WORD findIf(P&& predicate) {
    for (auto& [handle, value] : entries_)
      if (predicate(value)) return handle;
    return 0;
  }

 private:
  WORD first_;
  WORD last_;
  WORD next_;
  std::unordered_map<WORD, T> entries_;
};

}  // namespace platform
