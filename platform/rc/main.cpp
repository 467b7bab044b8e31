// ondrel_rc: compiles a module's resource script into a C++ source file.
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "script.h"

namespace {

int usage() {
  std::fputs("usage: ondrel_rc --module NAME --output FILE.cpp [--depfile FILE.d] SCRIPT.rc\n", stderr);
  return 2;
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error(path + ": cannot write");
}

std::string depfileText(const std::string& output, const rc::Script& script) {
  std::string text = output + ":";
  for (const std::string& dep : script.dependencies) text += " " + dep;
  return text + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string module, output, depfile, scriptPath;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--module" && i + 1 < argc) {
      module = argv[++i];
    } else if (arg == "--output" && i + 1 < argc) {
      output = argv[++i];
    } else if (arg == "--depfile" && i + 1 < argc) {
      depfile = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && scriptPath.empty()) {
      scriptPath = arg;
    } else {
      return usage();
    }
  }
  if (module.empty() || output.empty() || scriptPath.empty()) return usage();
  try {
    rc::Script script = rc::readScript(scriptPath);
    writeFile(output, rc::writeModuleSource(script, module));
    if (!depfile.empty()) writeFile(depfile, depfileText(output, script));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ondrel_rc: %s\n", error.what());
    return 1;
  }
  return 0;
}
