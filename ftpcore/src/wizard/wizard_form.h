// The server profile wizard's form: which control shows which field of a
// profile, the choice lists and the bits behind the check boxes, and the
// checks a typed text must pass before it can be stored in qftp.ini.
#pragma once

#include <ftpcore.h>

#include <optional>
#include <string>
#include <string_view>

#include "login/server_profiles.h"

namespace ftpcore::wizard {

inline constexpr UINT kWizardTemplate = FTPWIZARD_TEMPLATE;

enum WizardControl : int {
  kProfileList = 6208,
  kNewButton = 6263,
  kHelpButton = 50,
  kHostStyle = 6260,
  kDirectoryStyle = 6247,
  kDirectoryColumn = 6248,
  kDateStyle = 6250,
  kWildcards = 6251,
  kGreetingAnywhere = 6244,
  kSystAnywhere = 6249,
  kIgnoreVersion = 6243,
};

// The six texts in the order the record stores them.
inline constexpr int kTextControls[login::kProfileStrings] = {6261, 6246, 6241, 6245, 6242, 1000};

// The number fields of the name, size, date and attribute columns, each as
// the layout word it stands for (1..8: name column, name length, size ...).
struct ColumnField {
  int control;
  int layoutWord;
};
inline constexpr ColumnField kColumnFields[] = {{6252, 1}, {6253, 2}, {6256, 3}, {6257, 4},
                                                {6254, 5}, {6255, 6}, {6258, 7}, {6259, 8}};
inline constexpr WORD kLargestColumn = 255;

enum class BitWord { Traits, Columns, DateStyle };
struct BitBox {
  int control;
  BitWord word;
  WORD bit;
};
inline constexpr BitBox kBitBoxes[] = {
    {6209, BitWord::Traits, 0x0001},    {6210, BitWord::Traits, 0x0002},    {6211, BitWord::Traits, 0x0004},
    {6212, BitWord::Traits, 0x0008},    {6213, BitWord::Traits, 0x0010},    {6215, BitWord::Traits, 0x0040},
    {6216, BitWord::Traits, 0x0080},    {6217, BitWord::Traits, 0x0100},    {6220, BitWord::Traits, 0x0800},
    {6221, BitWord::Traits, 0x1000},    {1011, BitWord::Traits, 0x2000},    {1012, BitWord::Traits, 0x4000},
    {6222, BitWord::Columns, 0x01},     {6223, BitWord::Columns, 0x02},     {6224, BitWord::Columns, 0x04},
    {6225, BitWord::Columns, 0x08},     {6226, BitWord::Columns, 0x10},     {6227, BitWord::Columns, 0x20},
    {6228, BitWord::DateStyle, 0x0080}, {6229, BitWord::DateStyle, 0x0100}, {6234, BitWord::DateStyle, 0x0200},
    {6231, BitWord::DateStyle, 0x0800}, {6232, BitWord::DateStyle, 0x1000}, {6233, BitWord::DateStyle, 0x2000},
    {6230, BitWord::DateStyle, 0x4000},
};
// The date style's code; the bits above it are the check boxes'.
inline constexpr WORD kDateCodeMask = 0x003F;

// A choice list: its first string and the stored value of each entry.
struct ChoiceList {
  int control;
  UINT firstString;
  const WORD* values;
  int count;
};
inline constexpr WORD kHostStyleValues[] = {0, 1, 7, 16};
inline constexpr WORD kDirectoryStyleValues[] = {0, 1, 2, 4, 3};
inline constexpr WORD kDateStyleValues[] = {0, 5, 6, 33, 34, 35, 57};
ChoiceList hostStyleList();
ChoiceList directoryStyleList();
ChoiceList dateStyleList();
// The entry that shows a stored value; 0 ("none") for a value no entry has.
int choiceIndex(const ChoiceList& list, WORD value);
// The stored value of an entry; 0 for no selection.
WORD choiceValue(const ChoiceList& list, int index);

// The texts as the form holds them: leading blanks dropped (and the key's
// trailing ones, which the profile file would drop on its own).
std::string storedText(std::string_view typed, int which);

// A character qftp.ini cannot keep in a key or a value: '=', ';', '[', the
// '~' that stands for a string's end, and line ends or other control
// characters. Returns its place, or nothing when the text is clean.
std::optional<size_t> refusedCharacter(std::string_view text);

// The six texts cut so that together with their ends they stay below the
// stored form's 120 characters; the last ones give way first.
void cutToStringArea(std::string (&texts)[login::kProfileStrings]);

}  // namespace ftpcore::wizard
