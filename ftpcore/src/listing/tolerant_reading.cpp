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

enum class Shape { None, Unix, Dos, Vms };

// The shapes a listing style's servers write. Only our own server writes
// two; a line of another family still gives the rules' -991, which makes
// retrieval give up a wrongly assumed type and list again.
void shapesOf(WORD type, WORD style, Shape (&shapes)[2]) {
  shapes[0] = shapes[1] = Shape::None;
  if (type == ServerType::Ondrel) shapes[0] = Shape::Unix, shapes[1] = Shape::Dos;
  else if (style == kStyleUnix || style == ServerType::NetWareA || style == ServerType::NetWareB)
    shapes[0] = Shape::Unix;
  else if (style == kStyleDos || style == ServerType::Os2) shapes[0] = Shape::Dos;
  else if (style == kStyleVms) shapes[0] = Shape::Vms;
}

bool knownType(WORD type) { return type != ServerType::Unknown && type != kTypeSettingUp && type < kServerTypeCount; }

bool readByTokens(const ListingSession& session, const char* line, const char* heldName, TokenEntry& out) {
  const char* cr = std::strchr(line, '\r');
  const int length = int(std::min(cr ? size_t(cr - line) : std::strlen(line), size_t(kLongestLine)));
  TokenLine words;
  splitTokens(line, length, words);
  const Today today{session.today[0], session.today[1], session.today[2]};
  Shape shapes[2];
  shapesOf(session.serverType, session.listingStyle, shapes);
  for (Shape shape : shapes) {
    out = TokenEntry{};
    if (shape == Shape::Unix && !heldName && readUnixTokens(words, today, out)) return true;
    if (shape == Shape::Dos && !heldName && readDosTokens(words, out)) return true;
    if (shape == Shape::Vms && readVmsTokens(words, heldName, session.serverTraits & kTraitVmsBlocks, out)) return true;
  }
  return false;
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

// Where the rules' entry is plainly wrong and the words read it better.
bool plainlyWrong(const FTPDIRENTRY& rules, const FILEDATE& date, bool rulesScanDates, const TokenEntry& words) {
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
  if (!readByTokens(session, line, previous == kContinues ? heldName : nullptr, words)) return r;
  if (r == kUnknownFormat || emptyRefusal) return takeTokens(words, settings, session, entry, scanned);
  const bool scansDates = settings::wordValue(settings, Group::Enumeration, FTPE_SERVER_DATE_STYLE) != 0;
  if (plainlyWrong(entry, date, scansDates, words)) return takeTokens(words, settings, session, entry, scanned);
  return r;
}

}  // namespace ftpcore::listing
