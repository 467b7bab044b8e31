#include "settings/option_effects.h"

#include <platform/shared/text_case.h>

#include <cstring>

#include "settings/settings_record.h"

namespace ftpwin::settings {

namespace {

constexpr WORD kSortByName = 0, kSortByType = 3;
constexpr int kServerDatesKind = 2;

WORD numberOf(const FTPSETTINGS& s, int index) {
  WORD value;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&s) + offsetof(FTPSETTINGS, numbers) + index * sizeof value,
              sizeof value);
  return value;
}

void setNumber(FTPSETTINGS& s, int index, WORD value) {
  std::memcpy(reinterpret_cast<BYTE*>(&s) + offsetof(FTPSETTINGS, numbers) + index * sizeof value, &value,
              sizeof value);
}

// What Server Directory Format keeps: its switches, styles, pm text and
// every number.
bool keptValuesChanged(const FTPSETTINGS& a, const FTPSETTINGS& b) {
  for (int keyword : {FTPB_FILENAMES_ONLY, FTPB_AUTO_DETECT_SERVER, FTPB_SERVER_DATE_AM_PM})
    if (switchOf(a, keyword) != switchOf(b, keyword)) return true;
  for (int keyword : {FTPE_SERVER_DIRECTORY_STYLE, FTPE_SERVER_DATE_STYLE})
    if (choiceOf(a, keyword) != choiceOf(b, keyword)) return true;
  if (textOf(a, FTPS_SERVER_DATE_PM) != textOf(b, FTPS_SERVER_DATE_PM)) return true;
  return std::memcmp(a.numbers, b.numbers, sizeof a.numbers) != 0;
}

}  // namespace

ConnectionEffects afterConnectionSettings(const FTPSETTINGS& before, FTPSETTINGS& after, bool loggedIn) {
  ConnectionEffects e;
  if (platform::equalsIgnoreCase(textOf(before, FTPS_SERVERNAME), textOf(after, FTPS_SERVERNAME))) return e;
  e.serverNameChanged = true;
  after.booleans[FTPB_DURARERI_ROZARAR_OV] = 0;
  if (!loggedIn) {
    setNumber(after, FTPNUM_SERVER_NAME_COLUMN, 0);
    setNumber(after, FTPNUM_SERVER_NAME_LENGTH, 0);
  }
  return e;
}

DisplayEffects afterDisplayOptions(const FTPSETTINGS& before, const FTPSETTINGS& after, bool loggedIn,
                                   bool serverListShown, bool dayFirstDates) {
  DisplayEffects e;
  if (loggedIn && !switchOf(after, FTPB_SERVER_DATE_LIKE_CLIENT) && dayFirstDates) e.serverDateKind = kServerDatesKind;
  bool updateSwitchedOn = !switchOf(before, FTPB_AUTO_SERVER_UPDATE) && switchOf(after, FTPB_AUTO_SERVER_UPDATE);
  bool dateLookChanged = switchOf(before, FTPB_SERVER_DATE_LIKE_CLIENT) !=
                         switchOf(after, FTPB_SERVER_DATE_LIKE_CLIENT);
  e.listAgain = (updateSwitchedOn && !serverListShown) ||
                (dateLookChanged && serverListShown && !switchOf(after, FTPB_FILENAMES_ONLY));
  e.scrollSpeedChanged = numberOf(before, FTPNUM_SCROLL_SPEED) != numberOf(after, FTPNUM_SCROLL_SPEED);
  return e;
}

ServerFormatEffects afterServerFormat(const FTPSETTINGS& before, FTPSETTINGS& after) {
  ServerFormatEffects e;
  // Names alone have no dates or sizes to order by.
  if (switchOf(after, FTPB_FILENAMES_ONLY) && choiceOf(after, FTPE_SERVER_SORT_ORDER) != kSortByType)
    setChoice(after, FTPE_SERVER_SORT_ORDER, kSortByName);
  bool changed = keptValuesChanged(before, after);
  e.listAgain = changed && switchOf(after, FTPB_AUTO_SERVER_UPDATE);
  e.markNotShown = !e.listAgain;
  return e;
}

}  // namespace ftpwin::settings
