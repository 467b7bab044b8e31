// Reading settings by index from the caller's FTPSETTINGS record. The
// record is packed, so values are copied out rather than referenced.
#pragma once

#include <ftpcore.h>

#include <cstring>

namespace ftpcore {

inline bool settingBool(const FTPSETTINGS& s, int index) { return s.booleans[index] != 0; }

inline WORD settingNumber(const FTPSETTINGS& s, int index) {
  WORD value;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&s) + offsetof(FTPSETTINGS, numbers) + 2 * index, 2);
  return value;
}

inline WORD settingEnum(const FTPSETTINGS& s, int index) {
  WORD value;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&s) + offsetof(FTPSETTINGS, enums) + 2 * index, 2);
  return value;
}

inline void setSettingNumber(FTPSETTINGS& s, int index, WORD value) {
  std::memcpy(reinterpret_cast<BYTE*>(&s) + offsetof(FTPSETTINGS, numbers) + 2 * index, &value, 2);
}

inline void setSettingEnum(FTPSETTINGS& s, int index, WORD value) {
  std::memcpy(reinterpret_cast<BYTE*>(&s) + offsetof(FTPSETTINGS, enums) + 2 * index, &value, 2);
}

}  // namespace ftpcore
