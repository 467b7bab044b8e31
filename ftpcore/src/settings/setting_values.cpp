#include "settings/setting_values.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include <platform/kernel.h>
#include <platform/module.h>
#include <platform/shared/text_case.h>

#include <ftpcore_strings.h>

#include "settings/international.h"
#include "settings/record_access.h"

namespace ftpcore::settings {
namespace {

bool digitsOnly(std::string_view text, DWORD* value) {
  if (text.empty() || text.size() > 10) return false;
  uint64_t result = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    result = result * 10 + uint64_t(c - '0');
  }
  if (result > 0xFFFFFFFFu) return false;
  *value = DWORD(result);
  return true;
}

bool autoRefuses(const FTPSETTINGS& settings, const Keyword& entry, bool checkAuto) {
  return checkAuto && entry.autoDetect && isOn(settings, FTPB_AUTO_DETECT_SERVER);
}

std::string fraction(DWORD value, int digits, DWORD unit) {
  // `value` holds thousandths of `unit`; show `digits` of them (at most 3).
  digits = std::clamp(digits, 0, 3);
  if (digits == 0) return {};
  DWORD scaled = value % unit;
  for (int d = 3; d > digits; --d) scaled /= 10;
  char text[8];
  std::snprintf(text, sizeof text, "%0*u", digits, unsigned(scaled));
  return text;
}

std::string elapsedText(DWORD ms, const International& intl) {
  char text[64];
  DWORD seconds = ms / 1000;
  std::snprintf(text, sizeof text, "%u%s%02u%s%02u", unsigned(seconds / 3600), intl.timeSeparator.c_str(),
                unsigned(seconds / 60 % 60), intl.timeSeparator.c_str(), unsigned(seconds % 60));
  std::string parts = fraction(ms, intl.decimalDigits, 1000);
  return parts.empty() ? text : std::string(text) + intl.decimalSeparator + parts;
}

std::string speedText(DWORD bytesPerSecond, const International& intl) {
  char whole[16];
  std::snprintf(whole, sizeof whole, "%u", unsigned(bytesPerSecond / 1000));
  std::string text = whole;
  std::string parts = fraction(bytesPerSecond, intl.decimalDigits, 1000);
  if (!parts.empty()) text += intl.decimalSeparator + parts;
  char unit[32] = "Kb/sec";
  LoadString(PlatformModuleInstance(), kStrKbPerSecond, unit, sizeof unit);
  return text + " " + unit;
}

std::string timeOfDayText(DWORD msSinceMidnight, const International& intl) {
  DWORD minutes = msSinceMidnight / 60000;
  unsigned hour = unsigned(minutes / 60 % 24), minute = unsigned(minutes % 60);
  unsigned second = unsigned(msSinceMidnight / 1000 % 60);
  std::string suffix;
  if (!intl.twentyFourHour) {
    suffix = hour < 12 ? intl.morning : intl.evening;
    hour = hour % 12 == 0 ? 12 : hour % 12;
  }
  char text[48];
  std::snprintf(text, sizeof text, intl.hourLeadingZero ? "%02u%s%02u%s%02u" : "%u%s%02u%s%02u", hour,
                intl.timeSeparator.c_str(), minute, intl.timeSeparator.c_str(), second);
  return suffix.empty() ? text : std::string(text) + " " + suffix;
}

std::string statusText(const FTPSETTINGS& settings, int index) {
  DWORD value = statusValue(settings, index);
  International intl = readInternational();
  switch (index) {
    case FTPV_TRANSFER_ELAPSED_TIME: return elapsedText(value, intl);
    case FTPV_TRANSFER_SPEED: return speedText(value, intl);
    case FTPV_TIME_SINCE_LOGIN: return elapsedText(GetTickCount() - value, intl);
    case FTPV_TIME_LOGGED_IN: return timeOfDayText(value, intl);
    default: return std::to_string(int32_t(value));
  }
}

SetResult setNumber(FTPSETTINGS& settings, int index, std::string_view text) {
  DWORD value = 0;
  if (digitsOnly(text, &value) && value <= 0xFFFF && value >= rangeMin(index) && value <= rangeMax(index))
    setWordValue(settings, Group::Number, index, WORD(value));
  return SetResult::Stored;
}

}  // namespace

SetResult setSettingFromText(FTPSETTINGS& settings, std::string_view name, std::string_view value, bool checkAuto) {
  KeywordRef ref{};
  if (!findKeyword(name, &ref)) return SetResult::Refused;
  const Keyword& entry = *ref.entry;
  bool needsSettable = ref.group == Group::Status || ref.group == Group::Text || ref.group == Group::Boolean;
  if (needsSettable && !(entry.flags & kFlagSettable)) return SetResult::Refused;
  if (autoRefuses(settings, entry, checkAuto)) return SetResult::AutoDetected;
  switch (ref.group) {
    case Group::Status: {
      DWORD number = 0;
      if (digitsOnly(value, &number)) setStatus(settings, ref.index, number);
      return SetResult::Stored;
    }
    case Group::Text: setText(settings, ref.index, value, 64); return SetResult::Stored;
    case Group::Boolean:
      if (platform::equalsIgnoreCase(value, "YES")) setWordValue(settings, Group::Boolean, ref.index, 1);
      else if (platform::equalsIgnoreCase(value, "NO")) setWordValue(settings, Group::Boolean, ref.index, 0);
      else return SetResult::Refused;
      return SetResult::Stored;
    case Group::Number: return setNumber(settings, ref.index, value);
    case Group::Enumeration:
      for (const ValueWord& word : entry.words) {
        if (platform::equalsIgnoreCase(value, word.word)) {
          setWordValue(settings, Group::Enumeration, ref.index, word.value);
          return SetResult::Stored;
        }
      }
      return SetResult::Refused;
  }
  return SetResult::Refused;
}

const char* valueWord(Group group, int index, WORD value) {
  const Keyword* entry = keyword(group, index);
  if (!entry) return nullptr;
  for (const ValueWord& word : entry->words)
    if (word.value == value) return word.word;
  return nullptr;
}

std::string valueText(const FTPSETTINGS& settings, Group group, int index) {
  switch (group) {
    case Group::Status: return statusText(settings, index);
    case Group::Text: {
      std::string text = textValue(settings, index);
      bool secret = index == FTPS_PASSWORD || index == FTPS_PASSTHROUGH_PASSWORD;
      return secret && !isOn(settings, FTPB_SHOW_PASSWORD) ? std::string(text.size(), '*') : text;
    }
    case Group::Boolean: return isOn(settings, index) ? "YES" : "NO";
    case Group::Number: return std::to_string(wordValue(settings, group, index));
    case Group::Enumeration: {
      const char* word = valueWord(group, index, wordValue(settings, group, index));
      return word ? word : "";
    }
  }
  return {};
}

std::string settingLine(std::string_view prefix, const char* keyword, const std::string& value) {
  std::string line(prefix.substr(0, 9));
  line.resize(10, ' ');
  line += keyword;
  if (line.size() < 42) line.resize(42, ' ');
  return line + value;
}

}  // namespace ftpcore::settings
