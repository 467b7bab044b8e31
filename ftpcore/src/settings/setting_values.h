// Settings as text: SET's parser and the value texts of SHOW and of
// FTPGETCONFIGVALUE.
#pragma once

#include <string>
#include <string_view>

#include "settings/keyword_tables.h"

namespace ftpcore::settings {

enum class SetResult { Stored = 0, Refused = -1, AutoDetected = 1 };

// `checkAuto` false while a file is read: the auto-detection mark then
// never refuses a value.
SetResult setSettingFromText(FTPSETTINGS& settings, std::string_view keyword, std::string_view value,
                             bool checkAuto = true);

// The value as SHOW lists it; passwords as stars unless SHOW-PASSWORD.
std::string valueText(const FTPSETTINGS& settings, Group group, int index);

// The value word of an enumeration's number, or null.
const char* valueWord(Group group, int index, WORD value);

// The settings line: the prefix padded to 10, the keyword, the value 32
// characters after the prefix.
std::string settingLine(std::string_view prefix, const char* keyword, const std::string& value);

}  // namespace ftpcore::settings
