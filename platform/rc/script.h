// The resource compiler's model of one resource script.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rc {

// A resource type or name: a number, or an upper-cased word.
struct ResourceKey {
  uint16_t id = 0;
  std::string name;
  bool operator<(const ResourceKey& other) const { return id != other.id ? id < other.id : name < other.name; }
};

struct Resource {
  ResourceKey type;
  ResourceKey name;
  std::vector<uint8_t> data;
};

struct Script {
  std::map<uint16_t, std::string> strings;      // texts already in code page 1252
  std::map<uint16_t, std::string> stringNames;  // the names code knows entries by
  std::vector<Resource> resources;
  std::vector<std::string> dependencies;  // files read besides the script
};

// Reads a script; throws std::runtime_error with "file:line: message".
Script readScript(const std::string& path);

// Writes the C++ source that registers the script's resources for `module`.
std::string writeModuleSource(const Script& script, const std::string& module);

// Writes a source that holds only the script's version resource, in the
// module file's version section, for a program that links no platform.
std::string writeVersionSource(const Script& script, const std::string& module);

// Writes the header that gives the named strings' ids to code, as constants
// in `nameSpace`; `scriptName` only goes into its opening comment.
std::string writeStringNames(const Script& script, const std::string& nameSpace, const std::string& scriptName);

}  // namespace rc
