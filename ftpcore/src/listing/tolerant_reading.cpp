#include "listing/tolerant_reading.h"

#include <algorithm>
#include <cstring>

#include "listing/date_scanners.h"
#include "listing/date_text.h"
#include "listing/line_fields.h"
#include "listing/parse_listing_line.h"
#include "listing/tolerant_tokens.h"
#include "settings/record_access.h"

namespace ftpcore::listing {

namespace {

using settings::Group;

constexpr int kLongestLine = 0x7FFF;  // as the rules read it

enum class Shape { None, Unix, Dos, Vms, Os2, Ibmi, Mvs };

// The shapes a listing style's servers write. Our own server writes two,
// and OS/2 servers of other makes write DOS lines; a line of another family
// still gives the rules' -991, which makes retrieval give up a wrongly
// assumed type and list again.
void shapesOf(WORD type, WORD style, Shape (&shapes)[2]) {
  shapes[0] = shapes[1] = Shape::None;
  if (type == ServerType::Ondrel) shapes[0] = Shape::Unix, shapes[1] = Shape::Dos;
  else if (style == kStyleUnix || style == ServerType::NetWareA || style == ServerType::NetWareB)
    shapes[0] = Shape::Unix;
  else if (type == ServerType::Os2) shapes[0] = Shape::Os2, shapes[1] = Shape::Dos;
  else if (type == ServerType::As400) shapes[0] = Shape::Ibmi;
  else if (type == ServerType::IbmMvs) shapes[0] = Shape::Mvs;
  else if (style == kStyleDos) shapes[0] = Shape::Dos;
  else if (style == kStyleVms) shapes[0] = Shape::Vms;
}

bool knownType(WORD type) { return type != ServerType::Unknown && type != kTypeSettingUp && type < kServerTypeCount; }

bool readShape(Shape shape, const ListingSession& session, const TokenLine& words, const Today& today,
               const char* heldName, TokenEntry& out) {
  if (shape == Shape::Vms) return readVmsTokens(words, heldName, session.serverTraits & kTraitVmsBlocks, out);
  if (heldName) return false;  // only VMS entries go on over two lines
  switch (shape) {
    case Shape::Unix: return readUnixTokens(words, today, out);
    case Shape::Dos: return readDosTokens(words, out);
    case Shape::Os2: return readOs2Tokens(words, out);
    case Shape::Ibmi: return readIbmiTokens(words, session.library, out);
    case Shape::Mvs: return readMvsTokens(words, session.partitionedDataSet, out);
    case Shape::None:
    case Shape::Vms: break;
  }
  return false;
}

// The shape that read the line, or Shape::None.
Shape readByTokens(const ListingSession& session, const char* line, const char* heldName, TokenEntry& out) {
  const char* cr = std::strchr(line, '\r');
  const int length = int(std::min(cr ? size_t(cr - line) : std::strlen(line), size_t(kLongestLine)));
  TokenLine words;
  splitTokens(line, length, words);
  const Today today{session.today[0], session.today[1], session.today[2]};
  Shape shapes[2];
  shapesOf(session.serverType, session.listingStyle, shapes);
  for (Shape shape : shapes) {
    out = TokenEntry{};
    if (shape != Shape::None && readShape(shape, session, words, today, heldName, out)) return shape;
  }
  return Shape::None;
}

const char* skipSpaces(const char* text) {
  while (*text == ' ') ++text;
  return text;
}

bool numberText(const char* text) {
  text = skipSpaces(text);
  return allDigits(text, int(std::strlen(text)));
}

// A field the rules' columns cut at its start: what they read is the end of
// the word the token reading found.
bool cutTail(const char* rules, const char* words) {
  const size_t r = std::strlen(rules), w = std::strlen(words);
  return r < w && std::strcmp(words + w - r, rules) == 0;
}

bool dateInRange(const FILEDATE& d) { return dayInMonth(d.year, d.month, d.day) && d.hour < 24 && d.minute < 60; }

// A name whose columns began inside the field before it: the words' name
// after part of that field and a separator ("90 big file.iso").
bool borrowedHead(const char* rules, const char* words) {
  const size_t r = std::strlen(rules), w = std::strlen(words);
  if (w == 0 || r <= w + 1 || std::strcmp(rules + r - w, words) != 0 || rules[r - w - 1] != ' ') return false;
  return rules[0] != ' ';
}

// What only one shape's columns get wrong: an IBM i object-type column
// that holds no object type, a data set name with a space in it (z/OS
// names have none; today's wider dates move the name's column).
bool shapeMisread(Shape shape, const FTPDIRENTRY& rules, const TokenEntry& words) {
  if (shape == Shape::Ibmi) return skipSpaces(rules.attributes)[0] != '*' && words.entry.attributes[0] == '*';
  if (shape == Shape::Mvs) return std::strchr(rules.name, ' ') != nullptr;
  return false;
}

// Where the rules' entry is plainly wrong and the words read it better.
bool plainlyWrong(const FTPDIRENTRY& rules, const FILEDATE& date, bool rulesScanDates, Shape shape,
                  const TokenEntry& words) {
  if (shapeMisread(shape, rules, words)) return true;
  const FTPDIRENTRY& t = words.entry;
  const bool rulesDirectory = rules.flags & FTPDIR_DIRECTORY, wordsDirectory = t.flags & FTPDIR_DIRECTORY;
  if ((rules.flags & FTPDIR_SIZE_VALID) && !rulesDirectory && (t.flags & FTPDIR_SIZE_VALID) &&
      !numberText(rules.sizeText))
    return true;
  if (rulesScanDates && (rules.flags & FTPDIR_DATE_VALID) && words.hasDate &&
      (rules.dateKey == 0 || !dateInRange(date)))
    return true;
  if ((rules.flags & FTPDIR_SIZE_VALID) && (t.flags & FTPDIR_SIZE_VALID) &&
      cutTail(skipSpaces(rules.sizeText), skipSpaces(t.sizeText)))
    return true;
  if (wordsDirectory && !rulesDirectory && !words.link) return true;
  return cutTail(rules.name, t.name) || borrowedHead(rules.name, t.name);
}

short takeTokens(const TokenEntry& words, FTPSETTINGS& settings, const ListingSession& session, FTPDIRENTRY& entry,
                 FILEDATE* scanned) {
  entry = words.entry;
  entry.flags2 |= FTPDIR2_TOKENS;
  if (words.hasDate) {
    entry.dateKey = dateKey(words.date);
    if (settings::isOn(settings, FTPB_SERVER_DATE_LIKE_CLIENT))
      fillInDate(session.dateFormat, false, words.date, entry.dateText, entry.timeText);
  }
  if (scanned) *scanned = words.date;
  return words.link ? kLink : kEntry;
}

}  // namespace

short parseListingLineTolerantly(short previous, WORD serverType, ListingSession& session, FTPSETTINGS& settings,
                                 const char* line, FTPDIRENTRY& entry, bool tokens, FILEDATE* scanned) {
  char heldName[sizeof entry.name] = "";
  if (previous == kContinues) std::memcpy(heldName, entry.name, sizeof heldName);
  heldName[sizeof heldName - 1] = '\0';
  FILEDATE date{};
  const short r = parseListingLine(previous, serverType, session, settings, line, entry, &date);
  if (scanned) *scanned = date;
  // Both entries of a two-entry line come from one line: words cannot tell them apart.
  if (!tokens || !knownType(serverType) || previous == kSecondEntry) return r;
  const bool emptyRefusal = r == kNotEntry && entry.name[0] == '\0';
  if (r != kUnknownFormat && r != kEntry && r != kLink && !emptyRefusal) return r;
  TokenEntry words;
  const Shape shape = readByTokens(session, line, previous == kContinues ? heldName : nullptr, words);
  if (shape == Shape::None) return r;
  if (r == kUnknownFormat || emptyRefusal) return takeTokens(words, settings, session, entry, scanned);
  const bool scansDates = settings::wordValue(settings, Group::Enumeration, FTPE_SERVER_DATE_STYLE) != 0;
  if (plainlyWrong(entry, date, scansDates, shape, words)) return takeTokens(words, settings, session, entry, scanned);
  return r;
}

}  // namespace ftpcore::listing
