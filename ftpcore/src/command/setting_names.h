// The settings as the command language shows them: one line per keyword,
// and the names of the keywords that may be listed.
#pragma once

#include <string>

#include "settings/keyword_tables.h"

namespace ftpcore::settings {

// 0 when no listed keyword has that name, else 1 (or, with a capacity, the
// value characters copied). The line goes to the sink with code 1 unless
// the reference record holds the same value.
int formatSetting(const FTPSETTINGS& settings, const FTPSETTINGS* reference, const char* prefix, const char* name,
                  WORD capacity, char* destination, FTPNOTIFY* notify);

// The total length of the listable names; `count` gets how many there are.
int countSettingNames(int* count);
// Each listable name once, with code 1, in table order.
void listSettingNames(FTPNOTIFY* notify);

}  // namespace ftpcore::settings
