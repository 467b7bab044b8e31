// The program's initialisation file "qftp.ini", section "FTP Initialize":
// every value is read into a short buffer and compared without regard to
// letter case.
#pragma once

#include <string>

namespace ftpwin {

inline constexpr char kInitFile[] = "qftp.ini";
inline constexpr char kInitSection[] = "FTP Initialize";
// A value's buffer, terminator included: longer values are cut to fit.
inline constexpr int kInitValueSize = 10;

std::string readInitValue(const char* key, const char* defaultValue);
// Whether a value is `word`, ignoring ASCII letter case.
bool sameWord(const std::string& value, const char* word);

}  // namespace ftpwin
