#include "commands/file_names.h"

namespace ftpwin {

namespace {

constexpr char kQuote = '"';
constexpr char kEscape = '\\';
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

bool separator(char c) { return c == ' ' || c == ','; }

// A quoted name from just after its opening quote; `at` ends after the
// closing quote. False when the quote is not closed.
bool quotedName(std::string_view text, size_t& at, std::string* name) {
  while (at < text.size()) {
    const char c = text[at++];
    if (c == kEscape && at < text.size()) {
      *name += text[at++];
    } else if (c == kQuote && at < text.size() && text[at] == kQuote) {
      *name += kQuote;
      ++at;
    } else if (c == kQuote) {
      return true;
    } else {
      *name += c;
    }
  }
  return false;
}

}  // namespace

ParsedNames parseFileNames(std::string_view text) {
  ParsedNames out;
  size_t at = 0;
  while (true) {
    while (at < text.size() && separator(text[at])) ++at;
    if (at == text.size()) break;
    FileName name;
    if (text[at] == kQuote) {
      ++at;
      name.quoted = true;
      const bool closed = quotedName(text, at, &name.text);
      if (!closed || (at < text.size() && !separator(text[at]))) {
        out.fault = NamesFault::BadQuote;
        out.faultAt = out.names.size();
        return out;
      }
    } else {
      const size_t start = at;
      while (at < text.size() && !separator(text[at])) ++at;
      name.text.assign(text.substr(start, at - start));
    }
    out.names.push_back(std::move(name));
  }
  return out;
}

bool quoteForCommand(std::string_view name, std::string* written) {
  written->clear();
  bool needsQuotes = name.empty() || name.front() == kQuote;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < kFirstPrintable || u == kDelete) return false;
    if (c == ' ' || c == kQuote) needsQuotes = true;
  }
  if (!needsQuotes) {
    written->assign(name);
    return true;
  }
  *written += kQuote;
  for (char c : name) {
    if (c == kQuote) *written += kQuote;
    else if (c == kEscape) *written += kEscape;
    *written += c;
  }
  *written += kQuote;
  return true;
}

bool hasClientWildcards(const FileName& name) {
  return !name.quoted && name.text.find_first_of("*?") != std::string::npos;
}

}  // namespace ftpwin
