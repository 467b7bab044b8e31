#include "dialogs/option_pages.h"

#include <iterator>

#include "../settings_resources.h"

namespace ftpwin::dialogs {

namespace {

// Server character sets by list position.
enum ServerSet { kDecSupplemental, kIsoLatin1, kHpRoman8, kDosSet, kJisKanji, kEucKanji, kDecKanji };

constexpr ChoiceEntry kWindowSaved[] = {{IDS_WINDOW_SAVED_FIRST, 1}, {IDS_WINDOW_SAVED_FIRST + 1, 2}};
constexpr ChoiceEntry kSaveOnClose[] = {
    {IDS_SAVE_ON_CLOSE_FIRST, 0}, {IDS_SAVE_ON_CLOSE_FIRST + 1, 1}, {IDS_SAVE_ON_CLOSE_FIRST + 2, 2}};
constexpr ChoiceEntry kClientSets[] = {{IDS_CLIENT_SET_FIRST, 'P'}, {IDS_CLIENT_SET_FIRST + 1, 'W'}};
constexpr ChoiceEntry kServerSets[] = {{IDS_SERVER_SET_FIRST, 'D'},     {IDS_SERVER_SET_FIRST + 1, 'I'},
                                       {IDS_SERVER_SET_FIRST + 2, 'R'}, {IDS_CLIENT_SET_FIRST, 'P'},
                                       {IDS_SERVER_SET_FIRST + 3, 'j'}, {IDS_SERVER_SET_FIRST + 4, 'e'},
                                       {IDS_SERVER_SET_FIRST + 5, 'd'}};
constexpr ChoiceEntry kNationalSets[] = {{600, 0},  {601, 1},  {602, 2},  {603, 3},  {604, 4},  {605, 5},
                                         {606, 6},  {607, 7},  {608, 8},  {609, 9},  {610, 10}, {611, 11},
                                         {612, 12}, {613, 13}, {614, 14}, {615, 15}, {616, 16}, {617, 17}};
constexpr ChoiceEntry kPassthroughStyles[] = {{IDS_PASSTHROUGH_STYLE_FIRST, 0}, {IDS_PASSTHROUGH_STYLE_FIRST + 1, 1}};

constexpr ChoiceList kChoiceLists[] = {
    {FTPE_WINDOW_SAVED, kWindowSaved, 0},
    {FTPE_SAVE_SETTINGS_ON_CLOSE, kSaveOnClose, 0},
    {FTPE_ASCII_CLIENT_TYPE, kClientSets, 0},
    {FTPE_ASCII_SERVER_TYPE, kServerSets, kIsoLatin1},
    {FTPE_NATIONAL_REPLACEMENT_SET, kNationalSets, 0},
    {FTPE_PASSTHROUGH_SERVER_STYLE, kPassthroughStyles, 0},
};

constexpr int kConnectionStrings[] = {FTPS_ACCOUNT, FTPS_EMAIL_ADDRESS, FTPS_PASSTHROUGH_SERVERNAME,
                                      FTPS_PASSTHROUGH_USERNAME, FTPS_PASSTHROUGH_PASSWORD};
constexpr int kConnectionSwitches[] = {FTPB_AUTO_LOGIN, FTPB_PROMPT_PASSWORD, FTPB_SAVE_PASSTHROUGH_PASSWORD};
constexpr int kConnectionNumbers[] = {FTPNUM_TIMEOUT_CONNECT, FTPNUM_TIMEOUT_SESSION, FTPNUM_PORT_NUMBER};
constexpr int kConnectionChoices[] = {FTPE_SAVE_SETTINGS_ON_CLOSE, FTPE_PASSTHROUGH_SERVER_STYLE};
constexpr int kDisplaySwitches[] = {FTPB_AUTO_SERVER_UPDATE, FTPB_DISPLAY_USER_COMMANDS, FTPB_DISPLAY_SERVER_TEXT,
                                    FTPB_DISPLAY_SERVER_ERROR, FTPB_SERVER_DATE_LIKE_CLIENT};
constexpr int kDisplayNumbers[] = {FTPNUM_MAX_LINES_TO_TYPE, FTPNUM_SCROLL_SPEED};
constexpr int kDisplayChoices[] = {FTPE_WINDOW_SAVED};
constexpr int kPreferenceSwitches[] = {FTPB_CREATE_VALID_DOS_FILENAMES, FTPB_CONFIRM_DELETE, FTPB_QUIET_STATUS,
                                       FTPB_KANJI_PRESERVE_FILENAMES};
constexpr int kTranslationSwitches[] = {FTPB_TABS_TO_SPACES,
                                        FTPB_SPACES_TO_TABS,
                                        FTPB_DELETE_TRAILING_SPACES,
                                        FTPB_CTRL_Z_EOF,
                                        FTPB_WRITE_CTRLZ,
                                        FTPB_TRANSLATE_FILES,
                                        FTPB_TRANSLATE_SERVER_MESSAGES,
                                        FTPB_ISO7_TO_ROMAN8,
                                        FTPB_ROMAN8_TO_ISO7,
                                        FTPB_NRC_TO_MCS,
                                        FTPB_MCS_TO_NRC,
                                        FTPB_KANJI_AUTO_DETECT,
                                        FTPB_FULL_TO_HALF_FROM_SERVER,
                                        FTPB_HALF_TO_FULL_TO_SERVER};
constexpr int kTranslationNumbers[] = {FTPNUM_SPACES_PER_TAB};
constexpr int kTranslationChoices[] = {FTPE_ASCII_CLIENT_TYPE, FTPE_ASCII_SERVER_TYPE, FTPE_NATIONAL_REPLACEMENT_SET};

const PageKeywords kPages[] = {
    {kPageConnection, IDD_CONNECTION_OPTIONS, kConnectionStrings, kConnectionSwitches, kConnectionNumbers,
     kConnectionChoices},
    {kPageDisplay, IDD_DISPLAY_OPTIONS, {}, kDisplaySwitches, kDisplayNumbers, kDisplayChoices},
    {kPagePreferences, IDD_PREFERENCES, {}, kPreferenceSwitches, {}, {}},
    {kPageTranslation, IDD_TRANSLATION_OPTIONS, {}, kTranslationSwitches, kTranslationNumbers, kTranslationChoices},
};

bool latinSet(int s) { return s == kDecSupplemental || s == kIsoLatin1; }
bool kanjiSet(int s) { return s == kJisKanji || s == kEucKanji || s == kDecKanji; }
// The first three sets have national replacement forms.
constexpr int kSetsWithNationalForms = 3;

}  // namespace

const PageKeywords* pageKeywords(OptionPage page) {
  for (const PageKeywords& p : kPages)
    if (p.page == page) return &p;
  return nullptr;
}

const ChoiceList* choiceList(int keyword) {
  for (const ChoiceList& c : kChoiceLists)
    if (c.keyword == keyword) return &c;
  return nullptr;
}

int choiceIndexOf(const ChoiceList& list, WORD value) {
  for (size_t i = 0; i < list.entries.size(); ++i)
    if (list.entries[i].value == value) return int(i);
  return list.unknownShowsAs;
}

int stringControl(int index) { return IDC_STRING_FIRST + index; }
int switchControl(int index) { return IDC_SWITCH_FIRST + index; }
int numberControl(int index) { return IDC_NUMBER_FIRST + index; }
int choiceControl(int index) { return IDC_CHOICE_FIRST + index; }

TranslationEnables translationEnables(const TranslationState& t) {
  const bool on = t.translateFiles || t.translateMessages;
  const int s = t.serverSet;
  TranslationEnables e{};
  e.roman8ToIso7 = t.translateFiles && s == kHpRoman8;
  e.mcsToNrc = t.translateFiles && latinSet(s);
  e.iso7ToRoman8 = on && s == kHpRoman8;
  e.nrcToMcs = on && latinSet(s);
  e.kanjiDetect = on && kanjiSet(s);
  e.fullToHalf = on && kanjiSet(s) && !(s == kEucKanji && !t.kanjiDetect);
  e.halfToFull = t.translateFiles && (s == kJisKanji || s == kDecKanji);
  e.characterSets = on;
  e.nationalSet = on && s < kSetsWithNationalForms && (t.iso7ToRoman8 || t.roman8ToIso7 || t.nrcToMcs || t.mcsToNrc);
  return e;
}

int excludedSwitch(int checkedSwitch) {
  switch (checkedSwitch) {
    case FTPB_ISO7_TO_ROMAN8: return FTPB_NRC_TO_MCS;
    case FTPB_NRC_TO_MCS: return FTPB_ISO7_TO_ROMAN8;
    case FTPB_ROMAN8_TO_ISO7: return FTPB_MCS_TO_NRC;
    case FTPB_MCS_TO_NRC: return FTPB_ROMAN8_TO_ISO7;
    default: return 0;
  }
}

}  // namespace ftpwin::dialogs
