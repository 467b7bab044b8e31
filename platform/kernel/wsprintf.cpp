// The platform formatter. One scanner serves packed lists and C variable
// arguments; the output never grows past PLATFORM_FORMAT_LIMIT bytes.
#include <platform/format.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

using ArgumentSource = platform::ArgumentReader;

class Output {
 public:
  explicit Output(LPSTR buffer) : buffer_(buffer) {}
  void put(char c) {
    if (length_ < PLATFORM_FORMAT_LIMIT - 1) buffer_[length_++] = c;
  }
  void put(const char* text, size_t count) {
    for (size_t i = 0; i < count; ++i) put(text[i]);
  }
  int finish() {
    buffer_[length_] = '\0';
    return int(length_);
  }

 private:
  LPSTR buffer_;
  size_t length_ = 0;
};

struct Conversion {
  bool left = false;
  bool zero = false;
  bool alternate = false;
  int width = 0;
  int precision = -1;
  bool isLong = false;
  char type = 0;
};

const char* parseConversion(const char* p, Conversion* conv) {
  for (;; ++p) {
    if (*p == '-') conv->left = true;
    else if (*p == '0') conv->zero = true;
    else if (*p == '#') conv->alternate = true;
    else break;
  }
  for (; *p >= '0' && *p <= '9'; ++p)
    if (conv->width <= PLATFORM_FORMAT_LIMIT) conv->width = conv->width * 10 + (*p - '0');
  if (*p == '.') {
    conv->precision = 0;
    ++p;
    for (; *p >= '0' && *p <= '9'; ++p)
      if (conv->precision <= PLATFORM_FORMAT_LIMIT) conv->precision = conv->precision * 10 + (*p - '0');
  }
  if (*p == 'l' || *p == 'L') {
    conv->isLong = true;
    ++p;
  } else if (*p == 'h' || *p == 'H') {
    ++p;
  }
  // Nothing wider than the whole output can show.
  if (conv->width > PLATFORM_FORMAT_LIMIT) conv->width = PLATFORM_FORMAT_LIMIT;
  if (conv->precision > PLATFORM_FORMAT_LIMIT) conv->precision = PLATFORM_FORMAT_LIMIT;
  conv->type = *p;
  return *p ? p + 1 : p;
}

void emitPadded(Output& out, const Conversion& conv, const char* body, size_t length, const char* prefix = "") {
  size_t prefixLength = std::strlen(prefix);
  size_t total = length + prefixLength;
  size_t pad = size_t(conv.width) > total ? size_t(conv.width) - total : 0;
  if (!conv.left && !conv.zero)
    for (size_t i = 0; i < pad; ++i) out.put(' ');
  out.put(prefix, prefixLength);
  if (!conv.left && conv.zero)
    for (size_t i = 0; i < pad; ++i) out.put('0');
  out.put(body, length);
  if (conv.left)
    for (size_t i = 0; i < pad; ++i) out.put(' ');
}

void emitNumber(Output& out, const Conversion& conv, ArgumentSource& args) {
  char digits[40];
  const char* prefix = "";
  if (conv.type == 'd' || conv.type == 'i') {
    long value = conv.isLong ? long(int32_t(args.dword())) : long(int16_t(args.word()));
    if (value < 0) prefix = "-";
    std::snprintf(digits, sizeof digits, "%lu", value < 0 ? (unsigned long)(-value) : (unsigned long)value);
  } else {
    unsigned long value = conv.isLong ? args.dword() : args.word();
    if (conv.type == 'u') std::snprintf(digits, sizeof digits, "%lu", value);
    else if (conv.type == 'x') std::snprintf(digits, sizeof digits, "%lx", value);
    else std::snprintf(digits, sizeof digits, "%lX", value);
    if (conv.alternate && conv.type != 'u') prefix = conv.type == 'x' ? "0x" : "0X";
  }
  size_t length = std::strlen(digits);
  // A precision asks for at least that many digits.
  char padded[PLATFORM_FORMAT_LIMIT + sizeof digits];
  size_t zeros = conv.precision > int(length) ? size_t(conv.precision) - length : 0;
  std::memset(padded, '0', zeros);
  std::memcpy(padded + zeros, digits, length);
  emitPadded(out, conv, padded, zeros + length, prefix);
}

int format(LPSTR buffer, LPCSTR pattern, ArgumentSource& args) {
  if (!buffer) return 0;
  Output out(buffer);
  for (const char* p = pattern ? pattern : ""; *p;) {
    if (*p != '%') {
      out.put(*p++);
      continue;
    }
    Conversion conv;
    p = parseConversion(p + 1, &conv);
    switch (conv.type) {
      case 'c': {
        char c = char(args.word());
        emitPadded(out, conv, &c, 1);
        break;
      }
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X': emitNumber(out, conv, args); break;
      case 's': {
        LPCSTR text = args.text();
        if (!text) text = "(null)";
        size_t length = conv.precision >= 0 ? strnlen(text, size_t(conv.precision)) : std::strlen(text);
        emitPadded(out, conv, text, length);
        break;
      }
      case '\0': break;
      default:  // "%%" and unknown letters stand for themselves
        out.put(conv.type);
        break;
    }
  }
  return out.finish();
}

}  // namespace

PLATFORM_API int wvsprintf(LPSTR output, LPCSTR pattern, const void* packedArguments) {
  ArgumentSource args(packedArguments);
  return format(output, pattern, args);
}

PLATFORM_API int PlatformFormatV(LPSTR output, LPCSTR pattern, va_list arguments) {
  va_list copy;
  va_copy(copy, arguments);
  ArgumentSource args(&copy);
  int length = format(output, pattern, args);
  va_end(copy);
  return length;
}

PLATFORM_API int wsprintf(LPSTR output, LPCSTR pattern, ...) {
  va_list arguments;
  va_start(arguments, pattern);
  int length = PlatformFormatV(output, pattern, arguments);
  va_end(arguments);
  return length;
}

PLATFORM_API void FatalAppExit(UINT, LPCSTR message) {
  std::fprintf(stderr, "FATAL: %s\n", message ? message : "");
  std::fflush(stderr);
  _exit(3);
}

PLATFORM_API void FatalExit(int code) {
  std::fprintf(stderr, "FATAL: exit code %d\n", code);
  std::fflush(stderr);
  _exit(3);
}
