#include "test_home.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <platform/kernel.h>

namespace platform::testing {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ondrel-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

ScopedPlatformHome::ScopedPlatformHome() {
  if (const char* old = std::getenv("ONDREL_HOME")) {
    previous_ = old;
    hadPrevious_ = true;
  }
  setenv("ONDREL_HOME", folder_.path().c_str(), 1);
  PlatformReloadHome();
  PlatformWindowsDirectory();  // made now, so tests can put files into it
}

ScopedPlatformHome::~ScopedPlatformHome() {
  if (hadPrevious_) setenv("ONDREL_HOME", previous_.c_str(), 1);
  else unsetenv("ONDREL_HOME");
  PlatformReloadHome();
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace platform::testing
