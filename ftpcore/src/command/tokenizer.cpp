#include "command/tokenizer.h"

#include "command/interpreter.h"

namespace ftpcore::command {

namespace {

// A quoted token from just after its opening quote; `at` ends after the
// closing quote.
short quotedToken(std::string_view line, size_t& at, std::string* token) {
  while (at < line.size()) {
    char c = line[at++];
    if (c == '\\' && at < line.size()) {
      *token += line[at++];
    } else if (c == '"' && at < line.size() && line[at] == '"') {
      *token += '"';
      ++at;
    } else if (c == '"') {
      return at == line.size() || line[at] == ' ' ? 0 : kUnterminatedQuote;
    } else {
      *token += c;
    }
  }
  return kUnterminatedQuote;
}

}  // namespace

short tokenize(std::string_view line, std::vector<std::string>* tokens) {
  tokens->clear();
  size_t at = 0;
  while (tokens->size() < size_t(kMaxTokens)) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at == line.size()) break;
    std::string token;
    if (line[at] == '"') {
      ++at;
      if (short fault = quotedToken(line, at, &token)) return fault;
    } else {
      size_t end = line.find(' ', at);
      if (end == std::string_view::npos) end = line.size();
      token.assign(line.substr(at, end - at));
      at = end;
    }
    tokens->push_back(std::move(token));
  }
  return 0;
}

std::string rawRest(std::string_view line) {
  size_t space = line.find(' ');
  if (space == std::string_view::npos) return {};
  size_t start = line.find_first_not_of(' ', space);
  return start == std::string_view::npos ? std::string() : std::string(line.substr(start));
}

}  // namespace ftpcore::command
