// The keyword tables: for every setting its name, where it is stored,
// whether SET may change it, whether SHOW lists it, its default, its range
// and, for enumerations, its value words.
#pragma once

#include <span>
#include <string_view>

#include <ftpcore.h>

namespace ftpcore::settings {

// Groups as FTPGETCONFIGVALUE numbers them.
enum class Group {
  Status = FTPGROUP_STATUS,
  Text = FTPGROUP_TEXT,
  Boolean = FTPGROUP_BOOLEAN,
  Number = FTPGROUP_NUMBER,
  Enumeration = FTPGROUP_ENUMERATION,
};

// Group bits of FTPREADCONFIGGLOBAL and FTPWRITECONFIGGLOBAL.
inline constexpr WORD kGroupBitText = FTPCONFIG_TEXTS;
inline constexpr WORD kGroupBitStatus = FTPCONFIG_STATUS;
inline constexpr WORD kGroupBitBoolean = FTPCONFIG_BOOLEANS;
inline constexpr WORD kGroupBitNumber = FTPCONFIG_NUMBERS;
inline constexpr WORD kGroupBitEnumeration = FTPCONFIG_ENUMERATIONS;
inline constexpr WORD kAllGroups = kGroupBitText | kGroupBitStatus | kGroupBitBoolean | kGroupBitNumber |
                                   kGroupBitEnumeration;

// Keyword flags, stored as the flags character before each name.
inline constexpr BYTE kFlagConnectionFile = 0x01;
inline constexpr BYTE kFlagGlobal = 0x02;  // with kFlagConnectionFile: a server-format setting
inline constexpr BYTE kFlagSettable = 0x04;
inline constexpr BYTE kFlagShown = 0x08;
inline constexpr BYTE kFlagSetName = 0x10;
inline constexpr BYTE kFlagWindowGeometry = 0x20;  // the global section with WINDOW-SAVED AsDefault
inline constexpr BYTE kFlagEntry = 0x40;           // on every entry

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
