#include "listing/server_layout.h"

#include "listing/server_tables.h"
#include "settings/record_access.h"

namespace ftpcore::listing {

namespace {

using settings::Group;

void storeSettings(FTPSETTINGS& s, const ListingLayout& layout, const ServerBehaviour& behaviour,
                   const char* pmText) {
  settings::setWordValue(s, Group::Enumeration, FTPE_SERVER_DIRECTORY_STYLE, behaviour.directoryStyle);
  settings::setWordValue(s, Group::Number, FTPNUM_SERVER_DIRECTORY_COLUMN, behaviour.directoryColumn);
  settings::setWordValue(s, Group::Enumeration, FTPE_SERVER_DATE_STYLE, WORD(behaviour.dateStyle & ~0x0200));
  settings::setWordValue(s, Group::Boolean, FTPB_SERVER_DATE_AM_PM, (behaviour.dateStyle & 0x0200) ? 1 : 0);
  settings::setText(s, FTPS_SERVER_DATE_PM, pmText ? pmText : "", settings::kTextCapacity - 1);
  const struct {
    int index;
    WORD value;
  } columns[] = {
      {FTPNUM_SERVER_NAME_COLUMN, layout.nameColumn}, {FTPNUM_SERVER_NAME_LENGTH, layout.nameLength},
      {FTPNUM_SERVER_DATE_COLUMN, layout.dateColumn}, {FTPNUM_SERVER_DATE_LENGTH, layout.dateLength},
      {FTPNUM_SERVER_SIZE_COLUMN, layout.sizeColumn}, {FTPNUM_SERVER_SIZE_LENGTH, layout.sizeLength},
      {FTPNUM_SERVER_ATTR_COLUMN, layout.attrColumn}, {FTPNUM_SERVER_ATTR_LENGTH, layout.attrLength},
  };
  for (const auto& c : columns) settings::setWordValue(s, Group::Number, c.index, c.value);
}

}  // namespace

bool usesOldWollongongRow(const ListingSession& session) {
  return session.serverType == 10 && session.serverVersion != 0 && session.serverVersion <= 510;
}

int layoutRow(const ListingSession& session) {
  const WORD type = session.serverType;
  if (type == kTypeSettingUp || type >= kServerRows) return 0;
  if (type == 10 && usesOldWollongongRow(session)) return 11;
  if (type == 24 && session.partitionedDataSet) return 25;
  return type;
}

void applyServerLayout(ListingSession& session, FTPSETTINGS* s, bool sessionOnly, const char* pmText) {
  const int row = layoutRow(session);
  const ListingLayout& layout = listingLayout(row);
  const ServerBehaviour& behaviour = serverBehaviour(row);
  session.listingStyle = layout.family ? layout.family : WORD(row);
  session.serverTraits = WORD(behaviour.traits | (session.serverTraits & kTraitsLearned));
  session.detectedColumns = behaviour.columns;
  const Wildcards marks = wildcards(row);
  session.wildcards[0] = marks.many;
  session.wildcards[1] = marks.one;
  if (s && !sessionOnly && session.serverType != kTypeSettingUp) storeSettings(*s, layout, behaviour, pmText);
}

}  // namespace ftpcore::listing
