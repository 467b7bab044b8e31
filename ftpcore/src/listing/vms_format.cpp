// VMS listings: "MAIL.DIR;1   3  31-DEC-1993 12:01 [GROUP,OWNER] (RWE,RWE,,)".
// A long name may stand alone with its details on the next line.
#include <algorithm>
#include <cstring>

#include "listing/line_fields.h"
#include "listing/line_parse.h"

namespace ftpcore::listing {

namespace {

constexpr int kProtectionLength = 21;
constexpr DWORD kBlockBytes = 512;

// End of the name: the first tab (Ultrix) or space, or before ".DIR" of a
// directory's version.
int nameEnd(LineParse& p, int semicolon) {
  int end = findChar(p.line, p.length, p.row.rule == ListingRule::UltrixVms ? '\t' : ' ');
  if (end < 0) end = p.length;
  if (semicolon >= 4 && wordAt(p.line, p.length, semicolon - 4, ".dir")) {
    end = std::min(end, semicolon - 4);
    p.entry.flags |= FTPDIR_DIRECTORY;
  }
  return end;
}

void protectionText(LineParse& p) {
  char* out = p.entry.attributes;
  std::memset(out, ' ', kProtectionLength);
  out[kProtectionLength] = '\0';
  const int open = findChar(p.line, p.length, '(');
  if (open >= 0) {
    const int close = findChar(p.line, p.length, ')', open);
    const int count = std::min((close >= 0 ? close + 1 : p.length) - open, kProtectionLength);
    std::memcpy(out, p.line + open, size_t(count));
  }
  p.entry.flags |= FTPDIR_ATTRIBUTES_VALID;
}

}  // namespace

short parseVmsName(LineParse& p) {
  const int semicolon = findChar(p.line, p.length, ';');
  if (semicolon < 0) return kNotEntry;
  const int end = nameEnd(p, semicolon);
  copyField(p.entry.name, sizeof p.entry.name, p.line, p.length, 0, std::min(end, p.columns.nameLength));
  if (char* bracket = std::strchr(p.entry.name, ']')) std::memmove(p.entry.name, bracket + 1, std::strlen(bracket));
  const bool oneWord = findChar(p.line, p.length, ' ') < 0 && findChar(p.line, p.length, '\t') < 0;
  if (p.directoryStyle == kDirectoryStyleVms && oneWord) return kContinues;
  return kEntry;
}

void parseVmsDetails(LineParse& p) {
  if (p.columns.sizeStart >= 0 && p.columns.sizeLength > 0 && (p.session.serverTraits & kTraitVmsBlocks)) {
    storeSize(p.entry, uint64_t(p.entry.size) * kBlockBytes);
    p.entry.flags |= FTPDIR_SIZE_ESTIMATED;
  }
  if (p.columns.attrStart < 0 || p.columns.attrLength <= 0) protectionText(p);
}

}  // namespace ftpcore::listing
