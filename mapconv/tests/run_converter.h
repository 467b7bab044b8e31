// Runs the built converter as a child process, the way a user would.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mapconv::testing {

struct RunResult {
  std::string out;
  std::string err;
  int exitStatus = -1;  // -1 unless the program exited by itself
  bool timedOut = false;
};

std::filesystem::path converterPath();
std::filesystem::path fixturePath(std::string_view name);

// Runs the converter in `dir` with `args`, feeding `input` on standard input.
// A run that takes longer than a few seconds is killed and reported.
RunResult runConverter(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       std::string_view input = {});

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view contents);

}  // namespace mapconv::testing
