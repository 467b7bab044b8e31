// Reads a caller's arguments in order, from C variable arguments or from a
// packed list (2-byte values, 4-byte values and native pointers back to back).
#pragma once

#include <cstdarg>
#include <cstring>

#include <platform/types.h>

namespace uikit {

class ArgumentReader {
 public:
  explicit ArgumentReader(const void* packed) : packed_(static_cast<const BYTE*>(packed)) {}
  explicit ArgumentReader(va_list* list) : list_(list) {}

  WORD word() {
    if (list_) return WORD(va_arg(*list_, int));
    WORD value = 0;
    take(&value, sizeof value);
    return value;
  }
  DWORD dword() {
    if (list_) return va_arg(*list_, DWORD);
    DWORD value = 0;
    take(&value, sizeof value);
    return value;
  }
  const void* pointer() {
    if (list_) return va_arg(*list_, const void*);
    const void* value = nullptr;
    take(&value, sizeof value);
    return value;
  }
  LPCSTR text() { return static_cast<LPCSTR>(pointer()); }

 private:
  void take(void* out, size_t size) {
    if (!packed_) return;
    std::memcpy(out, packed_, size);
    packed_ += size;
  }
  const BYTE* packed_ = nullptr;
  va_list* list_ = nullptr;
};

}  // namespace uikit
