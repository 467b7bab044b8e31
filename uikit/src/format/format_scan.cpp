#include "format/format_scan.h"

#include <cctype>
#include <optional>

namespace uikit {
namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

struct ParsedConversion {
  size_t end;         // one past the conversion letter
  std::string flags;  // "%" with flags, width and precision
  std::optional<ArgumentKind> kind;
};

// Parses "%...X" at `at`; a letter outside the table takes no argument.
ParsedConversion parseConversion(std::string_view f, size_t at) {
  size_t p = at + 1;
  while (p < f.size() && (f[p] == '-' || f[p] == '#' || f[p] == '0')) ++p;
  while (p < f.size() && isDigit(f[p])) ++p;
  if (p < f.size() && f[p] == '.') {
    ++p;
    while (p < f.size() && isDigit(f[p])) ++p;
  }
  ParsedConversion conv{p, std::string(f.substr(at, p - at)), std::nullopt};
  auto next = [&](size_t i) { return i < f.size() ? f[i] : '\0'; };
  char c = next(p), d = next(p + 1);
  auto take = [&](size_t letters, ArgumentKind kind) {
    conv.end = p + letters;
    conv.kind = kind;
  };
  if (c == 'l' && std::string_view("diuxX").find(d) != std::string_view::npos && d) take(2, ArgumentKind::Dword);
  else if (c && std::string_view("cdiuxX").find(c) != std::string_view::npos) take(1, ArgumentKind::Word);
  else if (c == 's') take(1, ArgumentKind::Text);
  else if (c == 'F' && d == 's') take(2, ArgumentKind::Text);
  else if (c == 'R' && d == 's') take(2, ArgumentKind::StringId);
  else if (c == 'U' && d == 's') take(2, ArgumentKind::UpperText);
  else if (c == 'L' && d == 's') take(2, ArgumentKind::LowerText);
  else if (c == 'p') take(1, ArgumentKind::FarPointer);
  else conv.end = c ? p + 1 : p;
  return conv;
}

// The platform formatter's form of a conversion.
std::string platformConversion(const ParsedConversion& conv, std::string_view f, size_t at) {
  switch (*conv.kind) {
    case ArgumentKind::Word:
    case ArgumentKind::Dword: return std::string(f.substr(at, conv.end - at));
    default: return conv.flags + "s";
  }
}

// "!" digits blanks "%": the order number and where the "%" is.
std::optional<std::pair<int, size_t>> orderPrefix(std::string_view f, size_t at) {
  size_t p = at + 1;
  int order = 0;
  while (p < f.size() && isDigit(f[p])) {
    if (order < 10000) order = order * 10 + (f[p] - '0');
    ++p;
  }
  if (p == at + 1) return std::nullopt;
  while (p < f.size() && f[p] == ' ') ++p;
  if (p >= f.size() || f[p] != '%' || (p + 1 < f.size() && f[p + 1] == '%')) return std::nullopt;
  return std::make_pair(order, p);
}

}  // namespace

ScannedFormat scanFormat(std::string_view f) {
  ScannedFormat out;
  size_t i = 0;
  while (i < f.size()) {
    char c = f[i];
    if (c == '!' && i + 1 < f.size() && f[i + 1] == '!') {
      out.platformFormat += "!!";
      i += 2;
      continue;
    }
    int order = 0;
    size_t percent = i;
    if (c == '!') {
      auto prefix = orderPrefix(f, i);
      if (!prefix) {
        out.platformFormat += c;
        ++i;
        continue;
      }
      order = prefix->first;
      percent = prefix->second;
    } else if (c != '%') {
      out.platformFormat += c;
      ++i;
      continue;
    } else if (i + 1 < f.size() && f[i + 1] == '%') {
      out.platformFormat += "%%";
      i += 2;
      continue;
    }
    ParsedConversion conv = parseConversion(f, percent);
    if (conv.kind) {
      out.conversions.push_back({*conv.kind, order});
      out.platformFormat += platformConversion(conv, f, percent);
    } else {
      out.platformFormat += std::string(f.substr(percent, conv.end - percent));
    }
    i = conv.end;
  }
  return out;
}

}  // namespace uikit
