// Finds the conversion conversions of a message format, plain (%s) and
// orderable (!2%s), and rewrites the format for the platform formatter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace uikit {

enum class ArgumentKind {
  Word,        // c d i u x X
  Dword,       // ld li lu lx lX
  Text,        // s Fs
  StringId,    // Rs
  UpperText,   // Us
  LowerText,   // Ls
  FarPointer,  // p
};

struct FormatConversion {
  ArgumentKind kind;
  int order;  // 0 for a plain conversion
};

struct ScannedFormat {
  std::vector<FormatConversion> conversions;
  std::string platformFormat;  // "!n" gone, Rs/Fs/Us/Ls/p turned into s
};

ScannedFormat scanFormat(std::string_view format);

}  // namespace uikit
