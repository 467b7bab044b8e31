#include "dialogs/option_dialog.h"

#include <platform/module.h>
#include <platform/user.h>
#include <uikit.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "../settings_resources.h"
#include "dialogs/dialog_help.h"
#include "settings/settings_record.h"

namespace ftpwin::dialogs {

namespace {

constexpr int kTextLimit = 64;
constexpr int kTextSize = 256;
constexpr WORD kNoUpperLimit = 65535;
// The connection page's passthrough fields, usable with "SITE servername" only.
constexpr WORD kSiteStyle = 0;
constexpr WORD kAllGroups = FTPCONFIG_TEXTS | FTPCONFIG_STATUS | FTPCONFIG_BOOLEANS | FTPCONFIG_NUMBERS |
                            FTPCONFIG_ENUMERATIONS;
constexpr short kAllKeywords = -1;

struct FormState {
  OptionRequest* request;
  std::set<int> typedOutOfRange;  // number fields a person left beyond their range
  std::map<int, long> lastValue;  // each number field's text as last seen
};

std::map<HWND, FormState>& forms() {
  static std::map<HWND, FormState> open;
  return open;
}

WORD numberOf(const FTPSETTINGS& s, int index) {
  WORD value;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&s) + offsetof(FTPSETTINGS, numbers) + index * sizeof value,
              sizeof value);
  return value;
}

void setNumber(FTPSETTINGS& s, int index, WORD value) {
  std::memcpy(reinterpret_cast<BYTE*>(&s) + offsetof(FTPSETTINGS, numbers) + index * sizeof value, &value,
              sizeof value);
}

int digitsOf(WORD value) { return int(std::to_string(value).size()); }

// The typed number, leading blanks ignored; -1 for none, and large values
// kept large so that they clamp to the maximum.
long typedNumber(HWND dialog, int control) {
  char text[kTextSize] = "";
  GetDlgItemText(dialog, control, text, sizeof text);
  const char* p = text;
  while (*p == ' ') ++p;
  if (*p < '0' || *p > '9') return -1;
  long value = 0;
  for (; *p >= '0' && *p <= '9' && value <= kNoUpperLimit * 10L; ++p) value = value * 10 + (*p - '0');
  return value;
}

bool inRange(int index, long value) { return value >= FTPRANGEMIN(WORD(index)) && value <= FTPRANGEMAX(WORD(index)); }

// A switch shown the other way round ("Save Password" is not PROMPT-PASSWORD).
bool shownInverted(int index) { return index == FTPB_PROMPT_PASSWORD; }

void enable(HWND dialog, int control, bool on) {
  if (HWND item = GetDlgItem(dialog, control)) EnableWindow(item, on);
}

int listPosition(HWND dialog, int keyword) {
  return int(SendDlgItemMessage(dialog, choiceControl(keyword), CB_GETCURSEL, 0, 0));
}

bool checked(HWND dialog, int index) { return IsDlgButtonChecked(dialog, switchControl(index)) != 0; }

void applyTranslationRules(HWND dialog) {
  TranslationState t;
  t.translateFiles = checked(dialog, FTPB_TRANSLATE_FILES);
  t.translateMessages = checked(dialog, FTPB_TRANSLATE_SERVER_MESSAGES);
  t.serverSet = listPosition(dialog, FTPE_ASCII_SERVER_TYPE);
  t.iso7ToRoman8 = checked(dialog, FTPB_ISO7_TO_ROMAN8);
  t.roman8ToIso7 = checked(dialog, FTPB_ROMAN8_TO_ISO7);
  t.nrcToMcs = checked(dialog, FTPB_NRC_TO_MCS);
  t.mcsToNrc = checked(dialog, FTPB_MCS_TO_NRC);
  t.kanjiDetect = checked(dialog, FTPB_KANJI_AUTO_DETECT);
  TranslationEnables e = translationEnables(t);
  enable(dialog, switchControl(FTPB_ISO7_TO_ROMAN8), e.iso7ToRoman8);
  enable(dialog, switchControl(FTPB_ROMAN8_TO_ISO7), e.roman8ToIso7);
  enable(dialog, switchControl(FTPB_NRC_TO_MCS), e.nrcToMcs);
  enable(dialog, switchControl(FTPB_MCS_TO_NRC), e.mcsToNrc);
  enable(dialog, switchControl(FTPB_KANJI_AUTO_DETECT), e.kanjiDetect);
  enable(dialog, switchControl(FTPB_FULL_TO_HALF_FROM_SERVER), e.fullToHalf);
  enable(dialog, switchControl(FTPB_HALF_TO_FULL_TO_SERVER), e.halfToFull);
  for (int keyword : {FTPE_ASCII_CLIENT_TYPE, FTPE_ASCII_SERVER_TYPE}) {
    enable(dialog, choiceControl(keyword), e.characterSets);
    enable(dialog, choiceControl(keyword) + IDC_CHOICE_LABEL_OFFSET, e.characterSets);
  }
  enable(dialog, choiceControl(FTPE_NATIONAL_REPLACEMENT_SET), e.nationalSet);
  enable(dialog, choiceControl(FTPE_NATIONAL_REPLACEMENT_SET) + IDC_CHOICE_LABEL_OFFSET, e.nationalSet);
}

void applyConnectionRules(HWND dialog) {
  bool site = listPosition(dialog, FTPE_PASSTHROUGH_SERVER_STYLE) == kSiteStyle;
  enable(dialog, stringControl(FTPS_PASSTHROUGH_USERNAME), site);
  enable(dialog, stringControl(FTPS_PASSTHROUGH_PASSWORD), site);
  enable(dialog, switchControl(FTPB_SAVE_PASSTHROUGH_PASSWORD), site);
}

void applyRules(HWND dialog, const OptionRequest& r) {
  const FTPSETTINGS& s = *r.settings;
  switch (r.page) {
    case kPageConnection: applyConnectionRules(dialog); break;
    case kPageDisplay:
      enable(dialog, switchControl(FTPB_SERVER_DATE_LIKE_CLIENT),
             settings::switchOf(s, FTPB_AUTO_DETECT_SERVER) || settings::choiceOf(s, FTPE_SERVER_DATE_STYLE) != 0);
      break;
    case kPagePreferences:
      enable(dialog, switchControl(FTPB_KANJI_PRESERVE_FILENAMES),
             r.systemFontInLists &&
                 !(r.loggedIn && settings::switchOf(s, FTPB_AUTO_DETECT_SERVER) && !r.preserveNames));
      break;
    case kPageTranslation: applyTranslationRules(dialog); break;
    default: break;
  }
}

void fillChoice(HWND dialog, int keyword, WORD value) {
  const ChoiceList* list = choiceList(keyword);
  if (!list) return;
  HWND combo = GetDlgItem(dialog, choiceControl(keyword));
  for (const ChoiceEntry& entry : list->entries) {
    char text[kTextSize] = "";
    LoadString(PlatformModuleInstance(), entry.text, text, sizeof text);
    SendMessage(combo, CB_ADDSTRING, 0, LPARAM(text));
  }
  SendMessage(combo, CB_SETCURSEL, WPARAM(choiceIndexOf(*list, value)), 0);
}

void showPage(HWND dialog, const PageKeywords& page, const OptionRequest& r) {
  const FTPSETTINGS& s = *r.settings;
  HFONT systemFont = r.systemFontInDialogs ? HFONT(GetStockObject(SYSTEM_FONT)) : HFONT(0);
  for (int index : page.strings) {
    SetDlgItemText(dialog, stringControl(index), settings::textOf(s, index).c_str());
    SendDlgItemMessage(dialog, stringControl(index), EM_LIMITTEXT, kTextLimit, 0);
    if (systemFont) SendDlgItemMessage(dialog, stringControl(index), WM_SETFONT, WPARAM(systemFont), 0);
  }
  for (int index : page.switches)
    CheckDlgButton(dialog, switchControl(index), settings::switchOf(s, index) != shownInverted(index));
  for (int index : page.numbers) {
    HWND field = GetDlgItem(dialog, numberControl(index));
    SendMessage(field, NUMFIELD_SETSIGNED, 0, 0);
    SendMessage(field, NUMFIELD_SETRANGE, 0, MAKELONG(FTPRANGEMIN(WORD(index)), FTPRANGEMAX(WORD(index))));
    SendMessage(field, EM_LIMITTEXT, digitsOf(FTPRANGEMAX(WORD(index))), 0);
    SetDlgItemInt(dialog, numberControl(index), numberOf(s, index), FALSE);
  }
  for (int index : page.choices) fillChoice(dialog, index, settings::choiceOf(s, index));
}

// Every number beyond its range is put at the nearer end; false when one was.
bool numbersInRange(HWND dialog, const PageKeywords& page, FormState& form) {
  int first = 0;
  for (int index : page.numbers) {
    int control = numberControl(index);
    long value = typedNumber(dialog, control);
    bool typedBeyond = form.typedOutOfRange.count(control) != 0;
    if (inRange(index, value) && !typedBeyond) continue;
    long held = std::clamp<long>(value, FTPRANGEMIN(WORD(index)), FTPRANGEMAX(WORD(index)));
    SetDlgItemInt(dialog, control, UINT(held), FALSE);
    form.typedOutOfRange.erase(control);
    if (!first) first = control;
  }
  if (!first) return true;
  MessageBeep(0);
  SendMessage(dialog, WM_NEXTDLGCTL, WPARAM(GetDlgItem(dialog, first)), TRUE);
  return false;
}

void storePage(HWND dialog, const PageKeywords& page, FTPSETTINGS& s) {
  for (int index : page.strings) {
    char text[kTextLimit + 1] = "";
    GetDlgItemText(dialog, stringControl(index), text, sizeof text);
    std::snprintf(s.texts[index], sizeof s.texts[index], "%s", text);
  }
  for (int index : page.switches) s.booleans[index] = BYTE(checked(dialog, index) != shownInverted(index));
  for (int index : page.numbers) setNumber(s, index, WORD(typedNumber(dialog, numberControl(index))));
  for (int index : page.choices) {
    const ChoiceList* list = choiceList(index);
    int at = listPosition(dialog, index);
    if (list && at >= 0 && at < int(list->entries.size()))
      settings::setChoice(s, index, list->entries[size_t(at)].value);
  }
}

void numberChanged(HWND dialog, FormState& form, int control) {
  int index = control - IDC_NUMBER_FIRST;
  long value = typedNumber(dialog, control);
  long before = form.lastValue.count(control) ? form.lastValue[control] : value;
  form.lastValue[control] = value;
  // The field puts a value typed beyond its range at the nearer end when it
  // is left; that change keeps the mark, so OK still beeps and stays.
  long held = std::clamp<long>(before, FTPRANGEMIN(WORD(index)), FTPRANGEMAX(WORD(index)));
  if (!inRange(index, value)) form.typedOutOfRange.insert(control);
  else if (!(form.typedOutOfRange.count(control) && value == held)) form.typedOutOfRange.erase(control);
}

BOOL command(HWND dialog, WORD id, WORD code) {
  // A command still queued when OK or Cancel ended the page finds no form.
  auto found = forms().find(dialog);
  if (found == forms().end()) return FALSE;
  FormState& form = found->second;
  const PageKeywords* page = pageKeywords(form.request->page);
  if (id == IDOK) {
    if (!numbersInRange(dialog, *page, form)) return TRUE;
    storePage(dialog, *page, *form.request->settings);
    forms().erase(dialog);
    EndDialog(dialog, 1);
    return TRUE;
  }
  if (id == IDCANCEL) {
    forms().erase(dialog);
    EndDialog(dialog, 0);
    return TRUE;
  }
  if (id == FTPHELP_COMMAND) {
    showDialogHelp(dialog);
    return TRUE;
  }
  if (id > IDC_NUMBER_FIRST && id < IDC_CHOICE_FIRST && code == EN_CHANGE) {
    numberChanged(dialog, form, id);
    return TRUE;
  }
  if (id > IDC_SWITCH_FIRST && id < IDC_NUMBER_FIRST && checked(dialog, id - IDC_SWITCH_FIRST))
    if (int other = excludedSwitch(id - IDC_SWITCH_FIRST)) CheckDlgButton(dialog, switchControl(other), 0);
  applyRules(dialog, *form.request);
  return FALSE;
}

BOOL CALLBACK optionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* request = reinterpret_cast<OptionRequest*>(lParam);
      forms()[dialog] = {request, {}, {}};
      showPage(dialog, *pageKeywords(request->page), *request);
      applyRules(dialog, *request);
      QCENTERDIALOG(dialog, GetParent(dialog));
      return TRUE;
    }
    case WM_COMMAND: return command(dialog, LOWORD(wParam), HIWORD(lParam));
    default: return FALSE;
  }
}

}  // namespace

int runOptionDialog(HWND owner, OptionRequest& request) {
  const PageKeywords* page = pageKeywords(request.page);
  if (!page || !request.settings) return 0;
  int result = HELPDIALOGBOXPARAM(PlatformModuleInstance(), MAKEINTRESOURCE(page->dialogTemplate), owner,
                                  optionDialogProc, reinterpret_cast<LPARAM>(&request));
  if (result != 1) return 0;
  if (request.handle) FTPWRITECONFIGGLOBAL(request.handle, request.settings, kAllGroups, kAllKeywords);
  return 1;
}

}  // namespace ftpwin::dialogs
