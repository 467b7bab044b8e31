#include "warnings.h"

#include <utility>

#include "messages.h"

namespace mapconv {

Warnings::Warnings(std::FILE* out, std::string inputName) : out_(out), inputName_(std::move(inputName)) {}

void Warnings::warn(int line, std::string_view message) {
  std::string text = text::format(text::warningLine, {inputName_, std::to_string(line), message});
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), out_);
}

}  // namespace mapconv
