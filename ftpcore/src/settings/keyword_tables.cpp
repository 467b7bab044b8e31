#include "settings/keyword_tables.h"

#include <platform/shared/text_case.h>
#include <ftpcore_strings.h>


namespace ftpcore::settings {
namespace {

constexpr Keyword kStatus[] = {
    {nullptr, 0, false, 0, {}, 0},
    {"TRANSFER-ELAPSED-TIME", 0x58, false, 0, {}, 0},
    {"TRANSFER-SPEED", 0x58, false, 0, {}, 0},
    {"TIME-SINCE-LOGIN", 0x58, false, 0, {}, 0},
    {"TIME-LOGGED-IN", 0x58, false, 0, {}, 0},
    {nullptr, 0x40, false, 0, {}, 0},
    {"ERROR-CODE", 0x58, false, 0, {}, 0},
};

constexpr Keyword kTexts[] = {
    {"SERVERNAME", 0x5D, false, 0, {}, 0},
    {"USERNAME", 0x5D, false, 0, {}, 0},
    {"PASSWORD", 0x5D, false, 0, {}, 0},
    {"ACCOUNT", 0x5D, false, 0, {}, 0},
    {"EMAIL-ADDRESS", 0x5E, false, 0, {}, 0},
    {"SERVER-DATE-PM", 0x5F, false, 0, {}, 0},
    {"PASSTHROUGH-SERVERNAME", 0x5E, false, 0, {}, 0},
    {"PASSTHROUGH-USERNAME", 0x5E, false, 0, {}, 0},
    {"PASSTHROUGH-PASSWORD", 0x5E, false, 0, {}, 0},
};

constexpr WORD YES = 1, NO = 0;
constexpr Keyword kBooleans[] = {
    {nullptr, 0, false, 0, {}, 0},
    {"PROMPT-USER", 0x5E, false, YES, {}, 0},
    {"AUTO-LOGIN", 0x5D, false, YES, {}, 0},
    {"AUTO-SERVER-UPDATE", 0x5D, false, YES, {}, 0},
    {"CREATE-VALID-DOS-FILENAMES", 0x5D, false, YES, {}, 0},
    {"SHOW-PASSWORD", 0x40, false, NO, {}, 0},
    {"CONFIRM-DELETE", 0x5D, false, YES, {}, 0},
    {"FILENAMES-ONLY", 0x5D, false, NO, {}, 0},
    {"QUIET-STATUS", 0x5D, false, NO, {}, 0},
    {"TABS-TO-SPACES", 0x5D, false, YES, {}, 0},
    {"SPACES-TO-TABS", 0x5D, false, NO, {}, 0},
    {"DELETE-TRAILING-SPACES", 0x5D, false, NO, {}, 0},
    {"CTRL-Z-EOF", 0x5D, false, NO, {}, 0},
    {"WRITE-CTRLZ", 0x5D, false, NO, {}, 0},
    {"TRANSLATE-FILES", 0x5D, false, NO, {}, 0},
    {"TRANSLATE-SERVER-MESSAGES", 0x5D, false, NO, {}, 0},
    {"DISPLAY-USER-COMMANDS", 0x5E, false, NO, {}, 0},
    {"DISPLAY-SERVER-TEXT", 0x5E, false, YES, {}, 0},
    {"DISPLAY-SERVER-ERROR", 0x5E, false, YES, {}, 0},
    {"SHOW-CLIENT-DATE", 0x5E, false, NO, {}, 0},
    {"SHOW-CLIENT-SIZE", 0x5E, false, YES, {}, 0},
    {"SHOW-CLIENT-ATTRIBUTES", 0x5E, false, NO, {}, 0},
    {"SHOW-SERVER-DATE", 0x5D, false, NO, {}, 0},
    {"SHOW-SERVER-SIZE", 0x5D, false, YES, {}, 0},
    {"SHOW-SERVER-ATTRIBUTES", 0x5D, false, NO, {}, 0},
    {"ISO7-TO-ROMAN8", 0x5D, false, NO, {}, 0},
    {"ROMAN8-TO-ISO7", 0x5D, false, NO, {}, 0},
    {"NRC-TO-MCS", 0x5D, false, NO, {}, 0},
    {"MCS-TO-NRC", 0x5D, false, NO, {}, 0},
    {"PROMPT-PASSWORD", 0x5D, false, YES, {}, 0},
    {"ANONYMOUS", 0x5D, false, NO, {}, 0},
    {"AUTO-DETECT-SERVER", 0x5D, false, YES, {}, 0},
    {"SHORT-UNIX-LISTING", 0x5D, false, NO, {}, 0},
    {"DURARERI-ROZARAR-OV", 0x4D, true, NO, {}, 0},
    {"WINDOW-MAXIMIZED", 0x79, false, NO, {}, 0},
    {"SERVER-DATE-LIKE-CLIENT", 0x5D, false, NO, {}, 0},
    {"PREVIEW-WINDOW-MAXIMIZED", 0x79, false, NO, {}, 0},
    {"SERVER-DATE-AM/PM", 0x5F, true, NO, {}, 0},
    {"KANJI-AUTO-DETECT", 0x5D, false, NO, {}, 0},
    {"FULL-TO-HALF-FROM-SERVER", 0x5D, false, NO, {}, 0},
    {"HALF-TO-FULL-TO-SERVER", 0x5D, false, NO, {}, 0},
    {"KANJI-PRESERVE-FILENAMES", 0x5D, false, NO, {}, 0},
    {"SAVE-PASSTHROUGH-PASSWORD", 0x5E, false, NO, {}, 0},
    {"USE-PASSTHROUGH-SERVER", 0x5D, false, NO, {}, 0},
};

constexpr Keyword kNumbers[] = {
    {nullptr, 0, false, 0, {}, 0},
    {"TIMEOUT-CONNECT", 0x5D, false, 120, {}, 0},
    {"TIMEOUT-SESSION", 0x5D, false, 120, {}, 0},
    {"SPACES-PER-TAB", 0x5D, false, 8, {}, 0},
    {"MAX-LINES-TO-TYPE", 0x5D, false, 20, {}, 0},
    {"WINDOW-LEFT", 0x79, false, 0, {}, 0},
    {"WINDOW-TOP", 0x79, false, 0, {}, 0},
    {"WINDOW-WIDTH", 0x79, false, 640, {}, 0},
    {"WINDOW-HEIGHT", 0x79, false, 470, {}, 0},
    {"WINDOW-SPLIT-POSITION", 0x7D, false, 76, {}, 0},
    {"PORT-NUMBER", 0x5D, false, 0, {}, 0},
    {"SCROLL-SPEED", 0x5E, false, 2, {}, 0},
    {"SERVER-NAME-COLUMN", 0x5F, true, 0, {}, 0},
    {"SERVER-NAME-LENGTH", 0x5F, true, 0, {}, 0},
    {"SERVER-DATE-COLUMN", 0x5F, true, 0, {}, 0},
    {"SERVER-DATE-LENGTH", 0x5F, true, 0, {}, 0},
    {"SERVER-SIZE-COLUMN", 0x5F, true, 0, {}, 0},
    {"SERVER-SIZE-LENGTH", 0x5F, true, 0, {}, 0},
    {"SERVER-ATTR-COLUMN", 0x5F, true, 0, {}, 0},
    {"SERVER-ATTR-LENGTH", 0x5F, true, 0, {}, 0},
    {"SERVER-TYPE", 0x41, true, 0, {}, 0},
    {"PREVIEW-WINDOW-TOP", 0x79, false, 0, {}, 0},
    {"PREVIEW-WINDOW-LEFT", 0x79, false, 0, {}, 0},
    {"PREVIEW-WINDOW-WIDTH", 0x79, false, 0, {}, 0},
    {"PREVIEW-WINDOW-HEIGHT", 0x79, false, 0, {}, 0},
    {"SERVER-DIRECTORY-COLUMN", 0x40, true, 0, {}, 0},
};

constexpr ValueWord kWindowSaved[] = {{"No", 0}, {"ThisConnectionOnly", 1}, {"AsDefault", 2}};
constexpr ValueWord kTransferMethod[] = {{"Ascii", 'A'}, {"Binary", 'I'}, {"Tenex", 'L'}};
constexpr ValueWord kTransferDisposition[] = {{"Cancel", 'C'}, {"Append", 'A'}, {"Overwrite", 'D'}};
constexpr ValueWord kWindowView[] = {{"Normal", 'D'}, {"Command", 'C'}, {"Split", 'S'}};
constexpr ValueWord kClientType[] = {{"DOS", 'P'}, {"WINDOWS", 'W'}};
constexpr ValueWord kServerType[] = {{"DOS", 'P'},       {"DEC-SUPPLEMENTAL", 'D'}, {"ISO-LATIN1", 'I'},
                                     {"ROMAN8", 'R'},    {"JIS-Kanji", 'j'},        {"EUC-Kanji", 'e'},
                                     {"DEC-Kanji", 'd'}};
constexpr ValueWord kNationalSets[] = {
    {"USASCII", 0},        {"DANISH", 1},          {"DUTCH", 2},          {"CANADIAN-ENGLISH", 3},
    {"FINNISH", 4},        {"FLEMISH", 5},         {"FRENCH", 6},         {"CANADIAN-FRENCH", 7},
    {"SWISS-FRENCH", 8},   {"GERMAN", 9},          {"SWISS-GERMAN", 10},  {"ITALIAN", 11},
    {"SPANISH-LATIN", 12}, {"NORWEGIAN", 13},      {"PORTUGUESE", 14},    {"SPANISH-EUROPEAN", 15},
    {"SWEDISH", 16},       {"BRITISH", 17}};
constexpr ValueWord kSaveOnClose[] = {{"No", 0}, {"Yes", 1}, {"ConfirmFirst", 2}};
constexpr ValueWord kSortOrder[] = {{"Name", 0}, {"Date", 1}, {"Size", 2}, {"Type", 3}};
constexpr ValueWord kDirectoryStyle[] = {{"", 0}, {"Unix", 1}, {"VMS", 2}, {"DOS", 3}};
constexpr ValueWord kDateStyle[] = {{"", 0},           {"yy/mm/dd-hh:mm", 33}, {"dd/mm/yy-hh:mm", 34},
                                    {"mm/dd/yy-hh:mm", 35}, {"yy/mm/dd", 161},  {"dd/mm/yy", 162},
                                    {"mm/dd/yy", 163}, {"Unix", 5},            {"VMS", 6}};
constexpr ValueWord kPassthroughStyle[] = {{"SITE-servername", 0}, {"username@servername", 1}};

constexpr Keyword kEnumerations[] = {
    {nullptr, 0, false, 0, {}, 0},
    {"WINDOW-SAVED", 0x5D, false, 2, kWindowSaved, kStrBadWindowSaved},
    {"TRANSFER-METHOD", 0x5D, false, 'A', kTransferMethod, kStrBadTransferMethod},
    {"TRANSFER-DISPOSITION", 0x5D, false, 'D', kTransferDisposition, kStrBadDisposition},
    {"WINDOW-VIEW", 0x7D, false, 'D', kWindowView, kStrBadWindowView},
    {"ASCII-CLIENT-TYPE", 0x5D, false, 'W', kClientType, kStrBadClientType},
    {"ASCII-SERVER-TYPE", 0x5D, false, 'I', kServerType, kStrBadServerType},
    {"NATIONAL-REPLACEMENT-SET", 0x5D, false, 0, kNationalSets, kStrBadCountry},
    {"SAVE-SETTINGS-ON-CLOSE", 0x5D, false, 2, kSaveOnClose, kStrBadSaveOption},
    {"CLIENT-SORT-ORDER", 0x5E, false, 0, kSortOrder, kStrBadSortOrder},
    {"SERVER-SORT-ORDER", 0x5D, false, 0, kSortOrder, kStrBadSortOrder},
    {"SERVER-DIRECTORY-STYLE", 0x5F, true, 0, kDirectoryStyle, kStrBadDirectoryStyle},
    {"SERVER-DATE-STYLE", 0x5F, true, 0, kDateStyle, kStrBadDateStyle},
    {"PASSTHROUGH-SERVER-STYLE", 0x5E, false, 0, kPassthroughStyle, kStrBadPassthroughStyle},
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

WORD rangeMin(int numberIndex) { return numberIndex == FTPNUM_SPACES_PER_TAB || numberIndex == FTPNUM_SCROLL_SPEED ? 1 : 0; }

WORD rangeMax(int numberIndex) {
  if (numberIndex == FTPNUM_SPACES_PER_TAB) return 20;
  if (numberIndex == FTPNUM_SCROLL_SPEED) return 99;
  if (numberIndex >= FTPNUM_SERVER_NAME_COLUMN && numberIndex <= FTPNUM_SERVER_ATTR_LENGTH) return 255;
  return 65535;
}

}  // namespace ftpcore::settings
