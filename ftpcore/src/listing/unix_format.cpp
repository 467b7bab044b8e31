// Unix listings: "drwxr-xr-x  2 owner group  512 Dec 31 12:01 bin". The
// columns follow the date, which is found wherever it stands.
#include <cstring>

#include "listing/line_fields.h"
#include "listing/line_parse.h"
#include "settings/record_access.h"

namespace ftpcore::listing {

namespace {

bool dotName(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// The date stands elsewhere than the columns say (a long owner or group
// name). Right after login the columns move for good; later only this line's.
short followDate(LineParse& p) {
  const int difference = p.unixStart - p.columns.dateStart;
  if (p.hadDefaultColumns) {
    for (int index : {FTPNUM_SERVER_DATE_COLUMN, FTPNUM_SERVER_SIZE_COLUMN, FTPNUM_SERVER_NAME_COLUMN})
      addToColumn(p.settings, index, difference);
    p.columns = columnsFromSettings(p.settings);
    return kReadAgain;
  }
  for (int* start : {&p.columns.dateStart, &p.columns.sizeStart, &p.columns.nameStart})
    if (*start >= 0) *start += difference;
  return kReadAgain;
}

// "Dec 31 1993 name": the year one column early may mean the name is too.
// Whether it does is learned from the listing's first such lines.
short followYearShift(LineParse& p) {
  ListingSession& s = p.session;
  bool shifted = true;
  if (charAt(p.line, p.length, p.columns.nameStart - 1) == ' ') {
    if (s.listingWord >= kOrderUnknown) shifted = false;
    s.listingWord = kOrderUndecidable;
  } else {
    if (s.listingWord == kOrderUndecidable) return kRestartListing;
    s.listingWord = 0;
  }
  if (shifted && p.columns.nameStart > 0) {
    --p.columns.nameStart;
    if (p.columns.nameLength < 255) ++p.columns.nameLength;
    takeName(p);
  }
  return kEntry;
}

bool sizeFieldIsNumber(const LineParse& p) {
  const int start = p.columns.sizeStart;
  for (int i = start; i < start + p.columns.sizeLength && i < p.length; ++i)
    if (p.line[i] != ' ' && (p.line[i] < '0' || p.line[i] > '9')) return false;
  return true;
}

}  // namespace

short parseUnixFormat(LineParse& p) {
  if (wordAt(p.line, p.length, 0, "total") || wordAt(p.line, p.length, 0, "Cannot open ")) return kNotEntry;
  if (upperAscii(charAt(p.line, p.length, 0)) == 'D') {
    if (dotName(p.entry.name)) return kNotEntry;
    p.entry.flags |= FTPDIR_DIRECTORY;
  }
  if (p.unixScanned && p.unixStart < 0 && p.hadDefaultColumns) return kUnknownFormat;
  if (p.unixStart >= 0 && p.unixStart != p.columns.dateStart) return followDate(p);
  if (p.yearShift < 0 && p.entry.name[0])
    if (short r = followYearShift(p)) return r;
  if (p.hadDefaultColumns && p.columns.sizeStart >= 0 && p.columns.sizeLength > 0 && !sizeFieldIsNumber(p))
    return kUnknownFormat;
  return kEntry;
}

}  // namespace ftpcore::listing
