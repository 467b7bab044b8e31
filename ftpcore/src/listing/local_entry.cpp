#include "listing/local_entry.h"

#include <cstdio>
#include <cstring>

#include <platform/codepages.h>

#include "listing/date_scanners.h"
#include "listing/date_text.h"

namespace ftpcore::listing {

namespace {

void attributeText(WORD flags, char* out, size_t capacity) {
  static constexpr struct {
    WORD bit;
    const char* text;
  } kMarks[] = {{QFILE_MATCH_ARCHIVE, "Arc"},
                {QFILE_MATCH_READONLY, "Ro"},
                {QFILE_MATCH_HIDDEN, "Hid"},
                {QFILE_MATCH_SYSTEM, "Sys"}};
  out[0] = '\0';
  for (const auto& mark : kMarks)
    if (flags & mark.bit) std::strncat(out, mark.text, capacity - std::strlen(out) - 1);
}

}  // namespace

void fillLocalEntry(const PcDateFormat& format, bool pad, const char* path, const FILEMATCHINFO& match,
                    FTPDIRENTRY& entry) {
  std::memset(&entry, 0, sizeof entry);
  FILEDATE date = match.date;
  const WORD flags = match.flags;
  entry.size = match.size;
  entry.dateKey = dateKey(date);
  entry.flags = FTPDIR_DATE_VALID | FTPDIR_SIZE_VALID | FTPDIR_ATTRIBUTES_VALID;
  if (flags & QFILE_MATCH_DIRECTORY) entry.flags |= FTPDIR_DIRECTORY;
  // The name part of a matched path, which may be as long as the path.
  char name[QFILE_MATCH_BUFFER] = "";
  if (std::strlen(path) < sizeof name && QFILEEXTRACTFILENAME(path, name)) {
    // DOS names are shown in lower case; a long-name drive's as the host has them.
    if (!QFILELONGNAMES(path)) AnsiLowerBuff(name, UINT(std::strlen(name)));
    std::strncpy(entry.name, name, sizeof entry.name - 1);
  }
  // The type is what follows the last dot (a DOS name has one at most).
  if (const char* dot = std::strrchr(entry.name, '.')) std::strncpy(entry.typeText, dot + 1, sizeof entry.typeText - 1);
  std::snprintf(entry.sizeText, sizeof entry.sizeText, "%8lu", static_cast<unsigned long>(entry.size));
  date.second = 0;
  fillInDate(format, pad, date, entry.dateText, entry.timeText);
  attributeText(flags, entry.attributes, sizeof entry.attributes);
}

}  // namespace ftpcore::listing
