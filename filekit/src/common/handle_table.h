// The library's records by 16-bit handle: the platform's handle table
// (handles 1 to 0xFFFF in turn, each lookup validated) behind a lock, since
// streams and matches are reached from every thread.
#pragma once

#include <platform/shared/handle_table.h>
#include <platform/types.h>

#include <mutex>

namespace filekit {

template <typename T>
class HandleTable {
 public:
  // 0 when every handle is in use.
  WORD insert(T* record) {
    std::lock_guard<std::mutex> guard(lock_);
    return records_.insert(record);
  }

  T* find(WORD handle) {
    std::lock_guard<std::mutex> guard(lock_);
    T** record = records_.find(handle);
    return record ? *record : nullptr;
  }

  T* remove(WORD handle) {
    std::lock_guard<std::mutex> guard(lock_);
    T** found = records_.find(handle);
    if (!found) return nullptr;
    T* record = *found;
    records_.erase(handle);
    return record;
  }

 private:
  std::mutex lock_;
  platform::HandleTable<T*> records_{1, 0xFFFF};
};

}  // namespace filekit
