// OS/2 lines read as words: the size, the attribute words ("DIR", "A",
// "R" and the like, none for a plain file), the month-first date with a
// two- or four-digit year, the time, and the name with its spaces:
//        0           DIR   05-12-97   16:44  PSFONTS
//    36611      A          05-23-1997 08:43  read me.txt
#include <cstring>

#include "listing/line_fields.h"
#include "listing/listing_session.h"
#include "listing/tolerant_tokens.h"

namespace ftpcore::listing {

namespace {

constexpr int kMostAttributeWords = 4;
constexpr int kLongestAttributeWord = 4;
constexpr const char* kDirectoryWord = "DIR";

// "DIR", "A", "HS": a few capital letters.
bool attributeWord(const char* t, int count) {
  if (count < 1 || count > kLongestAttributeWord) return false;
  for (int i = 0; i < count; ++i)
    if (t[i] < 'A' || t[i] > 'Z') return false;
  return true;
}

}  // namespace

bool readOs2Tokens(const TokenLine& line, TokenEntry& out) {
  if (line.count < 4 || !allDigits(line.at(0), line.size(0))) return false;
  FTPDIRENTRY& e = out.entry;
  int date = 1;
  bool directory = false;
  while (date < line.count && date <= kMostAttributeWords && attributeWord(line.at(date), line.size(date))) {
    directory = directory || (line.size(date) == 3 && wordAt(line.at(date), 3, 0, kDirectoryWord));
    ++date;
  }
  if (date + 2 >= line.count) return false;
  if (!readNumericDate(line.at(date), line.size(date), NumericOrder::MonthFirst, out.date)) return false;
  if (!readClock(line.at(date + 1), line.size(date + 1), out.date)) return false;
  if (!readRestAsName(line, date + 2, e)) return false;
  if (directory) e.flags |= FTPDIR_DIRECTORY;
  copySpan(e.sizeText, sizeof e.sizeText, line.text, line.tokens[0].start, line.tokens[0].end);
  storeSize(e, digitValue(line.at(0), line.size(0)));
  e.flags |= FTPDIR_SIZE_VALID;
  if (date > 1) {
    copySpan(e.attributes, sizeof e.attributes, line.text, line.tokens[1].start, line.tokens[date - 1].end);
    e.flags |= FTPDIR_ATTRIBUTES_VALID;
  }
  copySpan(e.dateText, sizeof e.dateText, line.text, line.tokens[date].start, line.tokens[date + 1].end);
  e.flags |= FTPDIR_DATE_VALID;
  out.hasDate = true;
  fillExtension(e, false);
  return true;
}

}  // namespace ftpcore::listing
