// 16-bit handles for the library's records. Handles are handed out in turn
// so that a freed one is not reused soon; a stale or invented handle finds
// nothing and is never dereferenced.
#pragma once

#include <platform/types.h>

#include <mutex>
#include <unordered_map>

namespace filekit {

template <typename T>
class HandleTable {
 public:
  // 0 when every handle is in use.
  WORD insert(T* record) {
    std::lock_guard<std::mutex> guard(lock_);
    for (DWORD tries = 0; tries < 0xFFFF; ++tries) {
      WORD candidate = next_;
      next_ = next_ == 0xFFFF ? 1 : static_cast<WORD>(next_ + 1);
      if (records_.emplace(candidate, record).second) return candidate;
    }
    return 0;
  }

  T* find(WORD handle) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = records_.find(handle);
    return it == records_.end() ? nullptr : it->second;
  }

  T* remove(WORD handle) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = records_.find(handle);
    if (it == records_.end()) return nullptr;
    T* record = it->second;
    records_.erase(it);
    return record;
  }

 private:
  std::mutex lock_;
  std::unordered_map<WORD, T*> records_;
  WORD next_ = 1;
};

}  // namespace filekit
