#include "init_file.h"

#include <platform/kernel.h>

#include <cctype>
#include <cstring>

namespace ftpwin {

std::string readInitValue(const char* key, const char* defaultValue) {
  char value[kInitValueSize] = "";
  GetPrivateProfileString(kInitSection, key, defaultValue, value, sizeof value, kInitFile);
  return value;
}

bool sameWord(const std::string& value, const char* word) {
  if (value.size() != std::strlen(word)) return false;
  for (size_t i = 0; i < value.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(value[i])) != std::tolower(static_cast<unsigned char>(word[i])))
      return false;
  return true;
}

}  // namespace ftpwin
