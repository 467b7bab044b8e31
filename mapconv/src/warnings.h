// Warnings about single input lines; they never stop the conversion.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace mapconv {

class Warnings {
 public:
  // Warnings always go to `out` (standard output), even when the statements
  // go to a file, and name the input as it was typed.
  Warnings(std::FILE* out, std::string inputName);

  void warn(int line, std::string_view message);

 private:
  std::FILE* out_;
  std::string inputName_;
};

}  // namespace mapconv
