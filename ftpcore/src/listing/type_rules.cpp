// What each server type adds to the column-driven reading of its lines.
#include <algorithm>
#include <cstring>
#include <string>

#include "listing/line_fields.h"
#include "listing/line_parse.h"

namespace ftpcore::listing {

namespace {

using Rule = short (*)(LineParse&);

bool endsWith(const char* text, std::string_view tail) {
  const size_t n = std::strlen(text);
  return n >= tail.size() && wordAt(text, int(n), int(n - tail.size()), tail);
}

void dropLast(char* text, size_t count) {
  const size_t n = std::strlen(text);
  text[n > count ? n - count : 0] = '\0';
}

bool dotName(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

bool unixDateFound(const LineParse& p) { return p.unixScanned && p.unixStart >= 0; }

// Shows a message instead of the date, size and attribute fields.
void messageInFields(LineParse& p, int start, int attrLength) {
  FTPDIRENTRY& e = p.entry;
  copyField(e.dateText, sizeof e.dateText, p.line, p.length, start, p.columns.dateLength);
  copyField(e.sizeText, sizeof e.sizeText, p.line, p.length, start, p.columns.sizeLength);
  copyField(e.attributes, sizeof e.attributes, p.line, p.length, start, attrLength);
  e.flags &= BYTE(~(FTPDIR_DATE_VALID | FTPDIR_SIZE_VALID | FTPDIR_ATTRIBUTES_VALID));
}

void clearDetails(FTPDIRENTRY& e) {
  e.dateText[0] = e.sizeText[0] = e.attributes[0] = '\0';
  e.flags &= BYTE(~(FTPDIR_DATE_VALID | FTPDIR_SIZE_VALID | FTPDIR_ATTRIBUTES_VALID));
}

short none(LineParse&) { return kEntry; }

// A link shows as "lib -> /usr/lib" or, with a classifying listing, "lib@".
short unixServer(LineParse& p) {
  FTPDIRENTRY& e = p.entry;
  if (wordAt(p.line, p.length, 21, " -") || wordAt(p.line, p.length, 21, " =")) return kVictoriaCollege;
  if (p.length >= 19 && wordAt(p.line, p.length, p.length - 19, ": Permission denied")) return kNotEntry;
  if (upperAscii(e.attributes[0]) != 'L' || !e.name[0]) return kEntry;
  if (endsWith(e.name, "@")) {
    dropLast(e.name, 1);
  } else if (std::strlen(e.name) > 5) {
    e.flags &= BYTE(~FTPDIR_SIZE_VALID);
    const int arrow = findWord(p.line, p.length, " -> ", std::max(p.columns.nameStart, 0));
    if (arrow >= 0 && arrow - p.columns.nameStart < int(sizeof e.name))
      e.name[std::max(arrow - p.columns.nameStart, 0)] = '\0';
    e.flags |= FTPDIR_DIRECTORY;
  }
  return e.name[0] ? kLink : kEntry;
}

short victoriaCollege(LineParse& p) {
  FTPDIRENTRY& e = p.entry;
  const bool dated = unixDateFound(p);
  if (p.continuation) return dated ? kEntry : kUnknownFormat;
  const int nameStart = std::max(p.columns.nameStart, 0);
  const int sizeStart = p.sizeRunStart >= 0 ? p.sizeRunStart : p.columns.sizeStart;
  const int end = dated && sizeStart >= 0 ? sizeStart : p.length;
  copyField(e.name, sizeof e.name, p.line, p.length, nameStart, end - nameStart);
  dropTrailingSpaces(e.name);
  if (endsWith(e.name, "/")) {
    dropLast(e.name, 1);
    e.flags |= FTPDIR_DIRECTORY;
    e.sizeText[0] = '\0';
    e.size = 0;
  }
  return dated ? kEntry : kContinues;
}

short netwareA(LineParse& p) { return unixDateFound(p) ? kEntry : kUnknownFormat; }

short netwareB(LineParse& p) {
  if (wordAt(p.line, p.length, 8, " Kbytes Available")) return kNotEntry;
  return p.unixScanned && p.unixStart < 0 ? kUnknownFormat : kEntry;
}

// VMS servers answer a directory they may not read with a message line.
short vms(LineParse& p) {
  int message = -1;
  if (p.row.rule == ListingRule::MultiNetVms && wordAt(p.line, p.length, 20, "%RMS-E-PRV")) message = 20;
  if (p.row.rule == ListingRule::VmsTypeA && wordAt(p.line, p.length, 21, "no privilege")) message = 21;
  if (p.row.rule == ListingRule::UltrixVms) {
    const int found = findWord(p.line, p.length, ":\t No privilege");
    if (found >= 0) message = found + 3;
  }
  if (message < 0) return p.monthResult;
  p.entry.flags |= FTPDIR_NO_PRIVILEGE;
  messageInFields(p, message, p.columns.attrStart >= 0 && p.columns.attrLength > 0 ? p.columns.attrLength : 21);
  return kEntry;
}

// Two entries side by side: "name size time date" twice, 41 columns apart.
short ka9q(LineParse& p) {
  FTPDIRENTRY& e = p.entry;
  if (findWord(p.line, p.length, " Disk size ") >= 0) return kNotEntry;
  if (p.length <= p.columns.nameStart) return kNotEntry;
  if (e.dateText[2] != ':') return kUnknownFormat;
  if (endsWith(e.name, "/")) {
    dropLast(e.name, 1);
    e.flags |= FTPDIR_DIRECTORY;
  } else {
    std::string digits;
    for (const char* c = e.sizeText; *c && digits.size() < 30; ++c)
      if (*c != ',') digits += *c;
    storeSize(e, decimalValue(digits.c_str()));
  }
  return p.columns.nameStart < 40 ? kSecondEntry : kEntry;
}

short os2(LineParse& p) {
  FTPDIRENTRY& e = p.entry;
  int dirColumn = 30;
  if (p.date.second & kDateNinthCharacter) {
    --p.columns.nameStart;
    takeName(p);
    e.attributes[0] = '\0';
    e.flags &= BYTE(~FTPDIR_ATTRIBUTES_VALID);
    dirColumn = 23;
  }
  if (wordAt(p.line, p.length, dirColumn - 1, "DIR")) e.flags |= FTPDIR_DIRECTORY;
  return dotName(e.name) ? kNotEntry : kEntry;
}

short macA(LineParse& p) {
  if (p.length >= 45 && wordAt(p.line, p.length, 39, "<fldr>")) p.entry.flags |= FTPDIR_DIRECTORY;
  return kEntry;
}

short macB(LineParse& p) {
  FTPDIRENTRY& e = p.entry;
  if (!unixDateFound(p)) return kUnknownFormat;
  const char kind = upperAscii(e.attributes[0]);
  if (kind == 'V' || kind == 'L') return kNotEntry;
  if (kind == 'D') e.flags |= FTPDIR_DIRECTORY;
  std::string text = e.attributes;
  text += "  ";
  for (int i = 32; i < 35; ++i) text += charAt(p.line, p.length, i) ? p.line[i] : ' ';
  text.resize(std::min(text.size(), sizeof e.attributes - 1));
  std::memcpy(e.attributes, text.c_str(), text.size() + 1);
  return kEntry;
}

// "PROFILE  EXEC     A1 V         80        100          1 12/31/93 12:01"
short ibmVm(LineParse& p) {
  FTPDIRENTRY& e = p.entry;
  const int start = std::max(p.columns.nameStart, 0);
  const int fieldEnd = std::min(start + p.columns.nameLength, p.length);
  auto word = [&](int from) {
    std::string w;
    for (int i = from; i < fieldEnd && p.line[i] != ' ' && w.size() < 8; ++i) w += p.line[i];
    return w;
  };
  std::string name = word(start) + "." + word(9);
  name.resize(std::min(name.size(), size_t(std::max(p.columns.nameLength, 0))));
  std::memcpy(e.name, name.c_str(), name.size() + 1);
  if (p.columns.sizeStart < 0 || p.columns.sizeLength <= 0) {
    const unsigned long long records = numberInColumns(p.line, p.length, 32, 41);
    const unsigned long long bytes = numberInColumns(p.line, p.length, 26, 30) * records;
    const unsigned long long blocks = numberInColumns(p.line, p.length, 45, 52) * 4096ULL;
    storeSize(e, std::min(bytes, blocks));
    copyField(e.sizeText, sizeof e.sizeText, p.line, p.length, 44, 8);
    e.flags |= FTPDIR_SIZE_VALID | FTPDIR_SIZE_ESTIMATED;
  }
  return kEntry;
}

short ibmMvs(LineParse& p) {
  FTPDIRENTRY& e = p.entry;
  e.flags &= BYTE(~FTPDIR_SIZE_VALID);
  if (p.session.partitionedDataSet) return wordAt(p.line, p.length, 0, " Name ") ? kNotEntry : kEntry;
  if (wordAt(p.line, p.length, 0, "Volume Unit")) return kNotEntry;
  if (wordAt(p.line, p.length, 0, "Migrated")) {
    e.flags |= FTPDIR_MIGRATED;
    messageInFields(p, 0, p.columns.attrLength);
  } else if (wordAt(p.line, p.length, 0, "Error ")) {
    clearDetails(e);
  } else if (wordAt(p.line, p.length, 50, "PO")) {
    e.flags |= FTPDIR_DIRECTORY;
  }
  return kEntry;
}

short as400(LineParse& p) {
  FTPDIRENTRY& e = p.entry;
  if (p.length == 0) return kNotEntry;
  if (onlySpaces(e.dateText)) {
    e.dateText[0] = '\0';
    e.flags &= BYTE(~FTPDIR_DATE_VALID);
  }
  if (std::strchr(e.name, '.')) {
    e.flags |= FTPDIR_MEMBER;
    e.flags &= BYTE(~FTPDIR_SIZE_VALID);
  }
  if (p.session.library && wordAt(e.attributes, int(std::strlen(e.attributes)), 0, "*LIB")) e.flags |= FTPDIR_DIRECTORY;
  return kEntry;
}

short tops20(LineParse& p) {
  FTPDIRENTRY& e = p.entry;
  if (std::strlen(e.name) > 12 && endsWith(e.name, ".DIRECTORY.1")) {
    dropLast(e.name, 12);
    e.flags |= FTPDIR_DIRECTORY;
  }
  if (p.columns.sizeStart >= 0 && p.columns.sizeLength > 0) e.size = numberInColumns(p.line, p.length, 1, 8);
  return kEntry;
}

short mts(LineParse& p) {
  FTPDIRENTRY& e = p.entry;
  if (!unixDateFound(p)) return kUnknownFormat;
  if (onlySpaces(e.sizeText)) {
    e.sizeText[0] = '\0';
    e.flags &= BYTE(~FTPDIR_SIZE_VALID);
    e.flags2 |= FTPDIR2_NO_SIZE;
  }
  return kEntry;
}

// Sizes come from the record size, the record count and the sectors.
short hp3000(LineParse& p) {
  FTPDIRENTRY& e = p.entry;
  for (char c : {'=', '-', '/'})
    if (findChar(p.line, p.length, c) >= 0) return kNotEntry;
  if (p.columns.sizeStart >= 0 && p.columns.sizeLength > 0) return kEntry;
  unsigned long long recordSize = numberInColumns(p.line, p.length, 17, 21);
  if (charAt(p.line, p.length, 21) == 'W') recordSize *= 2;
  const unsigned long long product = recordSize * numberInColumns(p.line, p.length, 29, 38);
  if (charAt(p.line, p.length, 24) == 'F') {
    storeSize(e, product);
  } else {
    storeSize(e, std::min(product, numberInColumns(p.line, p.length, 55, 62) * 256ULL));
    e.flags |= FTPDIR_SIZE_ESTIMATED;
  }
  copyField(e.sizeText, sizeof e.sizeText, p.line, p.length, 28, 10);
  e.flags |= FTPDIR_SIZE_VALID;
  return kEntry;
}

Rule ruleOf(ListingRule rule) {
  switch (rule) {
    case ListingRule::None: return none;
    case ListingRule::Unix: return unixServer;
    case ListingRule::VictoriaCollege: return victoriaCollege;
    case ListingRule::NetWareA: return netwareA;
    case ListingRule::NetWareB: return netwareB;
    case ListingRule::MultiNetVms:
    case ListingRule::UltrixVms:
    case ListingRule::Vms:
    case ListingRule::VmsTypeA: return vms;
    case ListingRule::Ka9q: return ka9q;
    case ListingRule::Os2: return os2;
    case ListingRule::MacTelnetA: return macA;
    case ListingRule::MacTelnetB: return macB;
    case ListingRule::IbmVm: return ibmVm;
    case ListingRule::IbmMvs: return ibmMvs;
    case ListingRule::As400: return as400;
    case ListingRule::Tops20: return tops20;
    case ListingRule::Mts: return mts;
    case ListingRule::Hp3000: return hp3000;
  }
  return none;
}

}  // namespace

short applyTypeRule(LineParse& p) { return ruleOf(p.row.rule)(p); }

}  // namespace ftpcore::listing
