// Reading and writing one setting of the packed record by group and index.
#pragma once

#include <string>
#include <string_view>

#include "settings/keyword_tables.h"

namespace ftpcore::settings {

inline constexpr size_t kTextCapacity = 67;

std::string textValue(const FTPSETTINGS& settings, int index);
void setText(FTPSETTINGS& settings, int index, std::string_view text, size_t maxLength);

DWORD statusValue(const FTPSETTINGS& settings, int index);
void setStatus(FTPSETTINGS& settings, int index, DWORD value);

// Booleans, numbers and enumerations.
WORD wordValue(const FTPSETTINGS& settings, Group group, int index);
void setWordValue(FTPSETTINGS& settings, Group group, int index, WORD value);

bool isOn(const FTPSETTINGS& settings, int booleanIndex);

// Every setting of the group back to its built-in default.
void applyDefaults(FTPSETTINGS& settings);

}  // namespace ftpcore::settings
