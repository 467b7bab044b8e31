#include "settings/keyword_tables.h"

#include <ftpcore_strings.h>
#include <platform/shared/text_case.h>

namespace ftpcore::settings {
namespace {

// The flag sets the rows use; every row carries kFlagEntry.
constexpr BYTE kUnlisted = kFlagEntry;
constexpr BYTE kStoredUnlisted = kFlagEntry | kFlagConnectionFile;
constexpr BYTE kStoredUnnamed = kFlagEntry | kFlagShown | kFlagSettable | kFlagConnectionFile;
constexpr BYTE kShownOnly = kFlagEntry | kFlagSetName | kFlagShown;  // status values: never stored
constexpr BYTE kConnection = kShownOnly | kFlagSettable | kFlagConnectionFile;
constexpr BYTE kGlobal = kShownOnly | kFlagSettable | kFlagGlobal;
constexpr BYTE kServerFormat = kShownOnly | kFlagSettable | kFlagGlobal | kFlagConnectionFile;
constexpr BYTE kGeometry = kShownOnly | kFlagWindowGeometry | kFlagConnectionFile;
constexpr BYTE kSettableGeometry = kGeometry | kFlagSettable;
static_assert(kConnection == 0x5D && kGlobal == 0x5E && kServerFormat == 0x5F && kSettableGeometry == 0x7D &&
                  kStoredUnnamed == 0x4D && kGeometry == 0x79,
              "the flags characters stored with the keywords");

constexpr Keyword kStatus[] = {
    {nullptr, 0, false, 0, {}, 0},
    {"TRANSFER-ELAPSED-TIME", kShownOnly, false, 0, {}, 0},
    {"TRANSFER-SPEED", kShownOnly, false, 0, {}, 0},
    {"TIME-SINCE-LOGIN", kShownOnly, false, 0, {}, 0},
    {"TIME-LOGGED-IN", kShownOnly, false, 0, {}, 0},
    {nullptr, kUnlisted, false, 0, {}, 0},
    {"ERROR-CODE", kShownOnly, false, 0, {}, 0},
};

constexpr Keyword kTexts[] = {
    {"SERVERNAME", kConnection, false, 0, {}, 0},         {"USERNAME", kConnection, false, 0, {}, 0},
    {"PASSWORD", kConnection, false, 0, {}, 0},           {"ACCOUNT", kConnection, false, 0, {}, 0},
    {"EMAIL-ADDRESS", kGlobal, false, 0, {}, 0},          {"SERVER-DATE-PM", kServerFormat, false, 0, {}, 0},
    {"PASSTHROUGH-SERVERNAME", kGlobal, false, 0, {}, 0}, {"PASSTHROUGH-USERNAME", kGlobal, false, 0, {}, 0},
    {"PASSTHROUGH-PASSWORD", kGlobal, false, 0, {}, 0},
};

constexpr WORD YES = 1, NO = 0;
constexpr Keyword kBooleans[] = {
    {"ACTIVE-MODE", kConnection, false, NO, {}, 0},  // the slot the record had free; 0 keeps passive the default
    {"PROMPT-USER", kGlobal, false, YES, {}, 0},
    {"AUTO-LOGIN", kConnection, false, YES, {}, 0},
    {"AUTO-SERVER-UPDATE", kConnection, false, YES, {}, 0},
    {"CREATE-VALID-DOS-FILENAMES", kConnection, false, YES, {}, 0},
    {"SHOW-PASSWORD", kUnlisted, false, NO, {}, 0},
    {"CONFIRM-DELETE", kConnection, false, YES, {}, 0},
    {"FILENAMES-ONLY", kConnection, false, NO, {}, 0},
    {"QUIET-STATUS", kConnection, false, NO, {}, 0},
    {"TABS-TO-SPACES", kConnection, false, YES, {}, 0},
    {"SPACES-TO-TABS", kConnection, false, NO, {}, 0},
    {"DELETE-TRAILING-SPACES", kConnection, false, NO, {}, 0},
    {"CTRL-Z-EOF", kConnection, false, NO, {}, 0},
    {"WRITE-CTRLZ", kConnection, false, NO, {}, 0},
    {"TRANSLATE-FILES", kConnection, false, NO, {}, 0},
    {"TRANSLATE-SERVER-MESSAGES", kConnection, false, NO, {}, 0},
    {"DISPLAY-USER-COMMANDS", kGlobal, false, NO, {}, 0},
    {"DISPLAY-SERVER-TEXT", kGlobal, false, YES, {}, 0},
    {"DISPLAY-SERVER-ERROR", kGlobal, false, YES, {}, 0},
    {"SHOW-CLIENT-DATE", kGlobal, false, NO, {}, 0},
    {"SHOW-CLIENT-SIZE", kGlobal, false, YES, {}, 0},
    {"SHOW-CLIENT-ATTRIBUTES", kGlobal, false, NO, {}, 0},
    {"SHOW-SERVER-DATE", kConnection, false, NO, {}, 0},
    {"SHOW-SERVER-SIZE", kConnection, false, YES, {}, 0},
    {"SHOW-SERVER-ATTRIBUTES", kConnection, false, NO, {}, 0},
    {"ISO7-TO-ROMAN8", kConnection, false, NO, {}, 0},
    {"ROMAN8-TO-ISO7", kConnection, false, NO, {}, 0},
    {"NRC-TO-MCS", kConnection, false, NO, {}, 0},
    {"MCS-TO-NRC", kConnection, false, NO, {}, 0},
    {"PROMPT-PASSWORD", kConnection, false, YES, {}, 0},
    {"ANONYMOUS", kConnection, false, NO, {}, 0},
    {"AUTO-DETECT-SERVER", kConnection, false, YES, {}, 0},
    {"SHORT-UNIX-LISTING", kConnection, false, NO, {}, 0},
    {"DURARERI-ROZARAR-OV", kStoredUnnamed, true, NO, {}, 0},
    {"WINDOW-MAXIMIZED", kGeometry, false, NO, {}, 0},
    {"SERVER-DATE-LIKE-CLIENT", kConnection, false, NO, {}, 0},
    {"PREVIEW-WINDOW-MAXIMIZED", kGeometry, false, NO, {}, 0},
    {"SERVER-DATE-AM/PM", kServerFormat, true, NO, {}, 0},
    {"KANJI-AUTO-DETECT", kConnection, false, NO, {}, 0},
    {"FULL-TO-HALF-FROM-SERVER", kConnection, false, NO, {}, 0},
    {"HALF-TO-FULL-TO-SERVER", kConnection, false, NO, {}, 0},
    {"KANJI-PRESERVE-FILENAMES", kConnection, false, NO, {}, 0},
    {"SAVE-PASSTHROUGH-PASSWORD", kGlobal, false, NO, {}, 0},
    {"USE-PASSTHROUGH-SERVER", kConnection, false, NO, {}, 0},
};

constexpr Keyword kNumbers[] = {
    {nullptr, 0, false, 0, {}, 0},
    {"TIMEOUT-CONNECT", kConnection, false, 120, {}, 0},
    {"TIMEOUT-SESSION", kConnection, false, 120, {}, 0},
    {"SPACES-PER-TAB", kConnection, false, 8, {}, 0},
    {"MAX-LINES-TO-TYPE", kConnection, false, 20, {}, 0},
    {"WINDOW-LEFT", kGeometry, false, 0, {}, 0},
    {"WINDOW-TOP", kGeometry, false, 0, {}, 0},
    {"WINDOW-WIDTH", kGeometry, false, 640, {}, 0},
    {"WINDOW-HEIGHT", kGeometry, false, 470, {}, 0},
    {"WINDOW-SPLIT-POSITION", kSettableGeometry, false, 76, {}, 0},
    {"PORT-NUMBER", kConnection, false, 0, {}, 0},
    {"SCROLL-SPEED", kGlobal, false, 2, {}, 0},
    {"SERVER-NAME-COLUMN", kServerFormat, true, 0, {}, 0},
    {"SERVER-NAME-LENGTH", kServerFormat, true, 0, {}, 0},
    {"SERVER-DATE-COLUMN", kServerFormat, true, 0, {}, 0},
    {"SERVER-DATE-LENGTH", kServerFormat, true, 0, {}, 0},
    {"SERVER-SIZE-COLUMN", kServerFormat, true, 0, {}, 0},
    {"SERVER-SIZE-LENGTH", kServerFormat, true, 0, {}, 0},
    {"SERVER-ATTR-COLUMN", kServerFormat, true, 0, {}, 0},
    {"SERVER-ATTR-LENGTH", kServerFormat, true, 0, {}, 0},
    {"SERVER-TYPE", kStoredUnlisted, true, 0, {}, 0},
    {"PREVIEW-WINDOW-TOP", kGeometry, false, 0, {}, 0},
    {"PREVIEW-WINDOW-LEFT", kGeometry, false, 0, {}, 0},
    {"PREVIEW-WINDOW-WIDTH", kGeometry, false, 0, {}, 0},
    {"PREVIEW-WINDOW-HEIGHT", kGeometry, false, 0, {}, 0},
    {"SERVER-DIRECTORY-COLUMN", kUnlisted, true, 0, {}, 0},
};

constexpr ValueWord kWindowSaved[] = {{"No", 0}, {"ThisConnectionOnly", 1}, {"AsDefault", 2}};
constexpr ValueWord kTransferMethod[] = {{"Ascii", 'A'}, {"Binary", 'I'}, {"Tenex", 'L'}};
constexpr ValueWord kTransferDisposition[] = {{"Cancel", 'C'}, {"Append", 'A'}, {"Overwrite", 'D'}, {"Resume", 'R'}};
constexpr ValueWord kWindowView[] = {{"Normal", 'D'}, {"Command", 'C'}, {"Split", 'S'}};
constexpr ValueWord kClientType[] = {{"DOS", 'P'}, {"WINDOWS", 'W'}};
constexpr ValueWord kServerType[] = {{"DOS", 'P'},      {"DEC-SUPPLEMENTAL", 'D'}, {"ISO-LATIN1", 'I'},
                                     {"ROMAN8", 'R'},   {"JIS-Kanji", 'j'},        {"EUC-Kanji", 'e'},
                                     {"DEC-Kanji", 'd'}};
constexpr ValueWord kNationalSets[] = {
    {"USASCII", 0},           {"DANISH", 1},   {"DUTCH", 2},           {"CANADIAN-ENGLISH", 3}, {"FINNISH", 4},
    {"FLEMISH", 5},           {"FRENCH", 6},   {"CANADIAN-FRENCH", 7}, {"SWISS-FRENCH", 8},     {"GERMAN", 9},
    {"SWISS-GERMAN", 10},     {"ITALIAN", 11}, {"SPANISH-LATIN", 12},  {"NORWEGIAN", 13},       {"PORTUGUESE", 14},
    {"SPANISH-EUROPEAN", 15}, {"SWEDISH", 16}, {"BRITISH", 17}};
constexpr ValueWord kSaveOnClose[] = {{"No", 0}, {"Yes", 1}, {"ConfirmFirst", 2}};
constexpr ValueWord kSortOrder[] = {{"Name", 0}, {"Date", 1}, {"Size", 2}, {"Type", 3}};
constexpr ValueWord kDirectoryStyle[] = {{"", 0}, {"Unix", 1}, {"VMS", 2}, {"DOS", 3}};
constexpr ValueWord kDateStyle[] = {
    {"", 0},           {"yy/mm/dd-hh:mm", 33}, {"dd/mm/yy-hh:mm", 34}, {"mm/dd/yy-hh:mm", 35},
    {"yy/mm/dd", 161}, {"dd/mm/yy", 162},      {"mm/dd/yy", 163},      {"Unix", 5},
    {"VMS", 6}};
constexpr ValueWord kPassthroughStyle[] = {{"SITE-servername", 0}, {"username@servername", 1}};

constexpr Keyword kEnumerations[] = {
    {nullptr, 0, false, 0, {}, 0},
    {"WINDOW-SAVED", kConnection, false, 2, kWindowSaved, kStrBadWindowSaved},
    {"TRANSFER-METHOD", kConnection, false, 'A', kTransferMethod, kStrBadTransferMethod},
    {"TRANSFER-DISPOSITION", kConnection, false, 'D', kTransferDisposition, kStrBadDisposition},
    {"WINDOW-VIEW", kSettableGeometry, false, 'D', kWindowView, kStrBadWindowView},
    {"ASCII-CLIENT-TYPE", kConnection, false, 'W', kClientType, kStrBadClientType},
    {"ASCII-SERVER-TYPE", kConnection, false, 'I', kServerType, kStrBadServerType},
    {"NATIONAL-REPLACEMENT-SET", kConnection, false, 0, kNationalSets, kStrBadCountry},
    {"SAVE-SETTINGS-ON-CLOSE", kConnection, false, 2, kSaveOnClose, kStrBadSaveOption},
    {"CLIENT-SORT-ORDER", kGlobal, false, 0, kSortOrder, kStrBadSortOrder},
    {"SERVER-SORT-ORDER", kConnection, false, 0, kSortOrder, kStrBadSortOrder},
    {"SERVER-DIRECTORY-STYLE", kServerFormat, true, 0, kDirectoryStyle, kStrBadDirectoryStyle},
    {"SERVER-DATE-STYLE", kServerFormat, true, 0, kDateStyle, kStrBadDateStyle},
    {"PASSTHROUGH-SERVER-STYLE", kGlobal, false, 0, kPassthroughStyle, kStrBadPassthroughStyle},
};

static_assert(std::size(kStatus) == 7 && std::size(kTexts) == 9 && std::size(kBooleans) == 44 &&
              std::size(kNumbers) == 26 && std::size(kEnumerations) == 14);

}  // namespace

std::span<const Keyword> keywords(Group group) {
  switch (group) {
    case Group::Status: return kStatus;
    case Group::Text: return kTexts;
    case Group::Boolean: return kBooleans;
    case Group::Number: return kNumbers;
    case Group::Enumeration: return kEnumerations;
  }
  return {};
}

const Keyword* keyword(Group group, int index) {
  auto table = keywords(group);
  if (index < 0 || size_t(index) >= table.size() || !table[size_t(index)].name) return nullptr;
  return &table[size_t(index)];
}

WORD groupBit(Group group) {
  switch (group) {
    case Group::Text: return kGroupBitText;
    case Group::Status: return kGroupBitStatus;
    case Group::Boolean: return kGroupBitBoolean;
    case Group::Number: return kGroupBitNumber;
    case Group::Enumeration: return kGroupBitEnumeration;
  }
  return 0;
}

bool findKeyword(std::string_view name, KeywordRef* found) {
  for (Group group : kGroupsInOrder) {
    auto table = keywords(group);
    for (size_t i = 0; i < table.size(); ++i) {
      if (table[i].name && platform::equalsIgnoreCase(name, table[i].name)) {
        *found = {group, int(i), &table[i]};
        return true;
      }
    }
  }
  return false;
}

WORD rangeMin(int numberIndex) {
  return numberIndex == FTPNUM_SPACES_PER_TAB || numberIndex == FTPNUM_SCROLL_SPEED ? 1 : 0;
}

WORD rangeMax(int numberIndex) {
  if (numberIndex == FTPNUM_SPACES_PER_TAB) return 20;
  if (numberIndex == FTPNUM_SCROLL_SPEED) return 99;
  if (numberIndex >= FTPNUM_SERVER_NAME_COLUMN && numberIndex <= FTPNUM_SERVER_ATTR_LENGTH) return 255;
  return 65535;
}

}  // namespace ftpcore::settings
