#include "command_words.h"

#include <cctype>
#include <vector>

namespace {

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = line.find_first_not_of(" \t", at)) != std::string::npos) {
    size_t end = line.find_first_of(" \t", at);
    if (end == std::string::npos) end = line.size();
    out.push_back(line.substr(at, end - at));
    at = end;
  }
  return out;
}

std::string lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The engine takes any unique prefix of a command's name: "qu" could be
// quote, so quit needs three letters; nothing else begins with e or o.
bool abbreviates(const std::string& typed, const std::string& name, size_t shortest) {
  return typed.size() >= shortest && name.compare(0, typed.size(), typed) == 0;
}

bool isOpen(const std::string& word) { return abbreviates(lower(word), "open", 1); }

}  // namespace

bool leavesProgram(const std::string& line) {
  std::vector<std::string> w = words(line);
  if (w.size() != 1) return false;
  std::string typed = lower(w[0]);
  return typed == "bye" || abbreviates(typed, "quit", 3) || abbreviates(typed, "exit", 1);
}

bool isBareOpen(const std::string& line) {
  std::vector<std::string> w = words(line);
  return w.size() == 1 && isOpen(w[0]);
}

std::optional<OpenWithPort> openWithPort(const std::string& line) {
  std::vector<std::string> w = words(line);
  if (w.size() < 2 || !isOpen(w[0])) return std::nullopt;
  const std::string& server = w[1];
  size_t colon = server.find(':');
  if (colon == 0 || colon == std::string::npos || server.find(':', colon + 1) != std::string::npos) return std::nullopt;
  std::string digits = server.substr(colon + 1);
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  unsigned port = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    port = port * 10 + unsigned(c - '0');
  }
  if (port == 0 || port > 65535) return std::nullopt;
  size_t at = line.find(server);
  std::string rewritten = line.substr(0, at) + server.substr(0, colon) + line.substr(at + server.size());
  return OpenWithPort{rewritten, port};
}

std::string openedServer(const std::string& line) {
  std::vector<std::string> w = words(line);
  return w.size() >= 2 && isOpen(w[0]) ? w[1] : std::string();
}

bool holdsSecret(const std::string& line) {
  std::vector<std::string> w = words(line);
  if (w.empty()) return false;
  std::string typed = lower(w[0]);
  return (isOpen(typed) && w.size() >= 4) || (abbreviates(typed, "user", 1) && w.size() >= 3);
}
