// The keyword tables: for every setting its name, where it is stored,
// whether SET may change it, whether SHOW lists it, its default, its range
// and, for enumerations, its value words.
#pragma once

#include <span>
#include <string_view>

#include <ftpcore.h>

namespace ftpcore::settings {

// Groups as FTPGETCONFIGVALUE numbers them.
enum class Group { Status = 1, Text = 2, Boolean = 3, Number = 4, Enumeration = 5 };

// Group bits of FTPREADCONFIGGLOBAL and FTPWRITECONFIGGLOBAL.
inline constexpr WORD kGroupBitText = 0x01;
inline constexpr WORD kGroupBitStatus = 0x02;
inline constexpr WORD kGroupBitBoolean = 0x04;
inline constexpr WORD kGroupBitNumber = 0x08;
inline constexpr WORD kGroupBitEnumeration = 0x10;
inline constexpr WORD kAllGroups = 0x1F;

// Keyword flags.
inline constexpr BYTE kFlagConnectionFile = 0x01;
inline constexpr BYTE kFlagGlobal = 0x02;  // with kFlagConnectionFile: a server-format setting
inline constexpr BYTE kFlagSettable = 0x04;
inline constexpr BYTE kFlagShown = 0x08;
inline constexpr BYTE kFlagSetName = 0x10;
inline constexpr BYTE kFlagWindowGeometry = 0x20;

struct ValueWord {
  const char* word;
  WORD value;
};

struct Keyword {
  const char* name;
  BYTE flags;
  bool autoDetect;  // refused by SET while AUTO-DETECT-SERVER is on
  WORD defaultValue;
  std::span<const ValueWord> words;  // enumerations only
  UINT errorString;                  // enumerations: the warning for a bad word
};

// Index i of a group is entry i; entries that hold no setting have a null name.
std::span<const Keyword> keywords(Group group);
const Keyword* keyword(Group group, int index);
WORD groupBit(Group group);

inline constexpr Group kGroupsInOrder[] = {Group::Status, Group::Text, Group::Boolean, Group::Number,
                                           Group::Enumeration};

// Finds a keyword by name, without regard to letter case.
struct KeywordRef {
  Group group;
  int index;
  const Keyword* entry;
};
bool findKeyword(std::string_view name, KeywordRef* found);

WORD rangeMin(int numberIndex);
WORD rangeMax(int numberIndex);

}  // namespace ftpcore::settings
