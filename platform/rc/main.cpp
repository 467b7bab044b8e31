// ondrel_rc: compiles a module's resource script into a C++ source file,
// and the names of its strings into a header for the module's code.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "script.h"

namespace {

constexpr uint16_t kVersionType = 16;

int usage() {
  std::fputs(
      "usage: ondrel_rc [--module NAME --output FILE.cpp [--depfile FILE.d] [--version-only]]\n"
      "                [--strings-header FILE.h --namespace NAME] SCRIPT.rc\n"
      "       ondrel_rc --version-binary FILE SCRIPT.rc\n",
      stderr);
  return 2;
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error(path + ": cannot write");
}

// The header is left alone when it would not change, so that editing a text
// recompiles only the resource source, not every file that names a string.
void writeFileIfChanged(const std::string& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream old;
  if (in) old << in.rdbuf();
  if (in && old.str() == text) return;
  writeFile(path, text);
}

// The script itself heads the list: the build tool takes an empty list of
// dependencies for a missing depfile and would compile the script again on
// every build.
std::string depfileText(const std::string& output, const std::string& scriptPath, const rc::Script& script) {
  std::string text = output + ": " + scriptPath;
  for (const std::string& dep : script.dependencies) text += " " + dep;
  return text + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string module, output, depfile, header, nameSpace, scriptPath, versionBinary;
  bool versionOnly = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--module" && i + 1 < argc) {
      module = argv[++i];
    } else if (arg == "--output" && i + 1 < argc) {
      output = argv[++i];
    } else if (arg == "--depfile" && i + 1 < argc) {
      depfile = argv[++i];
    } else if (arg == "--version-binary" && i + 1 < argc) {
      versionBinary = argv[++i];
    } else if (arg == "--version-only") {
      versionOnly = true;
    } else if (arg == "--strings-header" && i + 1 < argc) {
      header = argv[++i];
    } else if (arg == "--namespace" && i + 1 < argc) {
      nameSpace = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && scriptPath.empty()) {
      scriptPath = arg;
    } else {
      return usage();
    }
  }
  if (!versionBinary.empty() && !scriptPath.empty()) {
    // The bare version resource, for files that are not modules (fonts).
    try {
      rc::Script script = rc::readScript(scriptPath);
      for (const rc::Resource& resource : script.resources)
        if (resource.type.name.empty() && resource.type.id == kVersionType) {
          writeFile(versionBinary, std::string(resource.data.begin(), resource.data.end()));
          return 0;
        }
      throw std::runtime_error(scriptPath + ": no VERSIONINFO");
    } catch (const std::exception& error) {
      std::fprintf(stderr, "ondrel_rc: %s\n", error.what());
      return 1;
    }
  }
  bool writesSource = !output.empty(), writesHeader = !header.empty();
  if (scriptPath.empty() || (!writesSource && !writesHeader)) return usage();
  if (writesSource ? module.empty() : !depfile.empty()) return usage();
  if (writesHeader != !nameSpace.empty()) return usage();
  if (versionOnly && (!writesSource || writesHeader)) return usage();
  try {
    rc::Script script = rc::readScript(scriptPath);
    if (writesSource)
      writeFile(output, versionOnly ? rc::writeVersionSource(script, module) : rc::writeModuleSource(script, module));
    if (writesHeader)
      writeFileIfChanged(header, rc::writeStringNames(script, nameSpace,
                                                      std::filesystem::path(scriptPath).filename().string()));
    if (!depfile.empty()) writeFile(depfile, depfileText(output, scriptPath, script));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ondrel_rc: %s\n", error.what());
    return 1;
  }
  return 0;
}
