// Test helpers: a temporary folder, and a platform home inside one.
#pragma once

#include <string>

namespace platform::testing {

// A fresh folder under the system's temporary directory, removed with
// everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Points the platform home at a temporary folder for the object's lifetime.
class ScopedPlatformHome {
 public:
  ScopedPlatformHome();
  ~ScopedPlatformHome();

  const std::string& path() const { return folder_.path(); }
  std::string windowsFile(const std::string& name) const { return path() + "/windows/" + name; }

 private:
  TempFolder folder_;
  std::string previous_;
  bool hadPrevious_ = false;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

}  // namespace platform::testing
