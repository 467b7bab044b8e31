// Helpers of the translation tests: FILEKIT's buffer translation and the
// host's iconv on the same bytes.
#pragma once

#include <filekit.h>
#include <iconv.h>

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

// The host converter's result, or nothing when it refuses the input.
inline std::optional<std::string> hostConvert(const char* from, const char* to, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1)) return std::nullopt;
  std::string out(in.size() * 8 + 16, '\0');
  char* inp = const_cast<char*>(in.data());
  char* outp = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  if (done != size_t(-1)) done = iconv(cd, nullptr, nullptr, &outp, &outLeft);
  iconv_close(cd);
  if (done == size_t(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

inline std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += char(b);
  return s;
}

}  // namespace translatetest
