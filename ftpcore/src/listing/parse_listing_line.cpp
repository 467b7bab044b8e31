#include "listing/parse_listing_line.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "listing/date_scanners.h"
#include "listing/date_text.h"
#include "listing/line_fields.h"
#include "listing/line_parse.h"
#include "listing/server_layout.h"
#include "settings/record_access.h"

namespace ftpcore::listing {

namespace {

using settings::Group;

constexpr int kKa9qSecondEntry = 41;
constexpr int kMostReadings = 4;  // a column shift settles after one more reading

WORD number(const FTPSETTINGS& s, int index) { return settings::wordValue(s, Group::Number, index); }

// Type 8 lines separate their fields with tabs: "name<tab>size/blocks<tab>date time".
void ultrixTabFields(LineParse& p) {
  const int tab = findChar(p.line, p.length, '\t');
  if (tab < 0) return;
  const int slash = findChar(p.line, p.length, '/', tab + 1);
  if (slash < 0) return;
  p.columns.sizeStart = tab + 1;
  p.columns.sizeLength = std::min(slash - tab - 1, 40);
  const int dateTab = findChar(p.line, p.length, '\t', slash + 1);
  if (dateTab < 0) return;
  int end = findChar(p.line, p.length, '\t', dateTab + 1);
  if (end < 0) end = findChar(p.line, p.length, ' ', dateTab + 1);
  if (end < 0) end = p.length;
  p.columns.dateStart = dateTab + 1;
  p.columns.dateLength = std::min(end - dateTab - 1, 40);
}

// The old Wollongong layout puts the date where the second word begins.
short alignOldWollongong(LineParse& p) {
  const int space = findChar(p.line, p.length, ' ');
  if (space < 0) return 0;
  int word = space;
  while (word < p.length && p.line[word] == ' ') ++word;
  if (word >= p.length || word == p.columns.dateStart) return 0;
  const int difference = word - p.columns.dateStart;
  addToColumn(p.settings, FTPNUM_SERVER_DATE_COLUMN, difference);
  addToColumn(p.settings, FTPNUM_SERVER_SIZE_COLUMN, difference);
  p.columns = columnsFromSettings(p.settings);
  return kReadAgain;
}

short readDate(LineParse& p) {
  const Columns& c = p.columns;
  if (c.dateStart < 0 || c.dateLength <= 0) return 0;
  if (p.row.readsVersionNumber() && usesOldVersionRow(p.session))
    if (short again = alignOldWollongong(p)) return again;
  copyPadded(p.entry.dateText, sizeof p.entry.dateText, p.line, p.length, c.dateStart, c.dateLength);
  p.entry.flags |= FTPDIR_DATE_VALID;
  const WORD scanner = p.dateStyle & kDateScannerMask;
  if (scanner == kDateStyleUnix) {
    // Each reading remembers the flag as it stands now: a reading after a
    // column shift finds it cleared by the first.
    p.hadDefaultColumns = p.session.defaultColumns;
    p.session.defaultColumns = false;
    p.unixScanned = true;
    p.unixStart = scanUnixDate(p.session, p.dateStyle, p.line, p.length, c.dateStart, p.date, p.yearShift);
  } else if (scanner == kDateStyleMonth) {
    p.monthResult = scanMonthDate(p.session, p.dateStyle, p.entry.dateText, p.date);
  }
  if (p.dateStyle & kDateNumeric) {
    const bool twelveHour = settings::isOn(p.settings, FTPB_SERVER_DATE_AM_PM);
    const std::string pm = twelveHour ? settings::textValue(p.settings, FTPS_SERVER_DATE_PM) : std::string();
    if (short r = scanNumericDate(p.session, p.dateStyle, twelveHour, p.entry.dateText, pm.c_str(), p.date)) return r;
  }
  return 0;
}

// Victoria College sizes may run left of their column: the run ends at the
// field's last column and begins after the nearest space.
void victoriaSizeRun(LineParse& p, int& start, int& count) {
  const int end = std::min(p.columns.sizeStart + p.columns.sizeLength, p.length);
  int begin = end - 1;
  while (begin > 0 && p.line[begin - 1] != ' ') --begin;
  start = std::max(begin, 0);
  count = end - start;
  p.sizeRunStart = start;
}

void readSize(LineParse& p) {
  int start = p.columns.sizeStart, count = p.columns.sizeLength;
  if (start < 0 || count <= 0) return;
  if (p.row.rule == ListingRule::VictoriaCollege && start < p.length) victoriaSizeRun(p, start, count);
  copyField(p.entry.sizeText, sizeof p.entry.sizeText, p.line, p.length, start, count);
  dropTrailingSpaces(p.entry.sizeText);
  p.entry.flags |= FTPDIR_SIZE_VALID;
  storeSize(p.entry, decimalValue(p.entry.sizeText));
}

void readAttributes(LineParse& p) {
  const Columns& c = p.columns;
  if (c.attrStart < 0 || c.attrLength <= 0) return;
  copyPadded(p.entry.attributes, sizeof p.entry.attributes, p.line, p.length, c.attrStart, c.attrLength);
  p.entry.flags |= FTPDIR_ATTRIBUTES_VALID;
}

void copyText(char* out, size_t capacity, const char* from, size_t count) {
  const size_t n = std::min({count, std::strlen(from), capacity - 1});
  std::memcpy(out, from, n);
  out[n] = '\0';
}

void fillTypeText(LineParse& p) {
  FTPDIRENTRY& e = p.entry;
  char* out = e.typeText;
  const size_t room = sizeof e.typeText;
  if (p.row.rule == ListingRule::MacTelnetA || p.row.rule == ListingRule::As400)
    return copyText(out, room, e.attributes, 10);
  if (p.row.rule == ListingRule::MacTelnetB) {
    const size_t n = std::min(std::strlen(e.attributes), size_t(10));
    std::string text(e.attributes + (n > 3 ? n - 3 : 0), e.attributes + n);
    text += "  ";
    text.append(e.attributes, n > 5 ? n - 5 : 0);
    return copyText(out, room, text.c_str(), 10);
  }
  const char* dot = std::strchr(e.name, '.');
  if (!dot) return copyText(out, room, "", 0);
  ++dot;
  size_t n = std::strlen(dot);
  if (p.session.listingStyle == kStyleVms || p.row.splitter == PathSplitter::Tops20) {
    const char* end = std::strchr(dot, ';');
    if (!end) end = std::strchr(dot, '.');
    if (end) n = size_t(end - dot);
  }
  copyText(out, room, dot, std::min(n, size_t(10)));
}

// A date the scanner could not read (no month) gets no key: a key built
// from zeros would not order it anywhere sensible.
void finishDate(LineParse& p) {
  if (!(p.entry.flags & FTPDIR_DATE_VALID) || p.dateStyle == 0 || p.date.month == 0) return;
  p.entry.dateKey = dateKey(p.date);
  if (settings::isOn(p.settings, FTPB_SERVER_DATE_LIKE_CLIENT))
    fillInDate(p.session.dateFormat, false, p.date, p.entry.dateText, p.entry.timeText);
}

bool vmsDirectories(WORD style) { return style == kDirectoryStyleVms || style == kDirectoryStyleVmsOneLine; }

bool deliverable(short result) {
  return result == kEntry || result == kLink || result == kSecondEntry || result == kContinues;
}

short readLine(LineParse& p) {
  if (!p.continuation) {
    std::memset(&p.entry, 0, sizeof p.entry);
    takeName(p);
    if (p.row.rule == ListingRule::UltrixVms) {
      if (wordAt(p.line, p.length, 0, "Size:")) {
        p.session.serverType = typeCode(ServerType::UltrixModeB);
        return kUltrixModeB;
      }
      ultrixTabFields(p);
    }
  }
  if (short r = readDate(p)) return r;
  readSize(p);
  readAttributes(p);
  if (!p.continuation) {
    short r = kEntry;
    if (p.directoryStyle == kDirectoryStyleUnix) r = parseUnixFormat(p);
    if (vmsDirectories(p.directoryStyle)) r = parseVmsName(p);
    if (p.directoryStyle == kDirectoryStyleDos) r = parseDosFormat(p);
    if (r != kEntry) return r;
  }
  if (vmsDirectories(p.directoryStyle)) parseVmsDetails(p);
  const short result = applyTypeRule(p);
  if (!deliverable(result)) return result;
  // Rules that take almost any line would hand on an entry nobody can
  // name; such a line is not an entry.
  if ((result == kEntry || result == kLink) && p.entry.name[0] == '\0') return kNotEntry;
  finishDate(p);
  fillTypeText(p);
  return result;
}

}  // namespace

void addToColumn(FTPSETTINGS& s, int index, int difference) {
  const WORD column = number(s, index);
  if (column != 0) settings::setWordValue(s, Group::Number, index, WORD(column + difference));
}

Columns columnsFromSettings(const FTPSETTINGS& s) {
  return Columns{number(s, FTPNUM_SERVER_NAME_COLUMN) - 1, std::min<int>(number(s, FTPNUM_SERVER_NAME_LENGTH), 255),
                 number(s, FTPNUM_SERVER_SIZE_COLUMN) - 1, std::min<int>(number(s, FTPNUM_SERVER_SIZE_LENGTH), 40),
                 number(s, FTPNUM_SERVER_DATE_COLUMN) - 1, std::min<int>(number(s, FTPNUM_SERVER_DATE_LENGTH), 40),
                 number(s, FTPNUM_SERVER_ATTR_COLUMN) - 1, std::min<int>(number(s, FTPNUM_SERVER_ATTR_LENGTH), 60)};
}

void takeName(LineParse& p) {
  const Columns& c = p.columns;
  if (c.nameStart < 0 || c.nameLength <= 0) return;
  copyField(p.entry.name, sizeof p.entry.name, p.line, p.length, c.nameStart, c.nameLength);
  dropTrailingSpaces(p.entry.name);
}

short parseListingLine(short previous, WORD serverType, ListingSession& session, FTPSETTINGS& settings,
                       const char* line, FTPDIRENTRY& entry, FILEDATE* scanned) {
  const char* cr = std::strchr(line, '\r');
  const int length = int(std::min(cr ? size_t(cr - line) : std::strlen(line), size_t(0x7FFF)));
  Columns columns = columnsFromSettings(settings);
  const ServerRow& row = serverRow(serverType);
  if (row.rule == ListingRule::Ka9q && previous == kSecondEntry) {
    for (int* start : {&columns.nameStart, &columns.sizeStart, &columns.dateStart, &columns.attrStart})
      *start += kKa9qSecondEntry;
  }
  short result = kEntry;
  for (int reading = 0; reading < kMostReadings; ++reading) {
    LineParse p{session,
                settings,
                entry,
                line,
                length,
                serverType,
                row,
                settings::wordValue(settings, Group::Enumeration, FTPE_SERVER_DATE_STYLE),
                settings::wordValue(settings, Group::Enumeration, FTPE_SERVER_DIRECTORY_STYLE),
                previous == kContinues,
                columns};
    result = readLine(p);
    if (scanned) *scanned = p.date;
    if (result != kReadAgain) return result;
    columns = p.columns;
  }
  return kUnknownFormat;
}

}  // namespace ftpcore::listing
