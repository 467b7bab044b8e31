// One tab-separated row per parser call: result, directory flag, size,
// date, name, type text and attribute text.
#pragma once

#include <filekit.h>
#include <ftpcore.h>

#include <string>

namespace ftptool {

inline constexpr const char* kListingHeader = "result\tdir\tsize\tdate\tname\ttype\tattributes";

std::string listingRow(short result, const FTPDIRENTRY& entry, const FILEDATE& date);

// With --tokens: which reading gave the entry, "rules" or "tokens".
inline constexpr const char* kReadingHeader = "\treading";
std::string readingColumn(short result, const FTPDIRENTRY& entry);

}  // namespace ftptool
