#include "settings/record_access.h"

#include <algorithm>
#include <cstring>

namespace ftpcore::settings {

std::string textValue(const FTPSETTINGS& settings, int index) {
  if (index < 0 || index > 8) return {};
  const char* text = settings.texts[index];
  return std::string(text, strnlen(text, kTextCapacity - 1));
}

void setText(FTPSETTINGS& settings, int index, std::string_view text, size_t maxLength) {
  if (index < 0 || index > 8) return;
  size_t length = std::min({text.size(), maxLength, kTextCapacity - 1});
  std::memset(settings.texts[index], 0, kTextCapacity);
  std::memcpy(settings.texts[index], text.data(), length);
}

DWORD statusValue(const FTPSETTINGS& settings, int index) {
  if (index < 1 || index > 6) return 0;
  DWORD value;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&settings) + offsetof(FTPSETTINGS, status) + 4 * size_t(index), 4);
  return value;
}

void setStatus(FTPSETTINGS& settings, int index, DWORD value) {
  if (index < 1 || index > 6) return;
  std::memcpy(reinterpret_cast<BYTE*>(&settings) + offsetof(FTPSETTINGS, status) + 4 * size_t(index), &value, 4);
}

namespace {

BYTE* wordSlot(FTPSETTINGS& settings, Group group, int index) {
  auto* base = reinterpret_cast<BYTE*>(&settings);
  switch (group) {
    case Group::Number:
      return index >= 1 && index <= 25 ? base + offsetof(FTPSETTINGS, numbers) + 2 * size_t(index) : nullptr;
    case Group::Enumeration:
      return index >= 1 && index <= 13 ? base + offsetof(FTPSETTINGS, enums) + 2 * size_t(index) : nullptr;
    default: return nullptr;
  }
}

}  // namespace

WORD wordValue(const FTPSETTINGS& settings, Group group, int index) {
  if (group == Group::Boolean) return index >= FTPB_ACTIVE_MODE && index <= 43 ? settings.booleans[index] : 0;
  const BYTE* slot = wordSlot(const_cast<FTPSETTINGS&>(settings), group, index);
  WORD value = 0;
  if (slot) std::memcpy(&value, slot, 2);
  return value;
}

void setWordValue(FTPSETTINGS& settings, Group group, int index, WORD value) {
  if (group == Group::Boolean) {
    if (index >= FTPB_ACTIVE_MODE && index <= 43) settings.booleans[index] = BYTE(value);
    return;
  }
  if (BYTE* slot = wordSlot(settings, group, index)) std::memcpy(slot, &value, 2);
}

bool isOn(const FTPSETTINGS& settings, int booleanIndex) {
  return wordValue(settings, Group::Boolean, booleanIndex) != 0;
}

void applyDefaults(FTPSETTINGS& settings) {
  for (int i = 0; i <= 8; ++i) setText(settings, i, "", 0);
  for (int i = 1; i <= 6; ++i) setStatus(settings, i, 0);
  for (Group group : {Group::Boolean, Group::Number, Group::Enumeration}) {
    auto table = keywords(group);
    for (size_t i = 0; i < table.size(); ++i)
      if (table[i].name) setWordValue(settings, group, int(i), table[i].defaultValue);
  }
}

}  // namespace ftpcore::settings
