// The option pages: which settings keywords each page edits, the choice
// lists with their stored values, and the rules that enable a control from
// the state of the others.
#pragma once

#include <ftpcore.h>

#include <span>

namespace ftpwin::dialogs {

enum OptionPage : WORD {
  kPageServerFormat = 2,
  kPageDisplay = 8,
  kPageTranslation = 16,
  kPagePreferences = 32,
  kPageConnection = 64,
};

// One entry of a choice list: its text (a string of FTPWIN) and the value
// stored for it.
struct ChoiceEntry {
  UINT text;
  WORD value;
};
struct ChoiceList {
  int keyword;  // FTPE_*
  std::span<const ChoiceEntry> entries;
  int unknownShowsAs;  // the entry a value no entry has shows
};

struct PageKeywords {
  OptionPage page;
  UINT dialogTemplate;
  std::span<const int> strings, switches, numbers, choices;
};

const PageKeywords* pageKeywords(OptionPage page);
const ChoiceList* choiceList(int keyword);
int choiceIndexOf(const ChoiceList& list, WORD value);

int stringControl(int index);
int switchControl(int index);
int numberControl(int index);
int choiceControl(int index);

// The character translation page's controls as they stand.
struct TranslationState {
  bool translateFiles = false, translateMessages = false;
  int serverSet = 0;  // position in the server character set list
  bool iso7ToRoman8 = false, roman8ToIso7 = false, nrcToMcs = false, mcsToNrc = false, kanjiDetect = false;
};
struct TranslationEnables {
  bool iso7ToRoman8, roman8ToIso7, nrcToMcs, mcsToNrc, kanjiDetect, fullToHalf, halfToFull, characterSets, nationalSet;
};
TranslationEnables translationEnables(const TranslationState& state);
// The switch a checked one clears: ISO-7/Roman-8 against NRC/MCS in each
// direction; 0 for the others.
int excludedSwitch(int checkedSwitch);

}  // namespace ftpwin::dialogs
