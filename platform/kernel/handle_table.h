// A table of 16-bit handles. Handles are handed out round-robin so that a
// freed handle is not reused soon, and every lookup validates the handle:
// a stale or invented value finds nothing.
#pragma once

#include <platform/types.h>

#include <unordered_map>

namespace platform {

template <typename T>
class HandleTable {
 public:
  HandleTable(WORD first, WORD last) : first_(first), last_(last), next_(first) {}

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
