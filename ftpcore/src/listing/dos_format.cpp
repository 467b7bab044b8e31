// DOS-like listings mark directories with "<DIR>" in a column of their
// own, found on the first directory line when it is not configured.
#include <cstring>

#include "listing/line_fields.h"
#include "listing/line_parse.h"
#include "settings/record_access.h"

namespace ftpcore::listing {

short parseDosFormat(LineParse& p) {
  if (std::strcmp(p.entry.name, ".") == 0 || std::strcmp(p.entry.name, "..") == 0) return kNotEntry;
  const WORD column = settings::wordValue(p.settings, settings::Group::Number, FTPNUM_SERVER_DIRECTORY_COLUMN);
  if (column == 0) {
    const int found = findWord(p.line, p.length, "<DIR>");
    if (found >= 0) {
      settings::setWordValue(p.settings, settings::Group::Number, FTPNUM_SERVER_DIRECTORY_COLUMN, WORD(found + 1));
      p.entry.flags |= FTPDIR_DIRECTORY;
    }
  } else if (wordAt(p.line, p.length, column - 1, "<DIR>")) {
    p.entry.flags |= FTPDIR_DIRECTORY;
  }
  return kEntry;
}

}  // namespace ftpcore::listing
