#include "listing_rows.h"

#include <cstdio>

namespace ftptool {

namespace {

std::string dateColumn(const FTPDIRENTRY& e, const FILEDATE& d) {
  if (!(e.flags & FTPDIR_DATE_VALID) || e.dateKey == 0) return {};
  char text[32];
  if (d.second & 0x01) std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year + 1900, d.month, d.day);
  else std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", d.year + 1900, d.month, d.day, d.hour, d.minute);
  return text;
}

}  // namespace

std::string listingRow(short result, const FTPDIRENTRY& e, const FILEDATE& d) {
  std::string row = std::to_string(result);
  if (result != 0 && result != 1 && result != -2) return row + "\t\t\t\t\t\t";
  const DWORD size = e.size;
  row += (e.flags & FTPDIR_DIRECTORY) ? "\t1\t" : "\t0\t";
  // A size past 32 bits is shown whole from its text.
  if ((e.flags & FTPDIR_SIZE_VALID) && (e.flags2 & FTPDIR2_LARGE))
    row += std::string(e.sizeText).substr(std::string(e.sizeText).find_first_not_of(' '));
  else if (e.flags & FTPDIR_SIZE_VALID) row += std::to_string(size);
  row += "\t" + dateColumn(e, d) + "\t" + e.name + "\t" + e.typeText + "\t" + e.attributes;
  return row;
}

std::string readingColumn(short result, const FTPDIRENTRY& e) {
  if (result != 0 && result != 1 && result != -2) return "\t";
  return (e.flags2 & FTPDIR2_TOKENS) ? "\ttokens" : "\trules";
}

}  // namespace ftptool
