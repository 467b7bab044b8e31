#include "wizard/wizard_form.h"

#include <iterator>

#include <ftpcore_strings.h>

namespace ftpcore::wizard {

namespace {

// What the stored form carries after its hexadecimal digits.
constexpr size_t kStringAreaLimit = 120;
constexpr unsigned char kFirstPrintable = 0x20, kDelete = 0x7F;

}  // namespace

ChoiceList hostStyleList() {
  return {kHostStyle, kStrWizardHostStyleFirst, kHostStyleValues, int(std::size(kHostStyleValues))};
}

ChoiceList directoryStyleList() {
  return {kDirectoryStyle, kStrWizardDirStyleFirst, kDirectoryStyleValues, int(std::size(kDirectoryStyleValues))};
}

ChoiceList dateStyleList() {
  return {kDateStyle, kStrWizardDateStyleFirst, kDateStyleValues, int(std::size(kDateStyleValues))};
}

int choiceIndex(const ChoiceList& list, WORD value) {
  for (int i = 0; i < list.count; ++i)
    if (list.values[i] == value) return i;
  return 0;
}

WORD choiceValue(const ChoiceList& list, int index) {
  return index >= 0 && index < list.count ? list.values[index] : 0;
}

std::string storedText(std::string_view typed, int which) {
  size_t first = typed.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  typed.remove_prefix(first);
  if (which == login::psKey) typed = typed.substr(0, typed.find_last_not_of(' ') + 1);
  return std::string(typed);
}

std::optional<size_t> refusedCharacter(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < kFirstPrintable || c == kDelete || c == '=' || c == ';' || c == '[' || c == '~') return i;
  }
  return std::nullopt;
}

void cutToStringArea(std::string (&texts)[login::kProfileStrings]) {
  // Every text keeps its end; the area stays below the limit.
  size_t room = kStringAreaLimit - 1 - login::kProfileStrings;
  for (std::string& text : texts) {
    if (text.size() > room) text.resize(room);
    room -= text.size();
  }
}

}  // namespace ftpcore::wizard
