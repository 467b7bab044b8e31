// One line on its way through the listing parser: its columns, what the
// date scanners found, and the entry being filled. The per-format steps
// and the per-type rules share it.
#pragma once

#include <filekit.h>

#include "listing/listing_session.h"
#include "servertypes/server_table.h"

namespace ftpcore::listing {

struct Columns {
  int nameStart, nameLength, sizeStart, sizeLength, dateStart, dateLength, attrStart, attrLength;
};

struct LineParse {
  ListingSession& session;
  FTPSETTINGS& settings;
  FTPDIRENTRY& entry;
  const char* line;
  int length;
  WORD serverType;
  const ServerRow& row;  // the server type's
  WORD dateStyle;
  WORD directoryStyle;
  bool continuation;
  Columns columns;
  // What the date step found.
  bool unixScanned = false;
  int unixStart = -1;
  int yearShift = 0;
  bool hadDefaultColumns = false;
  short monthResult = 0;
  FILEDATE date{};
  // Type 3: where the size run really begins.
  int sizeRunStart = -1;
};

// A step that changed the columns asks for the line to be read again.
inline constexpr short kReadAgain = 0x7FFF;

Columns columnsFromSettings(const FTPSETTINGS& settings);
// Moves a column setting that is in use (a column of 0 stays absent).
void addToColumn(FTPSETTINGS& settings, int index, int difference);

// Name from the name column, trailing spaces dropped.
void takeName(LineParse& p);

// The steps of one listing format each; kEntry when the line goes on to
// the server type's rule.
short parseUnixFormat(LineParse& p);
short parseVmsName(LineParse& p);
void parseVmsDetails(LineParse& p);
short parseDosFormat(LineParse& p);

// The rule of the line's server type.
short applyTypeRule(LineParse& p);

}  // namespace ftpcore::listing
