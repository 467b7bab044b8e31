// IBM i lines read as words: the owner, the size, the date and time, the
// object type and the name. Today's servers put the type before the name
// (which may hold spaces); older ones put it after a one-word name. A
// member shows without size or date:
//   QSYS           77824 02/23/00 15:09:55 *DIR       QOpenSys/
//   QPGMR          36864 01/23/1994 14:18:56 QGPL                *LIB
//   QPGMR                                  *MEM       QCLSRC.FILE/MYPGM.MBR
#include <cstring>

#include "listing/line_fields.h"
#include "listing/listing_session.h"
#include "listing/tolerant_tokens.h"

namespace ftpcore::listing {

namespace {

constexpr int kLongestObjectType = 10;  // "*" and up to ten letters: "*USRSPC", "*STMF"
constexpr const char* kLibraryType = "*LIB";
constexpr const char* kMemberType = "*MEM";

// "*FILE", "*DIR", "*MEM": a star and capital letters or digits.
bool objectType(const char* t, int count) {
  if (count < 2 || count > kLongestObjectType + 1 || t[0] != '*') return false;
  for (int i = 1; i < count; ++i)
    if ((t[i] < 'A' || t[i] > 'Z') && (t[i] < '0' || t[i] > '9')) return false;
  return true;
}

// The size and the date with its time, each there or not; index moves past them.
bool sizeAndDate(const TokenLine& line, int& index, TokenEntry& out) {
  FTPDIRENTRY& e = out.entry;
  if (index < line.count && allDigits(line.at(index), line.size(index))) {
    copySpan(e.sizeText, sizeof e.sizeText, line.text, line.tokens[index].start, line.tokens[index].end);
    storeSize(e, digitValue(line.at(index), line.size(index)));
    e.flags |= FTPDIR_SIZE_VALID;
    ++index;
  }
  if (index >= line.count || !readNumericDate(line.at(index), line.size(index), NumericOrder::MonthFirst, out.date))
    return true;
  const int first = index++;
  if (index < line.count && readClock(line.at(index), line.size(index), out.date)) ++index;
  else out.date.second = kDateNoTime;
  copySpan(e.dateText, sizeof e.dateText, line.text, line.tokens[first].start, line.tokens[index - 1].end);
  e.flags |= FTPDIR_DATE_VALID;
  out.hasDate = true;
  return true;
}

// The type and the name in either order; false when neither order fits.
bool typeAndName(const TokenLine& line, int index, int& type, FTPDIRENTRY& e) {
  if (index >= line.count) return false;
  if (objectType(line.at(index), line.size(index))) {
    type = index;
    return readRestAsName(line, index + 1, e);
  }
  if (index + 2 != line.count || !objectType(line.at(index + 1), line.size(index + 1))) return false;
  type = index + 1;
  copySpan(e.name, sizeof e.name, line.text, line.tokens[index].start, line.tokens[index].end);
  return true;
}

}  // namespace

bool readIbmiTokens(const TokenLine& line, bool library, TokenEntry& out) {
  if (line.count < 2) return false;
  FTPDIRENTRY& e = out.entry;
  int index = objectType(line.at(0), line.size(0)) ? 0 : 1;  // the owner may be blank
  sizeAndDate(line, index, out);
  int type = -1;
  if (!typeAndName(line, index, type, e)) return false;
  copySpan(e.attributes, sizeof e.attributes, line.text, line.tokens[type].start, line.tokens[type].end);
  e.flags |= FTPDIR_ATTRIBUTES_VALID;
  copySpan(e.typeText, sizeof e.typeText, e.attributes, 0, int(std::strlen(e.attributes)));
  // A member's size is its file's, not its own. A stream file's name may
  // hold a period too: only the object type says it is a member.
  if (wordAt(e.attributes, int(std::strlen(e.attributes)), 0, kMemberType) && std::strchr(e.name, '.')) {
    e.flags |= FTPDIR_MEMBER;
    e.flags &= BYTE(~FTPDIR_SIZE_VALID);
  }
  if (library && wordAt(e.attributes, int(std::strlen(e.attributes)), 0, kLibraryType)) e.flags |= FTPDIR_DIRECTORY;
  return true;
}

}  // namespace ftpcore::listing
