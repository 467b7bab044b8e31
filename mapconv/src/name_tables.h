// Translation tables from keyboard-map names to script names.
#pragma once

#include <span>
#include <string_view>

namespace mapconv {

// An empty script name marks a name the keyboard maps know but the script
// language cannot express.
struct NameRow {
  std::string_view name;
  std::string_view script;
};

using NameTable = std::span<const NameRow>;

enum class ShiftNote { none, converted, ignored };

struct ShiftRow {
  std::string_view name;
  std::string_view script;
  ShiftNote note;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b);

// First row whose name matches, ignoring ASCII case; nullptr when none does.
const NameRow* findName(NameTable table, std::string_view name);
const ShiftRow* findShiftState(std::string_view name);

NameTable keyNames();
NameTable vtFunctions();
NameTable hpFunctions();

}  // namespace mapconv
