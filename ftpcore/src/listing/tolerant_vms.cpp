// VMS lines read as words: "NAME.EXT;1  12/24  7-JUL-2003 10:30:13
// [OWNER] (RWED,RWED,RE,)", with any spacing; a long name may stand on a
// line of its own and its details on the next.
#include <cstring>

#include "listing/line_fields.h"
#include "listing/listing_session.h"
#include "listing/tolerant_tokens.h"

namespace ftpcore::listing {

namespace {

constexpr uint64_t kBlockBytes = 512;
constexpr const char* kDirectoryTail = ".DIR";
constexpr int kDirectoryTailLength = 4;

// "NAME.EXT;12", possibly after its directory "[FTP.PUB]".
bool versionedName(const char* t, int count, int& start, int& semicolon) {
  semicolon = findChar(t, count, ';');
  if (semicolon < 1 || !allDigits(t + semicolon + 1, count - semicolon - 1)) return false;
  start = 0;
  for (int i = 0; i < semicolon; ++i)
    if (t[i] == ']' || t[i] == '>') start = i + 1;
  return start < semicolon;
}

// "12" or "12/24": the blocks used (and allocated).
bool blockWord(const char* t, int count, uint64_t& used) {
  const int slash = findChar(t, count, '/');
  const int usedLength = slash < 0 ? count : slash;
  if (!allDigits(t, usedLength) || (slash >= 0 && !allDigits(t + slash + 1, count - slash - 1))) return false;
  used = digitValue(t, usedLength);
  return true;
}

// "7-JUL-2003" or "07-JUL-2003".
bool vmsDate(const char* t, int count, FILEDATE& date) {
  const int dash = findChar(t, count, '-');
  if (dash < 1 || dash > 2 || count != dash + 9 || t[dash + 4] != '-' || !allDigits(t, dash)) return false;
  const int day = int(digitValue(t, dash)), month = monthNumber(t + dash + 1, 3);
  const int year = readYear(t + dash + 5, 4);
  if (year < 0 || !dayInMonth(year, month, day)) return false;
  date.year = BYTE(year), date.month = BYTE(month), date.day = BYTE(day);
  return true;
}

// "10:30", "10:30:13" or "10:30:13.51" (hundredths are dropped).
bool vmsClock(const char* t, int count, FILEDATE& date) {
  const int dot = findChar(t, count, '.');
  if (dot >= 0 && !allDigits(t + dot + 1, count - dot - 1)) return false;
  return readClock(t, dot < 0 ? count : dot, date);
}

void takeVmsName(const char* name, int count, FTPDIRENTRY& e) {
  copySpan(e.name, sizeof e.name, name, 0, count);
  char* semicolon = std::strchr(e.name, ';');
  const size_t stem = semicolon ? size_t(semicolon - e.name) : std::strlen(e.name);
  if (stem > size_t(kDirectoryTailLength) &&
      wordAt(e.name, int(stem), int(stem) - kDirectoryTailLength, kDirectoryTail)) {
    e.name[stem - kDirectoryTailLength] = '\0';
    e.flags |= FTPDIR_DIRECTORY;
  }
}

}  // namespace

bool readVmsTokens(const TokenLine& line, const char* heldName, bool blocksAsBytes, TokenEntry& out) {
  FTPDIRENTRY& e = out.entry;
  int next = 0;
  if (heldName) {
    int start = 0, semicolon = 0;
    const int count = int(std::strlen(heldName));
    if (!versionedName(heldName, count, start, semicolon)) return false;
    takeVmsName(heldName + start, count - start, e);
  } else {
    int start = 0, semicolon = 0;
    if (line.count < 1 || !versionedName(line.at(0), line.size(0), start, semicolon)) return false;
    takeVmsName(line.at(0) + start, line.size(0) - start, e);
    next = 1;
  }
  if (e.name[0] == '\0' || next + 3 > line.count) return false;
  uint64_t blocks = 0;
  if (!blockWord(line.at(next), line.size(next), blocks)) return false;
  if (!vmsDate(line.at(next + 1), line.size(next + 1), out.date)) return false;
  if (!vmsClock(line.at(next + 2), line.size(next + 2), out.date)) return false;
  copySpan(e.sizeText, sizeof e.sizeText, line.text, line.tokens[next].start, line.tokens[next].end);
  storeSize(e, blocksAsBytes ? blocks * kBlockBytes : blocks);
  e.flags |= FTPDIR_SIZE_VALID | FTPDIR_DATE_VALID | (blocksAsBytes ? FTPDIR_SIZE_ESTIMATED : 0);
  copySpan(e.dateText, sizeof e.dateText, line.text, line.tokens[next + 1].start, line.tokens[next + 2].end);
  for (int i = next + 3; i < line.count; ++i) {
    if (line.at(i)[0] != '(') continue;
    copySpan(e.attributes, sizeof e.attributes, line.text, line.tokens[i].start, line.tokens[i].end);
    e.flags |= FTPDIR_ATTRIBUTES_VALID;
    break;
  }
  out.hasDate = true;
  fillExtension(e, true);
  return true;
}

}  // namespace ftpcore::listing
