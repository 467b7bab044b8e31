#include "settings/save_on_close.h"

#include <platform/module.h>
#include <platform/user.h>
#include <uikit.h>

#include <map>

#include "../resources.h"
#include "../settings_resources.h"
#include "dialogs/dialog_help.h"
#include "settings/settings_record.h"

namespace ftpwin::settings {

namespace {

constexpr WORD kChangedTextSize = 801;  // 800 characters and the end
constexpr WORD kErrorTextSize = 256;
constexpr DWORD kNoticeStyle = QMB_OK | QMB_ICONEXCLAMATION | QMB_NOHELP;
constexpr DWORD kChangesStyle = QMB_OK | QMB_ICONINFORMATION | QMB_NOHELP | QMB_LEFT;
constexpr char kAnonymousUser[] = "anonymous";
// The question's title is the program's name; its topic is named here.
constexpr char kSaveChangesTopic[] = "Save changes";

struct Question {
  std::string target;
  std::string changes;
};

std::map<HWND, Question*>& questions() {
  static std::map<HWND, Question*> open;
  return open;
}

BOOL CALLBACK saveChangesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* q = reinterpret_cast<Question*>(lParam);
    questions()[dialog] = q;
    char text[600] = "";
    _QWSPRINTF(PlatformModuleInstance(), 0, text, IDS_SAVE_CHANGES_TO, q->target.c_str());
    SetDlgItemText(dialog, IDC_SAVE_CHANGES_TEXT, text);
    QCENTERDIALOG(dialog, GetParent(dialog));
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  WORD id = LOWORD(wParam);
  if (id == IDC_SHOW_CHANGES) {
    // The list of changes is shown, and the question stays.
    _QMESSAGEBOXF(dialog, PlatformModuleInstance(), kChangesStyle, 0, IDS_CAPTION, IDS_CHANGED_SETTINGS,
                  questions()[dialog]->changes.c_str());
    return TRUE;
  }
  if (id == FTPHELP_COMMAND) {
    dialogs::showHelpTopic(dialog, kSaveChangesTopic);
    return TRUE;
  }
  if (id == IDYES || id == IDNO || id == IDCANCEL) {
    questions().erase(dialog);
    EndDialog(dialog, id);
    return TRUE;
  }
  return FALSE;
}

SettingsOwner ownerNow(const FTPSETTINGS& s) {
  return {textOf(s, FTPS_SERVERNAME), switchOf(s, FTPB_ANONYMOUS) ? kAnonymousUser : textOf(s, FTPS_USERNAME)};
}

SaveOutcome save(FTPHANDLE handle, FTPSETTINGS* settings, SettingsFileState& state, const SaveTarget& target,
                 HWND owner) {
  state.currentFile = target.path;
  short result = FTPWRITECONFIG(handle, settings, target.derived ? 1 : 0, target.path.c_str());
  if (result == 0) return SaveOutcome::Saved;
  char error[kErrorTextSize] = "";
  FTPGETERRORSTRING(handle, result, error, sizeof error);
  _QMESSAGEBOXF(owner, PlatformModuleInstance(), kNoticeStyle, 0, IDS_CAPTION, IDS_SETTINGS_WRITE_FAILED,
                target.path.c_str(), error);
  return SaveOutcome::Cancelled;
}

}  // namespace

SaveOutcome offerToSave(FTPHANDLE handle, FTPSETTINGS* settings, SettingsFileState& state, HWND owner,
                        const SettingsFiles& files) {
  char changed[kChangedTextSize] = "";
  if (FTPCONFIGCHANGED(handle, settings, changed, sizeof changed) != 1) return SaveOutcome::NothingChanged;
  WORD rule = choiceOf(*settings, FTPE_SAVE_SETTINGS_ON_CLOSE);
  if (rule == kSaveNever) {
    FTPREMEMBERSETTINGS(handle, settings);
    return SaveOutcome::NotSaved;
  }
  SaveTarget target = chooseSaveTarget(state.currentFile, state.workingDirectory, ownerNow(*settings), files);
  if (target.exhausted) {
    // No name is left to make; the changes stay for Save As.
    _QMESSAGEBOXF(owner, PlatformModuleInstance(), kNoticeStyle, 0, IDS_CAPTION, IDS_NO_FREE_SETTINGS_NAME,
                  textOf(*settings, FTPS_SERVERNAME).c_str(), state.workingDirectory.c_str());
    return SaveOutcome::Cancelled;
  }
  if (rule == kSaveConfirm) {
    Question q{target.path, changed};
    int answer = HELPDIALOGBOXPARAM(PlatformModuleInstance(), MAKEINTRESOURCE(IDD_SAVE_CHANGES), owner, saveChangesProc,
                                    reinterpret_cast<LPARAM>(&q));
    if (answer == IDNO) {
      FTPREMEMBERSETTINGS(handle, settings);
      return SaveOutcome::NotSaved;
    }
    if (answer != IDYES) return SaveOutcome::Cancelled;
  }
  return save(handle, settings, state, target, owner);
}

}  // namespace ftpwin::settings
