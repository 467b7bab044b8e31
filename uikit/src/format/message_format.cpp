#include "format/message_format.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include <platform/codepages.h>
#include <platform/format.h>
#include <platform/kernel.h>

#include "format/fatal_texts.h"
#include "format/format_scan.h"

namespace uikit {
namespace {

constexpr int kStringCapacity = 256;

[[noreturn]] void fail(const char* text) { FatalAppExit(0, text); }

[[noreturn]] void failWithFormat(const char* pattern, const std::string& format, int number = -1) {
  char text[PLATFORM_FORMAT_LIMIT];
  if (number >= 0) wsprintf(text, pattern, number, format.c_str());
  else wsprintf(text, pattern, format.c_str());
  fail(text);
}

// A text format of 1,024 characters or more is cut to 1,020 and "...".
// The cut is made on a copy: the caller's text may be read-only.
std::string textFormat(LPCSTR text) {
  std::string format = text ? text : "";
  if (format.size() >= kMessageLimit) format = format.substr(0, kMessageLimit - 4) + "...";
  return format;
}

std::string formatFrom(HINSTANCE module, DWORD style, ArgumentReader& args) {
  if (style & QMB_TEXT_FORMAT) return textFormat(args.text());
  WORD id = args.word();
  if (id == 0) fail(fatal::kNullFormatId);
  char buffer[kStringCapacity];
  if (LoadString(module, id, buffer, sizeof buffer) == 0) fail(fatal::kMissingFormat);
  return buffer;
}

// One argument as read from the caller's list.
struct Value {
  WORD word = 0;
  DWORD dword = 0;
  const void* pointer = nullptr;
};

Value readValue(ArgumentKind kind, ArgumentReader& args) {
  Value value;
  switch (kind) {
    case ArgumentKind::Word:
    case ArgumentKind::StringId: value.word = args.word(); break;
    case ArgumentKind::Dword: value.dword = args.dword(); break;
    default: value.pointer = args.pointer(); break;
  }
  return value;
}

// The value of each conversion, in the order the conversions stand.
std::vector<Value> readValues(const ScannedFormat& scanned, const std::string& format, ArgumentReader& args) {
  const auto& conversions = scanned.conversions;
  size_t ordered = 0;
  int highest = 0;
  for (const FormatConversion& conv : conversions) {
    ordered += conv.order > 0;
    highest = std::max(highest, conv.order);
  }
  std::vector<Value> values(conversions.size());
  if (ordered == 0) {
    for (size_t i = 0; i < conversions.size(); ++i) values[i] = readValue(conversions[i].kind, args);
    return values;
  }
  if (ordered != conversions.size()) failWithFormat(fatal::kMixedFormat, format);
  for (int n = 1; n <= highest; ++n) {
    const FormatConversion* first = nullptr;
    for (const FormatConversion& conv : conversions)
      if (conv.order == n && !first) first = &conv;
    if (!first) failWithFormat(fatal::kMissingParameter, format, n);
    Value value = readValue(first->kind, args);
    for (size_t i = 0; i < conversions.size(); ++i)
      if (conversions[i].order == n) values[i] = value;
  }
  return values;
}

std::string changeCase(const void* pointer, bool upper) {
  std::string text = pointer ? static_cast<LPCSTR>(pointer) : "";
  if (upper) AnsiUpper(text.data());
  else AnsiLower(text.data());
  return text;
}

// The argument list for the platform formatter; texts made here live in
// `texts` until formatting is done.
platform::PackedArguments buildNewArgList(HINSTANCE module, const ScannedFormat& scanned,
                                          const std::vector<Value>& values, std::deque<std::string>& texts) {
  platform::PackedArguments list;
  for (size_t i = 0; i < scanned.conversions.size(); ++i) {
    const Value& value = values[i];
    switch (scanned.conversions[i].kind) {
      case ArgumentKind::Word: list.word(value.word); break;
      case ArgumentKind::Dword: list.dword(value.dword); break;
      case ArgumentKind::Text: list.text(static_cast<LPCSTR>(value.pointer)); break;
      case ArgumentKind::StringId: {
        char buffer[kStringCapacity] = "";
        if (value.word != 0)
          loadRequiredString(module, value.word, buffer, sizeof buffer, fatal::kMissingArgumentString);
        list.text(texts.emplace_back(buffer).c_str());
        break;
      }
      case ArgumentKind::UpperText:
      case ArgumentKind::LowerText:
        list.text(texts.emplace_back(changeCase(value.pointer, scanned.conversions[i].kind == ArgumentKind::UpperText))
                      .c_str());
        break;
      case ArgumentKind::FarPointer: {
        auto address = DWORD(reinterpret_cast<uintptr_t>(value.pointer));
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%04X:%04X", unsigned(HIWORD(address)), unsigned(LOWORD(address)));
        list.text(texts.emplace_back(buffer).c_str());
        break;
      }
      default: fail(fatal::kInternalArgList);
    }
  }
  return list;
}

int copyUnchanged(const std::string& format, LPSTR output) {
  size_t length = std::min(format.size(), size_t(kMessageLimit - 1));
  std::memcpy(output, format.data(), length);
  output[length] = '\0';
  return int(length);
}

}  // namespace

void loadRequiredString(HINSTANCE module, UINT id, LPSTR out, int capacity, const char* fatalText) {
  if (LoadString(module, id, out, capacity) == 0) fail(fatalText);
}

int formatMessage(HINSTANCE module, DWORD style, LPSTR output, ArgumentReader& args) {
  std::string format = formatFrom(module, style, args);
  ScannedFormat scanned = scanFormat(format);
  if (!output) return 0;
  if (scanned.conversions.empty()) return copyUnchanged(format, output);
  std::vector<Value> values = readValues(scanned, format, args);
  std::deque<std::string> texts;
  platform::PackedArguments list = buildNewArgList(module, scanned, values, texts);
  return wvsprintf(output, scanned.platformFormat.c_str(), list.data());
}

}  // namespace uikit
