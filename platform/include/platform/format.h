// The platform's text formatter and the fatal-exit call.
//
// Argument lists follow the 16-bit conventions: %c %d %i %u %x %X take a
// 16-bit value, %ld %li %lu %lx %lX a 32-bit one, %s a text pointer. A packed
// list holds them back to back: 2 bytes, 4 bytes and a native pointer.
#pragma once

#include <platform/types.h>

#include <stdarg.h>

// The output holds at most 1,024 bytes with its NUL; the result is its length.
#define PLATFORM_FORMAT_LIMIT 1024
PLATFORM_API int wvsprintf(LPSTR output, LPCSTR format, const void* packedArguments);
// C variable arguments: 16-bit values arrive promoted to int, 32-bit ones as
// LONG or DWORD, texts as pointers.
PLATFORM_API int wsprintf(LPSTR output, LPCSTR format, ...);
PLATFORM_API int PlatformFormatV(LPSTR output, LPCSTR format, va_list arguments);

// Ends the program with a diagnostic text on standard error (exit status 3).
PLATFORM_API void FatalAppExit(UINT action, LPCSTR message) __attribute__((noreturn));
PLATFORM_API void FatalExit(int code) __attribute__((noreturn));

#ifdef __cplusplus
#include <cstring>
#include <vector>

namespace platform {

// Reads arguments in order from a packed list or from C variable arguments,
// with the sizes the conversions give.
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

// Builds a packed argument list.
class PackedArguments {
 public:
  PackedArguments& word(WORD value) { return append(&value, sizeof value); }
  PackedArguments& dword(DWORD value) { return append(&value, sizeof value); }
  PackedArguments& text(LPCSTR value) { return append(&value, sizeof value); }
  const void* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }

 private:
  PackedArguments& append(const void* value, size_t size) {
    const auto* p = static_cast<const BYTE*>(value);
    bytes_.insert(bytes_.end(), p, p + size);
    return *this;
  }
  std::vector<BYTE> bytes_;
};

}  // namespace platform
#endif
