// The host's iconv on a whole string, for tests that compare our
// translations with an independent converter.
#pragma once

#include <iconv.h>

#include <optional>
#include <string>

namespace platform::testing {

// The bytes `to` gives for `in` read as `from`, or nothing when the host
// refuses the input (or does not know one of the two sets).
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

}  // namespace platform::testing
