// z/OS lines read as words. A catalogue of data sets:
//   Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname
//   WORK01 3390   2024/06/07  1   15  FB      80 27920  PO  SOURCE.CNTL
//   Migrated                                                OLD.DATA
//   Pseudo Directory                                        PROJECT
// and the members of a partitioned data set:
//    Name     VV.MM   Created       Changed      Size  Init   Mod   Id
//   MEMBER1   01.03 2024/05/12 2024/06/07 21:22    15    10     0 JOE
// Sizes count tracks or lines, not bytes: the size text is kept, the size
// is not claimed.
#include <algorithm>
#include <cstring>

#include "listing/line_fields.h"
#include "listing/listing_session.h"
#include "listing/tolerant_tokens.h"

namespace ftpcore::listing {

namespace {

constexpr int kLongestDataSetName = 44;
constexpr int kLongestMemberName = 8;
constexpr int kLongestDsorg = 4;  // "PS", "PO", "PO-E", "VS", "DA"
constexpr const char* kPartitioned = "PO";
constexpr const char* kMigrated = "Migrated";
constexpr const char* kPseudoDirectory = "Pseudo Directory";
constexpr int kUsedAfterDate = 2;                   // the date, then Ext, then Used
constexpr const char* kNationalCharacters = "@#$";  // allowed in names beside capitals and digits

bool capitalOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A data set's organisation: capitals and '-'.
bool dsorgWord(const char* t, int count) {
  if (count < 2 || count > kLongestDsorg) return false;
  for (int i = 0; i < count; ++i)
    if (!capitalOrDigit(t[i]) && t[i] != '-') return false;
  return true;
}

// The data set's name is the last word; a quoted one keeps its quotes.
bool lastWordAsName(const TokenLine& line, int from, FTPDIRENTRY& e) {
  const int last = line.count - 1;
  if (last < from || line.size(last) > kLongestDataSetName + 2) return false;
  copySpan(e.name, sizeof e.name, line.text, line.tokens[last].start, line.tokens[last].end);
  return true;
}

bool dateWord(const TokenLine& line, int index, FILEDATE& date) {
  return index < line.count && readNumericDate(line.at(index), line.size(index), NumericOrder::YearFirst, date);
}

void keepDate(const TokenLine& line, int first, int last, TokenEntry& out) {
  FTPDIRENTRY& e = out.entry;
  copySpan(e.dateText, sizeof e.dateText, line.text, line.tokens[first].start, line.tokens[last].end);
  e.flags |= FTPDIR_DATE_VALID;
  out.hasDate = true;
}

void keepSizeText(const TokenLine& line, int index, FTPDIRENTRY& e) {
  if (index < line.count && allDigits(line.at(index), line.size(index)))
    copySpan(e.sizeText, sizeof e.sizeText, line.text, line.tokens[index].start, line.tokens[index].end);
}

// "Migrated" and "Pseudo Directory" lines have a name and nothing else.
bool nameOnlyLine(const TokenLine& line, TokenEntry& out) {
  FTPDIRENTRY& e = out.entry;
  if (line.count == 2 && line.size(0) == int(std::strlen(kMigrated)) &&
      wordAt(line.at(0), line.size(0), 0, kMigrated)) {
    e.flags |= FTPDIR_MIGRATED;
    copySpan(e.attributes, sizeof e.attributes, line.text, line.tokens[0].start, line.tokens[0].end);
    return lastWordAsName(line, 1, e);
  }
  if (line.count == 3 && wordAt(line.text, line.length, line.tokens[0].start, kPseudoDirectory) &&
      line.tokens[1].end - line.tokens[0].start == int(std::strlen(kPseudoDirectory))) {
    e.flags |= FTPDIR_DIRECTORY;
    return lastWordAsName(line, 2, e);
  }
  return false;
}

// Volume, unit, the date last referred, Ext, Used, Recfm, Lrecl, BlkSz,
// Dsorg, Dsname; the words between Used and the name stand as attributes.
bool dataSetLine(const TokenLine& line, TokenEntry& out) {
  FTPDIRENTRY& e = out.entry;
  constexpr int kDate = 2;
  if (line.count < kDate + 3 || !dateWord(line, kDate, out.date)) return false;
  const int dsorg = line.count - 2;
  if (dsorg <= kDate || !dsorgWord(line.at(dsorg), line.size(dsorg)) || !lastWordAsName(line, dsorg + 1, e))
    return false;
  out.date.second = kDateNoTime;
  keepDate(line, kDate, kDate, out);
  keepSizeText(line, kDate + kUsedAfterDate, e);
  const int firstAttribute = std::min(kDate + kUsedAfterDate + 1, dsorg);
  copySpan(e.attributes, sizeof e.attributes, line.text, line.tokens[firstAttribute].start, line.tokens[dsorg].end);
  e.flags |= FTPDIR_ATTRIBUTES_VALID;
  if (wordAt(line.at(dsorg), line.size(dsorg), 0, kPartitioned)) e.flags |= FTPDIR_DIRECTORY;
  return true;
}

// Name, VV.MM, created, changed and its time, size, init, mod, id; a
// member without statistics shows its name alone.
bool memberLine(const TokenLine& line, TokenEntry& out) {
  FTPDIRENTRY& e = out.entry;
  if (line.count < 1 || line.size(0) > kLongestMemberName || line.tokens[0].start != 0) return false;
  for (int i = 0; i < line.size(0); ++i)
    if (!capitalOrDigit(line.at(0)[i]) && !std::strchr(kNationalCharacters, line.at(0)[i])) return false;
  copySpan(e.name, sizeof e.name, line.text, line.tokens[0].start, line.tokens[0].end);
  if (line.count == 1) return true;
  constexpr int kChanged = 3;
  FILEDATE created{};
  if (line.count < kChanged + 2 || !dateWord(line, kChanged - 1, created) || !dateWord(line, kChanged, out.date) ||
      !readClock(line.at(kChanged + 1), line.size(kChanged + 1), out.date))
    return false;
  keepDate(line, kChanged, kChanged + 1, out);
  keepSizeText(line, kChanged + 2, e);
  const int id = line.count - 1;
  if (id > kChanged + 2) {
    copySpan(e.attributes, sizeof e.attributes, line.text, line.tokens[id].start, line.tokens[id].end);
    e.flags |= FTPDIR_ATTRIBUTES_VALID;
  }
  return true;
}

}  // namespace

bool readMvsTokens(const TokenLine& line, bool members, TokenEntry& out) {
  bool read = false;
  if (members) {
    read = memberLine(line, out);
  } else {
    read = nameOnlyLine(line, out);
    if (!read) out = TokenEntry{}, read = dataSetLine(line, out);
  }
  if (!read) return false;
  fillExtension(out.entry, false);
  return out.entry.name[0] != '\0';
}

}  // namespace ftpcore::listing
