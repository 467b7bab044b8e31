// Reading the settings record FTPWIN shares with the engine: its packed
// number and choice words are copied out, never referenced in place.
#pragma once

#include <ftpcore.h>

#include <cstring>
#include <string>

namespace ftpwin::settings {

inline std::string textOf(const FTPSETTINGS& s, int index) {
  return std::string(s.texts[index], strnlen(s.texts[index], sizeof s.texts[index]));
}
inline bool switchOf(const FTPSETTINGS& s, int index) { return s.booleans[index] != 0; }
inline WORD choiceOf(const FTPSETTINGS& s, int index) {
  WORD value;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&s) + offsetof(FTPSETTINGS, enums) + index * sizeof value,
              sizeof value);
  return value;
}
inline void setChoice(FTPSETTINGS& s, int index, WORD value) {
  std::memcpy(reinterpret_cast<BYTE*>(&s) + offsetof(FTPSETTINGS, enums) + index * sizeof value, &value, sizeof value);
}

}  // namespace ftpwin::settings
