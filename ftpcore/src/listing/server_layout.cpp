#include "listing/server_layout.h"

#include "listing/date_scanners.h"
#include "settings/record_access.h"

namespace ftpcore::listing {

namespace {

using settings::Group;

void storeSettings(FTPSETTINGS& s, const ListingLayout& layout, const ServerBehaviour& behaviour, const char* pmText) {
  settings::setWordValue(s, Group::Enumeration, FTPE_SERVER_DIRECTORY_STYLE, behaviour.directoryStyle);
  settings::setWordValue(s, Group::Number, FTPNUM_SERVER_DIRECTORY_COLUMN, behaviour.directoryColumn);
  settings::setWordValue(s, Group::Enumeration, FTPE_SERVER_DATE_STYLE, WORD(behaviour.dateStyle & ~kDateTwelveHour));
  settings::setWordValue(s, Group::Boolean, FTPB_SERVER_DATE_AM_PM, (behaviour.dateStyle & kDateTwelveHour) ? 1 : 0);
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

bool usesOldVersionRow(const ListingSession& session) {
  return serverRow(session.serverType).secondRowWhen == SecondRow::OldVersion && session.serverVersion != 0 &&
         session.serverVersion <= kOldVersionLimit;
}

int layoutRow(const ListingSession& session) {
  const WORD type = session.serverType;
  if (type >= kServerTypeCount) return 0;
  switch (serverRow(type).secondRowWhen) {
    case SecondRow::OldVersion: return usesOldVersionRow(session) ? type + 1 : type;
    case SecondRow::PartitionedDataSet: return session.partitionedDataSet ? type + 1 : type;
    case SecondRow::None: break;
  }
  return type;
}

void applyServerLayout(ListingSession& session, FTPSETTINGS* s, bool sessionOnly, const char* pmText) {
  const int row = layoutRow(session);
  const ServerRow& r = serverRow(WORD(row));
  const ListingLayout& layout = r.layout;
  const ServerBehaviour& behaviour = r.behaviour;
  session.listingStyle = layout.family ? layout.family : WORD(row);
  session.serverTraits = WORD(behaviour.traits | (session.serverTraits & kTraitsLearned));
  session.detectedColumns = behaviour.columns;
  session.wildcards[0] = r.wildcards.many;
  session.wildcards[1] = r.wildcards.one;
  if (s && !sessionOnly && session.serverType != kTypeSettingUp) storeSettings(*s, layout, behaviour, pmText);
}

}  // namespace ftpcore::listing
