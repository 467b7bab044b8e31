// FTPWIZARDPROC: lists the stored profiles, shows one for editing and
// writes it back under its key. Nothing reaches qftp.ini that the file
// could not give back as typed.
#include "wizard/wizard_dialog.h"

#include <ftpcore.h>
#include <platform/module.h>
#include <platform/user.h>
#include <uikit.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include <ftpcore_strings.h>

#include "session/bracket.h"
#include "settings/profile_keys.h"
#include "wizard/wizard_form.h"

namespace ftpcore::wizard {

namespace {

using login::ServerProfile;

constexpr int kTextCapacity = 256;
constexpr int kNumberDigits = 3;
constexpr DWORD kRefusalStyle = QMB_OK | QMB_ICONEXCLAMATION | QMB_NOHELP;

// The key the form was loaded from, to go back to when a save is refused.
struct WizardState {
  HWND owner = 0;
  std::string shownKey;
};

std::map<HWND, WizardState>& states() {
  static std::map<HWND, WizardState> open;
  return open;
}

std::string controlText(HWND dialog, int control) {
  char text[kTextCapacity] = "";
  GetDlgItemText(dialog, control, text, sizeof text);
  return text;
}

// A number field's value, leading blanks ignored, at most the largest column.
WORD fieldNumber(HWND dialog, int control) {
  std::string text = controlText(dialog, control);
  size_t at = text.find_first_not_of(' ');
  unsigned value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && value <= kLargestColumn; ++at)
    value = value * 10 + unsigned(text[at] - '0');
  return WORD(std::min<unsigned>(value, kLargestColumn));
}

void fillChoices(HWND dialog, const ChoiceList& list) {
  for (int i = 0; i < list.count; ++i) {
    char text[kTextCapacity] = "";
    engineString(list.firstString + UINT(i), text, sizeof text);
    SendDlgItemMessage(dialog, list.control, CB_ADDSTRING, 0, LPARAM(text));
  }
  SendDlgItemMessage(dialog, list.control, CB_SETCURSEL, 0, 0);
}

void selectChoice(HWND dialog, const ChoiceList& list, WORD value) {
  SendDlgItemMessage(dialog, list.control, CB_SETCURSEL, WPARAM(choiceIndex(list, value)), 0);
}

WORD chosenValue(HWND dialog, const ChoiceList& list) {
  return choiceValue(list, int(SendDlgItemMessage(dialog, list.control, CB_GETCURSEL, 0, 0)));
}

void fillList(HWND dialog) {
  SendDlgItemMessage(dialog, kProfileList, LB_RESETCONTENT, 0, 0);
  for (const std::string& key : settings::profileKeyNames(login::kProfileSection, login::kProfileFile))
    SendDlgItemMessage(dialog, kProfileList, LB_ADDSTRING, 0, LPARAM(key.c_str()));
}

void selectKey(HWND dialog, const std::string& key) {
  LRESULT at = key.empty()
                   ? LB_ERR
                   : SendDlgItemMessage(dialog, kProfileList, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(key.c_str()));
  SendDlgItemMessage(dialog, kProfileList, LB_SETCURSEL, WPARAM(at == LB_ERR ? -1 : at), 0);
}

std::string selectedKey(HWND dialog) {
  LRESULT at = SendDlgItemMessage(dialog, kProfileList, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return {};
  LRESULT length = SendDlgItemMessage(dialog, kProfileList, LB_GETTEXTLEN, WPARAM(at), 0);
  if (length < 0) return {};
  std::string key(size_t(length) + 1, '\0');
  SendDlgItemMessage(dialog, kProfileList, LB_GETTEXT, WPARAM(at), LPARAM(key.data()));
  key.resize(std::strlen(key.c_str()));
  return key;
}

WORD& bitWordOf(ServerProfile& p, BitWord word) {
  return word == BitWord::Traits    ? p.behaviour.traits
         : word == BitWord::Columns ? p.behaviour.columns
                                    : p.behaviour.dateStyle;
}

WORD* layoutWords(ServerProfile& p) {
  // The eight column words follow the family in the order of kColumnFields.
  return &p.layout.nameColumn;
}

void showProfile(HWND dialog, ServerProfile p) {
  for (int i = 0; i < login::kProfileStrings; ++i) SetDlgItemText(dialog, kTextControls[i], p.strings[i].c_str());
  CheckDlgButton(dialog, kGreetingAnywhere, p.greetingAnywhere);
  CheckDlgButton(dialog, kSystAnywhere, p.systAnywhere);
  CheckDlgButton(dialog, kIgnoreVersion, p.noVersion);
  selectChoice(dialog, hostStyleList(), p.layout.family);
  for (const ColumnField& field : kColumnFields)
    SetDlgItemInt(dialog, field.control, layoutWords(p)[field.layoutWord - 1], FALSE);
  char wild[3] = {p.wildcards.many, p.wildcards.one, 0};
  SetDlgItemText(dialog, kWildcards, wild);
  for (const BitBox& box : kBitBoxes) CheckDlgButton(dialog, box.control, (bitWordOf(p, box.word) & box.bit) != 0);
  selectChoice(dialog, directoryStyleList(), p.behaviour.directoryStyle);
  SetDlgItemInt(dialog, kDirectoryColumn, p.behaviour.directoryColumn, FALSE);
  selectChoice(dialog, dateStyleList(), p.behaviour.dateStyle & kDateCodeMask);
}

void clearForm(HWND dialog) {
  ServerProfile empty;
  empty.wildcards = {'*', 0};
  showProfile(dialog, empty);
  states()[dialog].shownKey.clear();
}

void loadProfile(HWND dialog, const std::string& key) {
  std::optional<login::ProfileRecord> record = login::readStoredProfile(key.c_str());
  if (!record) {
    clearForm(dialog);
    SetDlgItemText(dialog, kTextControls[login::psKey], key.c_str());
  } else {
    showProfile(dialog, login::profileOf(*record));
  }
  states()[dialog].shownKey = key;
}

enum class FormCheck { Ready, EmptyName, RefusedCharacter };

struct FormReading {
  FormCheck check = FormCheck::Ready;
  int control = 0;  // the field to put right
  int text = 0;     // which of the six texts
  char refused = 0;
};

FormReading readForm(HWND dialog, ServerProfile* p) {
  FormReading reading;
  for (int i = 0; i < login::kProfileStrings; ++i) {
    p->strings[i] = storedText(controlText(dialog, kTextControls[i]), i);
    if (std::optional<size_t> at = refusedCharacter(p->strings[i]))
      return {FormCheck::RefusedCharacter, kTextControls[i], i, p->strings[i][*at]};
  }
  for (int i : {login::psKey, login::psDisplayName})
    if (p->strings[i].empty()) return {FormCheck::EmptyName, kTextControls[i], i, 0};
  cutToStringArea(p->strings);
  p->layout.family = BYTE(chosenValue(dialog, hostStyleList()));
  for (const ColumnField& field : kColumnFields)
    layoutWords(*p)[field.layoutWord - 1] = fieldNumber(dialog, field.control);
  std::string wild = controlText(dialog, kWildcards);
  p->wildcards = {wild.size() > 0 ? wild[0] : '\0', wild.size() > 1 ? wild[1] : '\0'};
  p->greetingAnywhere = IsDlgButtonChecked(dialog, kGreetingAnywhere) != 0;
  p->systAnywhere = IsDlgButtonChecked(dialog, kSystAnywhere) != 0;
  p->noVersion = IsDlgButtonChecked(dialog, kIgnoreVersion) != 0;
  p->behaviour = {};
  for (const BitBox& box : kBitBoxes)
    if (IsDlgButtonChecked(dialog, box.control)) bitWordOf(*p, box.word) |= box.bit;
  p->behaviour.directoryStyle = BYTE(chosenValue(dialog, directoryStyleList()));
  p->behaviour.directoryColumn = BYTE(fieldNumber(dialog, kDirectoryColumn));
  p->behaviour.dateStyle |= chosenValue(dialog, dateStyleList());
  return reading;
}

std::string refusedCharacterText(char c) {
  char text[kTextCapacity] = "";
  if (c == '\r' || c == '\n') engineString(kStrWizardLineEnd, text, sizeof text);
  else if (static_cast<unsigned char>(c) < ' ' || c == '\x7F')
    engineString(kStrWizardControlCharacter, text, sizeof text);
  else return std::string("'") + c + "'";
  return text;
}

void focusControl(HWND dialog, int control) {
  SendMessage(dialog, WM_NEXTDLGCTL, WPARAM(GetDlgItem(dialog, control)), TRUE);
}

// Writes the form under its key; false (and the reason shown) when it
// cannot be stored as it is.
bool saveForm(HWND dialog) {
  ServerProfile p;
  FormReading reading = readForm(dialog, &p);
  if (reading.check == FormCheck::EmptyName) {
    MessageBeep(0);
    focusControl(dialog, reading.control);
    return false;
  }
  if (reading.check == FormCheck::RefusedCharacter) {
    char field[kTextCapacity] = "";
    engineString(kStrWizardFieldFirst + UINT(reading.text), field, sizeof field);
    std::string what = refusedCharacterText(reading.refused);
    _QMESSAGEBOXF(dialog, PlatformModuleInstance(), kRefusalStyle, 0, kStrMessageCaption, kStrWizardBadCharacter, field,
                  what.c_str());
    focusControl(dialog, reading.control);
    return false;
  }
  if (!login::storeProfile(p)) {
    MessageBeep(0);
    return false;
  }
  states()[dialog].shownKey = p.strings[login::psKey];
  return true;
}

bool formIsEmpty(HWND dialog) {
  for (int control : kTextControls)
    if (!storedText(controlText(dialog, control), 0).empty()) return false;
  return true;
}

// The list's choice: the form on screen is kept first. When it cannot be,
// the typed form stays and so does the list's old selection.
void chooseFromList(HWND dialog) {
  std::string chosen = selectedKey(dialog);
  if (chosen.empty()) return;
  if (!formIsEmpty(dialog) && !saveForm(dialog)) {
    selectKey(dialog, states()[dialog].shownKey);
    return;
  }
  loadProfile(dialog, chosen);
  fillList(dialog);
  selectKey(dialog, chosen);
}

void startForm(HWND dialog) {
  fillChoices(dialog, directoryStyleList());
  fillChoices(dialog, dateStyleList());
  fillChoices(dialog, hostStyleList());
  for (const ColumnField& field : kColumnFields) {
    SendDlgItemMessage(dialog, field.control, NUMFIELD_SETSIGNED, 0, 0);
    SendDlgItemMessage(dialog, field.control, NUMFIELD_SETRANGE, 0, MAKELONG(0, kLargestColumn));
    SendDlgItemMessage(dialog, field.control, EM_LIMITTEXT, kNumberDigits, 0);
  }
  SendDlgItemMessage(dialog, kDirectoryColumn, NUMFIELD_SETSIGNED, 0, 0);
  SendDlgItemMessage(dialog, kDirectoryColumn, NUMFIELD_SETRANGE, 0, MAKELONG(0, kLargestColumn));
  SendDlgItemMessage(dialog, kDirectoryColumn, EM_LIMITTEXT, kNumberDigits, 0);
  for (int control : kTextControls) SendDlgItemMessage(dialog, control, EM_LIMITTEXT, kTextCapacity - 1, 0);
  fillList(dialog);
  clearForm(dialog);
}

void endWizard(HWND dialog, int result) {
  HWND owner = states()[dialog].owner;
  states().erase(dialog);
  if (owner) EnableWindow(owner, TRUE);
  EndDialog(dialog, result);
}

void pressOk(HWND dialog) {
  if (GetFocus() == GetDlgItem(dialog, kProfileList)) {
    std::string key = selectedKey(dialog);
    if (!key.empty()) loadProfile(dialog, key);
    return;
  }
  if (saveForm(dialog)) endWizard(dialog, IDOK);
}

void pressNew(HWND dialog) {
  clearForm(dialog);
  SendDlgItemMessage(dialog, kProfileList, LB_SETCURSEL, WPARAM(-1), 0);
  focusControl(dialog, kTextControls[login::psKey]);
}

BOOL command(HWND dialog, WORD id, WORD code) {
  switch (id) {
    case IDOK: pressOk(dialog); return TRUE;
    case IDCANCEL: endWizard(dialog, IDCANCEL); return TRUE;
    case kNewButton: pressNew(dialog); return TRUE;
    case kHelpButton:
      // There is no help engine on this platform; the box says so.
      _QMESSAGEBOXF(dialog, PlatformModuleInstance(), kRefusalStyle, 0, kStrMessageCaption, kStrWizardNoHelp);
      return TRUE;
    case kProfileList:
      if (code == LBN_SELCHANGE) chooseFromList(dialog);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

int runServerWizard(HWND owner) {
  return HELPDIALOGBOXPARAM(PlatformModuleInstance(), MAKEINTRESOURCE(kWizardTemplate), owner, FTPWIZARDPROC,
                            LPARAM(owner));
}

}  // namespace ftpcore::wizard

FTPCORE_API BOOL FTPWIZARDPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace ftpcore::wizard;
  switch (message) {
    case WM_INITDIALOG: {
      HWND owner = HWND(lParam);
      states()[dialog].owner = owner;
      if (owner) EnableWindow(owner, FALSE);
      QCENTERDIALOG(dialog, owner);
      startForm(dialog);
      SetFocus(GetDlgItem(dialog, kProfileList));
      return FALSE;
    }
    case WM_COMMAND: return command(dialog, LOWORD(wParam), HIWORD(lParam));
    case WM_CLOSE: endWizard(dialog, IDCANCEL); return TRUE;
    default: return FALSE;
  }
}
