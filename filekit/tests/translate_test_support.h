// Helpers of the translation tests: FILEKIT's buffer translation and the
// host's iconv on the same bytes.
#pragma once

#include <filekit.h>
#include <host_iconv.h>

#include <optional>
#include <string>
#include <vector>

namespace translatetest {

inline std::string translate(const std::string& in, WORD flags, WORD set, size_t room = 0) {
  std::vector<char> out(room ? room : in.size() * 4 + 64, '\x7F');
  short result = QFILETRANSLATEBUFFER(in.data(), short(in.size()), out.data(), WORD(out.size()), flags, set);
  if (result != 0) return "<error " + std::to_string(result) + ">";
  return std::string(out.data());
}

using platform::testing::hostConvert;

inline std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += char(b);
  return s;
}

}  // namespace translatetest
