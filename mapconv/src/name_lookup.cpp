#include "name_tables.h"

#include <algorithm>
#include <array>

namespace mapconv {
namespace {

// Our own folding: the C library's would depend on the locale and on the
// sign of bytes above 0x7F.
char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr std::array<ShiftRow, 6> shiftRows{{
    {"alt", "Alt+", ShiftNote::none},
    {"ctrl", "Ctrl+", ShiftNote::none},
    {"shift", "Shift+", ShiftNote::none},
    {"lshift", "Shift+", ShiftNote::converted},
    {"rshift", "Shift+", ShiftNote::converted},
    {"ignore_shifts", "", ShiftNote::ignored},
}};

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return asciiUpper(x) == asciiUpper(y); });
}

const NameRow* findName(NameTable table, std::string_view name) {
  auto row = std::ranges::find_if(table, [name](const NameRow& r) { return equalsIgnoringCase(r.name, name); });
  return row == table.end() ? nullptr : &*row;
}

const ShiftRow* findShiftState(std::string_view name) {
  auto row = std::ranges::find_if(shiftRows, [name](const ShiftRow& r) { return equalsIgnoringCase(r.name, name); });
  return row == shiftRows.end() ? nullptr : &*row;
}

}  // namespace mapconv
