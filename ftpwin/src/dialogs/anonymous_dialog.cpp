#include "dialogs/anonymous_dialog.h"

#include <platform/module.h>
#include <platform/user.h>
#include <uikit.h>

#include <cstdio>
#include <map>

#include "../resources.h"
#include "../settings_resources.h"
#include "dialogs/dialog_help.h"
#include "settings/anonymous_list.h"

namespace ftpwin::dialogs {

namespace {

using settings::AnonymousList;

constexpr DWORD kNoticeStyle = QMB_OK | QMB_ICONEXCLAMATION | QMB_NOHELP;
// Descriptions line up at 100 dialog units, then every 25.
constexpr int kTabStops = 20, kFirstTabStop = 100, kTabStep = 25;

struct AnonymousRequest {
  std::string fileName;
  AnonymousList list;
  std::string chosen;
  std::string shownChosen;
};

std::map<HWND, AnonymousRequest*>& requests() {
  static std::map<HWND, AnonymousRequest*> open;
  return open;
}

std::string editText(HWND dialog) {
  char text[settings::kChosenEntryMax + 1] = "";
  GetDlgItemText(dialog, IDC_ANONYMOUS_ENTRY, text, sizeof text);
  return text;
}

void fillList(HWND dialog, const AnonymousRequest& r) {
  HWND list = GetDlgItem(dialog, IDC_ANONYMOUS_LIST);
  int stops[kTabStops];
  for (int i = 0; i < kTabStops; ++i) stops[i] = kFirstTabStop + i * kTabStep;
  SendMessage(list, LB_SETTABSTOPS, kTabStops, LPARAM(stops));
  for (const std::string& line : r.list.lines)
    SendMessage(list, LB_ADDSTRING, 0, LPARAM(settings::maskedEntry(line).c_str()));
  SetDlgItemText(dialog, IDC_ANONYMOUS_FILE, r.fileName.c_str());
  SendDlgItemMessage(dialog, IDC_ANONYMOUS_ENTRY, EM_LIMITTEXT, settings::kChosenEntryMax, 0);
}

// The edit shows the chosen entry with its password masked; the entry
// itself is kept to be returned while the edit still shows it.
void lineChosen(HWND dialog) {
  AnonymousRequest& r = *requests()[dialog];
  LRESULT at = SendDlgItemMessage(dialog, IDC_ANONYMOUS_LIST, LB_GETCURSEL, 0, 0);
  if (at < 0 || size_t(at) >= r.list.lines.size()) return;
  r.chosen = settings::chosenWord(r.list.lines[size_t(at)]);
  r.shownChosen = settings::maskedEntry(r.chosen);
  SetDlgItemText(dialog, IDC_ANONYMOUS_ENTRY, r.shownChosen.c_str());
}

void open(HWND dialog) {
  AnonymousRequest& r = *requests()[dialog];
  std::string typed = editText(dialog);
  if (typed != r.shownChosen) r.chosen = typed;
  requests().erase(dialog);
  EndDialog(dialog, IDOK);
}

BOOL CALLBACK anonymousProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* r = reinterpret_cast<AnonymousRequest*>(lParam);
    requests()[dialog] = r;
    fillList(dialog, *r);
    QCENTERDIALOG(dialog, GetParent(dialog));
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  WORD id = LOWORD(wParam), code = HIWORD(lParam);
  if (id == IDOK) open(dialog);
  else if (id == IDCANCEL) {
    requests().erase(dialog);
    EndDialog(dialog, IDCANCEL);
  } else if (id == FTPHELP_COMMAND) {
    showDialogHelp(dialog);
  } else if (id == IDC_ANONYMOUS_LIST && code == LBN_SELCHANGE) {
    lineChosen(dialog);
  } else if (id == IDC_ANONYMOUS_LIST && code == LBN_DBLCLK) {
    lineChosen(dialog);
    open(dialog);
  } else {
    return FALSE;
  }
  return TRUE;
}

void notice(HWND owner, UINT text, const std::string& fileName) {
  _QMESSAGEBOXF(owner, PlatformModuleInstance(), kNoticeStyle, 0, IDS_CAPTION, text, fileName.c_str());
}

void setText(FTPSETTINGS& s, int index, const std::string& text) {
  std::snprintf(s.texts[index], sizeof s.texts[index], "%s", text.c_str());
}

}  // namespace

bool chooseAnonymousServer(HWND owner, const std::string& fileName, std::string* entry) {
  AnonymousRequest r{fileName, settings::readAnonymousList(fileName.c_str()), {}, {}};
  if (r.list.outcome == AnonymousList::Outcome::CannotOpen) return notice(owner, IDS_CANNOT_OPEN_LIST, fileName), false;
  if (r.list.outcome == AnonymousList::Outcome::Binary) return notice(owner, IDS_LIST_IS_BINARY, fileName), false;
  if (r.list.full)
    _QMESSAGEBOXF(owner, PlatformModuleInstance(), kNoticeStyle, 0, IDS_CAPTION, IDS_LIST_SHOWS_FIRST,
                  long(r.list.lines.size()), fileName.c_str());
  if (r.list.longLinesSkipped)
    _QMESSAGEBOXF(owner, PlatformModuleInstance(), kNoticeStyle, 0, IDS_CAPTION, IDS_LIST_LONG_LINES,
                  long(r.list.longLinesSkipped), fileName.c_str());
  int answer = HELPDIALOGBOXPARAM(PlatformModuleInstance(), MAKEINTRESOURCE(IDD_OPEN_ANONYMOUS), owner, anonymousProc,
                                  reinterpret_cast<LPARAM>(&r));
  if (answer != IDOK) return false;
  *entry = r.chosen;
  return true;
}

bool applyAnonymousEntry(FTPSETTINGS& s, const std::string& entry) {
  settings::AnonymousEntry parts = settings::splitEntry(entry);
  setText(s, FTPS_SERVERNAME, parts.server);
  if (!parts.user.empty()) {
    s.booleans[FTPB_ANONYMOUS] = 0;
    setText(s, FTPS_USERNAME, parts.user);
  }
  if (!parts.password.empty()) setText(s, FTPS_PASSWORD, parts.password);
  s.booleans[FTPB_DURARERI_ROZARAR_OV] = 0;
  return !parts.server.empty();
}

}  // namespace ftpwin::dialogs
