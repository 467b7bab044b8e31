// The preprocessor lines a resource script may hold. Only what shared id
// headers use is understood: #define of a number (or of a name defined
// before), #include of a header beside the script, #pragma once; a
// header's other lines (comments, declarations) are left to the compiler
// of the code.
#include "defines.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace rc {
namespace {

// Headers include each other at most this deep, so that a loop of includes
// ends with an error instead of running out of stack.
constexpr int kMaxIncludeDepth = 8;

[[noreturn]] void fail(const std::string& path, int line, const std::string& message) {
  throw std::runtime_error(path + ":" + std::to_string(line) + ": " + message);
}

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The value of a #define: a number (decimal, 0x hex), or a name defined
// before; a trailing // comment is ignored.
long defineValue(const std::string& spelling, const Defines& defines, const std::string& path, int line) {
  std::string value = trimmed(spelling.substr(0, spelling.find("//")));
  if (auto known = defines.find(value); known != defines.end()) return known->second;
  size_t used = 0;
  long number = 0;
  try {
    number = std::stol(value, &used, 0);
  } catch (const std::exception&) {
    fail(path, line, "#define needs a number: " + value);
  }
  if (used != value.size()) fail(path, line, "#define needs a number: " + value);
  return number;
}

void readDefine(const std::string& rest, Defines& defines, const std::string& path, int line) {
  std::istringstream words(rest);
  std::string name;
  words >> name;
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
    fail(path, line, "#define needs a name");
  if (name.find('(') != std::string::npos) fail(path, line, "#define with arguments is not understood: " + name);
  std::string value;
  std::getline(words, value);
  long number = defineValue(value, defines, path, line);
  auto [entry, added] = defines.emplace(name, number);
  if (!added && entry->second != number) fail(path, line, name + " defined twice with different values");
}

std::string readText(const std::filesystem::path& file, const std::string& from, int line) {
  std::ifstream in(file, std::ios::binary);
  if (!in) fail(from, line, "cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string takeLines(const std::string& text, const std::string& path, Defines& defines,
                      std::vector<std::string>& dependencies, int depth);

void readInclude(const std::string& rest, Defines& defines, std::vector<std::string>& dependencies,
                 const std::string& path, int line, int depth) {
  std::string name = trimmed(rest);
  if (name.size() < 2 || name.front() != '"' || name.back() != '"')
    fail(path, line, "#include needs a quoted file name");
  if (depth >= kMaxIncludeDepth) fail(path, line, "#include nested too deeply");
  std::filesystem::path file = std::filesystem::path(path).parent_path() / name.substr(1, name.size() - 2);
  dependencies.push_back(std::filesystem::absolute(file).string());
  // A header's own lines are C, not script: only its #lines count.
  takeLines(readText(file, path, line), file.string(), defines, dependencies, depth + 1);
}

void readDirective(const std::string& directive, Defines& defines, std::vector<std::string>& dependencies,
                   const std::string& path, int line, int depth) {
  std::string body = trimmed(directive.substr(1));
  size_t end = body.find_first_of(" \t");
  std::string word = body.substr(0, end);
  std::string rest = end == std::string::npos ? "" : body.substr(end);
  if (word == "define") {
    readDefine(rest, defines, path, line);
  } else if (word == "include") {
    readInclude(rest, defines, dependencies, path, line, depth);
  } else if (word != "pragma") {
    fail(path, line, "preprocessor line not understood: #" + word);
  }
}

std::string takeLines(const std::string& text, const std::string& path, Defines& defines,
                      std::vector<std::string>& dependencies, int depth) {
  std::string kept;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (trimmed(line).starts_with('#')) readDirective(trimmed(line), defines, dependencies, path, number, depth);
    else kept += line;
    kept += '\n';
  }
  return kept;
}

}  // namespace

std::string takeDefines(const std::string& text, const std::string& path, Defines& defines,
                        std::vector<std::string>& dependencies) {
  return takeLines(text, path, defines, dependencies, 0);
}

}  // namespace rc
