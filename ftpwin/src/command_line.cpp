#include "command_line.h"

namespace ftpwin {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool endsQuote(const char* at) { return at[0] == '"' && (at[1] == '\0' || isBlank(at[1])); }

// Reads a quoted argument starting after its opening quote; returns where
// reading stopped.
const char* readQuoted(const char* at, std::string& argument) {
  while (*at && !endsQuote(at)) {
    if (at[0] == '"' && at[1] == '"') {
      argument += '"';
      at += 2;
    } else if (at[0] == '\\' && at[1]) {
      argument += at[1];
      at += 2;
    } else {
      argument += *at++;
    }
  }
  return *at ? at + 1 : at;
}

}  // namespace

std::vector<std::string> splitCommandLine(const char* line) {
  std::vector<std::string> arguments;
  const char* at = line ? line : "";
  while (arguments.size() < kMaxArguments) {
    while (isBlank(*at)) ++at;
    if (!*at) break;
    std::string argument;
    if (*at == '"') {
      at = readQuoted(at + 1, argument);
    } else {
      while (*at && !isBlank(*at)) argument += *at++;
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace ftpwin
