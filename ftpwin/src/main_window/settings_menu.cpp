// The settings commands of the main window's menus. The settings code
// decides (settings/, dialogs/); this file asks the person through the file
// dialogs, carries the decisions out on the window and keeps the record's
// current file and working directory in step.
#include "main_window/settings_menu.h"

#include <platform/commdlg.h>
#include <platform/help.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "../settings_resources.h"
#include "commands/commands.h"
#include "dialogs/anonymous_dialog.h"
#include "dialogs/info_dialogs.h"
#include "dialogs/option_dialog.h"
#include "dialogs/server_format_dialog.h"
#include "ftpwin_strings.h"
#include "main_window/main_window_ids.h"
#include "main_window/window_parts.h"
#include "program_state.h"
#include "settings/option_effects.h"
#include "settings/settings_commands.h"

namespace ftpwin {

namespace {

using settings::SettingsSession;

constexpr UINT kFileMenuPosition = 0;
constexpr DWORD kQuestionStyle = 0x00010301;  // OK and Cancel, question icon, left-aligned
constexpr const char* kSettingsExtension = "qfw";
constexpr const char* kDefaultSettingsName = "settings.qfw";
constexpr const char* kFtpCommandsKey = "FTP COMMANDS";
constexpr const char* kEngineModule = "FTPCORE";
constexpr size_t kDialogPathSize = 260;
constexpr size_t kFilterSize = 160;

// Help contexts of the views: logged in, then not logged in.
struct ViewHelp {
  char view;
  DWORD loggedIn, loggedOut;
};
constexpr ViewHelp kViewHelp[] = {{kViewCommand, 1, 4}, {kViewSplit, 2, 5}, {kViewNormal, 3, 6}};

// The settings session over the window's record, and back.
SettingsSession sessionOf(MainWindow& w) {
  SettingsSession s;
  s.handle = w.session;
  s.settings = w.settings;
  s.owner = w.window;
  s.file.currentFile = w.record->settingsFile;
  s.file.workingDirectory = w.record->workingDirectory;
  s.serverNameChanged = w.serverNameChanged;
  return s;
}

void copyText(char* out, size_t size, const std::string& text) { std::snprintf(out, size, "%s", text.c_str()); }

void takeBack(MainWindow& w, const SettingsSession& s) {
  copyText(w.record->settingsFile, sizeof w.record->settingsFile, s.file.currentFile);
  copyText(w.record->workingDirectory, sizeof w.record->workingDirectory, s.file.workingDirectory);
  w.serverNameChanged = s.serverNameChanged;
}

HMENU fileMenu(const MainWindow& w) { return GetSubMenu(GetMenu(w.window), kFileMenuPosition); }

// ---- the file dialogs ----

// A filter of the dialogs: the text (string `id` filled with the upper-case
// extension) and the pattern, each ended by a zero.
std::string filterEntry(const MainWindow& w, int id, const char* shownExtension, const std::string& pattern) {
  std::string entry = formatString(w, id, shownExtension);
  entry.push_back('\0');
  entry += pattern;
  entry.push_back('\0');
  return entry;
}

// The hook of the settings Open dialog: the line under the lists tells the
// highlighted file's server.
UINT CALLBACK settingsHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  static const UINT selectionMoved = RegisterWindowMessage(LBSELCHSTRING);
  if (message != selectionMoved || wParam != lst1 || HIWORD(lParam) != CD_LBSELCHANGE) return FALSE;
  const int index = short(LOWORD(lParam));
  std::string line;
  if (index >= 0) {
    char name[kDialogPathSize] = "";
    char folder[kDialogPathSize] = "";
    if (SendDlgItemMessage(dialog, lst1, LB_GETTEXTLEN, WPARAM(index), 0) < LRESULT(sizeof name))
      SendDlgItemMessage(dialog, lst1, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(name));
    GetDlgItemText(dialog, stc1, folder, sizeof folder);
    std::string path = folder;
    if (!path.empty() && path.back() != '\\') path += '\\';
    line = settings::serverInformation(path + name);
  }
  SetDlgItemText(dialog, IDC_SERVER_INFORMATION, line.c_str());
  return FALSE;
}

enum class FileDialog { OpenSettings, SaveSettings, OpenAnonymous };

// Runs one of the file dialogs; the chosen DOS path, or "" after Cancel.
std::string askForFile(MainWindow& w, FileDialog kind) {
  const bool settingsFile = kind != FileDialog::OpenAnonymous;
  std::string filters = settingsFile ? filterEntry(w, IDS_SETTINGS_FILTER, ".QFW", "*.qfw")
                                     : filterEntry(w, IDS_ANONYMOUS_FILTER, ".QFA", "*.qfa") +
                                           filterEntry(w, IDS_ALL_FILES_FILTER, ".*", "*.*");
  filters.push_back('\0');
  char filterText[kFilterSize] = "";
  std::memcpy(filterText, filters.data(), std::min(filters.size(), sizeof filterText - 2));
  const int title = kind == FileDialog::OpenSettings   ? IDS_OPEN_SETTINGS_TITLE
                    : kind == FileDialog::SaveSettings ? IDS_SAVE_SETTINGS_TITLE
                                                       : IDS_OPEN_ANONYMOUS_TITLE;
  const std::string titleText = loadText(w, title);
  char path[kDialogPathSize] = "";
  if (kind == FileDialog::SaveSettings)
    copyText(path, sizeof path, w.record->settingsFile[0] ? w.record->settingsFile : kDefaultSettingsName);

  OPENFILENAME record{};
  record.lStructSize = sizeof record;
  record.hwndOwner = w.window;
  record.hInstance = w.module;
  record.lpstrFilter = filterText;
  record.nFilterIndex = 1;
  record.lpstrFile = path;
  record.nMaxFile = sizeof path;
  record.lpstrInitialDir = w.record->workingDirectory;
  record.lpstrTitle = titleText.c_str();
  record.lpstrDefExt = settingsFile ? kSettingsExtension : nullptr;
  record.Flags = OFN_HIDEREADONLY | OFN_SHOWHELP | OFN_NOCHANGEDIR;
  if (kind == FileDialog::SaveSettings) record.Flags |= OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN;
  else record.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  if (kind == FileDialog::OpenSettings) {
    record.Flags |= OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
    record.lpTemplateName = MAKEINTRESOURCE(IDD_SETTINGS_FILE_DIALOG);
    record.lpfnHook = settingsHook;
  }
  const BOOL chosen = kind == FileDialog::SaveSettings ? GetSaveFileName(&record) : GetOpenFileName(&record);
  return chosen ? std::string(path) : std::string();
}

// ---- after a load ----

void refreshAfterLoad(MainWindow& w, bool focusServerName) {
  const char loadedView = char(w.settings->enums[FTPE_WINDOW_VIEW]);
  updateCaption(w);
  w.record->loadingSettings = true;
  placeWindow(w);
  w.record->loadingSettings = false;
  updateMethodField(w);
  refreshLoginFields(w);
  rewriteOpenItem(w);
  setClientColumns(w);
  setServerColumns(w);
  updateChecks(w);
  refreshRecentMenu(w);
  SendDlgItemMessage(w.window, kIdCommandWindow, FTPCWND_SET_SCROLL_BATCH, w.settings->numbers[FTPNUM_SCROLL_SPEED], 0);
  // The loaded view is issued as its command from the view shown before.
  const char view = loadedView == kViewSplit && w.splitUnavailable ? kViewNormal : loadedView;
  w.settings->enums[FTPE_WINDOW_VIEW] = WORD(view == kViewCommand ? kViewNormal : kViewCommand);
  switchView(w, view);
  updateMenuState(w);
  if (focusServerName) SetFocus(GetDlgItem(w.window, kIdServerName));
  if (w.settings->booleans[FTPB_AUTO_LOGIN] && w.settings->texts[FTPS_SERVERNAME][0])
    PostMessage(w.window, WM_COMMAND, kCmdConnect, 0);
}

// The connection part before another settings file: the question while
// logged in, the offer to save, logout and disconnect. False: stop.
bool leaveConnection(MainWindow& w) {
  if (w.busy) return false;
  if (w.settings->loggedIn && _QMESSAGEBOXF(w.window, w.module, kQuestionStyle, 0, WORD(kStrProductName),
                                            kStrTerminateSession, w.settings->texts[FTPS_SERVERNAME]) != IDOK)
    return false;
  if (!offerToSaveChanges(w)) return false;
  if (w.settings->connected) closeConnection(w, true);
  return true;
}

void newFile(MainWindow& w) {
  if (!leaveConnection(w)) return;
  SettingsSession s = sessionOf(w);
  w.record->loadingSettings = true;
  settings::newSettings(s);
  w.record->loadingSettings = false;
  takeBack(w, s);
  refreshAfterLoad(w, true);
}

void loadFile(MainWindow& w, const std::string& path) {
  SettingsSession s = sessionOf(w);
  w.record->loadingSettings = true;
  settings::openSettings(s, path);
  w.record->loadingSettings = false;
  s.serverNameChanged = false;
  takeBack(w, s);
  refreshAfterLoad(w, false);
}

void openFile(MainWindow& w) {
  if (w.busy) return;
  const std::string path = askForFile(w, FileDialog::OpenSettings);
  if (path.empty() || !leaveConnection(w)) return;
  loadFile(w, path);
}

void saveFileAs(MainWindow& w) {
  const std::string path = askForFile(w, FileDialog::SaveSettings);
  if (path.empty()) return;
  SettingsSession s = sessionOf(w);
  short error = 0;
  {
    Hourglass hourglass;
    error = settings::saveSettingsAs(s, path);
  }
  takeBack(w, s);
  if (error) showError(w, 0, error);
  updateCaption(w);
  refreshRecentMenu(w);
}

void saveFile(MainWindow& w) {
  SettingsSession s = sessionOf(w);
  short error = 0;
  bool saved = false;
  {
    Hourglass hourglass;
    saved = settings::saveSettings(s, &error);
  }
  if (!saved) return saveFileAs(w);
  if (error) showError(w, 0, error);
  refreshRecentMenu(w);
}

void openRecentFile(MainWindow& w, int n) {
  if (w.busy) return;
  const std::vector<std::string> files = settings::recentFiles();
  if (n < 1 || size_t(n) > files.size()) return;
  const bool missing = FTPCONFIGEXISTS(files[size_t(n - 1)].c_str(), 1, w.window) == -995;
  if (!missing && w.settings->loggedIn &&
      _QMESSAGEBOXF(w.window, w.module, kQuestionStyle, 0, WORD(kStrProductName), kStrTerminateSession,
                    w.settings->texts[FTPS_SERVERNAME]) != IDOK)
    return;
  SettingsSession s = sessionOf(w);
  w.record->loadingSettings = true;
  const settings::RecentOutcome outcome = settings::openRecent(s, n);
  w.record->loadingSettings = false;
  takeBack(w, s);
  if (outcome == settings::RecentOutcome::Missing) return refreshRecentMenu(w);
  if (outcome == settings::RecentOutcome::Cancelled) return;
  if (w.settings->connected) closeConnection(w, true);
  w.serverNameChanged = false;
  refreshAfterLoad(w, false);
}

// ---- the option dialogs ----

void optionPage(MainWindow& w, dialogs::OptionPage page) {
  const FTPSETTINGS before = *w.settings;
  dialogs::OptionRequest request;
  request.settings = w.settings;
  request.handle = w.session;
  request.page = page;
  request.systemFontInLists = program().systemFontInLists;
  request.systemFontInDialogs = program().systemFontInDialogs;
  request.loggedIn = w.settings->loggedIn;
  request.preserveNames = FTPGETVALUE(w.session, w.settings, FTPGV_PRESERVE_NAMES) != 0;
  if (dialogs::runOptionDialog(w.window, request) != 1) return;
  if (page == dialogs::kPageConnection) {
    if (settings::afterConnectionSettings(before, *w.settings, w.settings->loggedIn).serverNameChanged) {
      rewriteOpenItem(w);
      w.serverNameChanged = true;
    }
    refreshLoginFields(w);
  } else if (page == dialogs::kPageDisplay) {
    const bool dayFirst = FTPGETVALUE(w.session, w.settings, FTPGV_DAY_FIRST_DATES) != 0;
    const settings::DisplayEffects e = settings::afterDisplayOptions(before, *w.settings, w.settings->loggedIn,
                                                                     w.serverListShown, dayFirst);
    if (e.scrollSpeedChanged)
      SendDlgItemMessage(w.window, kIdCommandWindow, FTPCWND_SET_SCROLL_BATCH, w.settings->numbers[FTPNUM_SCROLL_SPEED],
                         0);
    if (e.listAgain && w.settings->loggedIn) {
      listServerDirectory(w, false);
      relayout(w);
    }
  }
  updateMenuState(w);
}

void serverFormat(MainWindow& w) {
  const FTPSETTINGS before = *w.settings;
  dialogs::ServerFormatRequest request;
  request.settings = w.settings;
  request.handle = w.session;
  request.notify = &w.notify;
  request.loggedIn = w.settings->loggedIn;
  if (dialogs::runServerFormatDialog(w.window, request) != 1) return;
  const settings::ServerFormatEffects e = settings::afterServerFormat(before, *w.settings);
  setServerColumns(w);
  updateChecks(w);
  if (e.listAgain && w.settings->loggedIn) {
    listServerDirectory(w, false);
  } else {
    w.serverListShown = false;
  }
  relayout(w);
}

// ---- information, the wizard and help ----

void connectionInformation(MainWindow& w) {
  dialogs::ConnectionInfoRequest request{w.session, w.settings};
  dialogs::showConnectionInfo(w.window, request);
}

std::string socketLibrary() {
  if (program().stackKind == FTPSTACK_DOS) return {};
  return program().libraryName;
}

void moduleVersions(MainWindow& w) {
  dialogs::showModuleVersions(w.window, dialogs::programModules(program().stackKind, socketLibrary()));
}

void about(MainWindow& w) {
  dialogs::AboutRequest request;
  request.stackKind = program().stackKind;
  request.socketLibrary = socketLibrary();
  request.stackDescription = program().stackDescription;
  dialogs::showAbout(w.window, request);
}

void serverWizard(MainWindow& w) {
  HINSTANCE engine = GetModuleHandle(kEngineModule);
  HELPDIALOGBOXPARAM(engine, MAKEINTRESOURCE(FTPWIZARD_TEMPLATE), w.window, FTPWIZARDPROC, LPARAM(w.window));
}

void viewHelp(MainWindow& w) {
  const std::string file = clientHelpFile(w);
  const char view = char(w.settings->enums[FTPE_WINDOW_VIEW]);
  for (const ViewHelp& h : kViewHelp)
    if (h.view == view) WINHELPCONTEXT(w.window, file.c_str(), w.settings->loggedIn ? h.loggedIn : h.loggedOut);
}

}  // namespace

std::string clientHelpFile(const MainWindow& w) {
  char name[FTPHELP_NAME_SIZE] = "";
  FTPGETHELPFILENAME(w.module, name, FTPHELP_CLIENT);
  return name;
}

void closeCommand(MainWindow& w, bool logOut) {
  if (w.busy) return;
  clearStatusLine(w);
  // The changes are offered while the connection still stands, so Cancel
  // keeps both.
  if (!offerToSaveChanges(w)) return;
  closeConnection(w, logOut);
}

void refreshRecentMenu(MainWindow& w) {
  if (HMENU menu = fileMenu(w)) settings::rebuildRecentMenu(menu);
  DrawMenuBar(w.window);
}

bool offerToSaveChanges(MainWindow& w) {
  SettingsSession s = sessionOf(w);
  const settings::SaveOutcome outcome = settings::offerToSave(w.session, w.settings, s.file, w.window);
  takeBack(w, s);
  if (outcome == settings::SaveOutcome::Saved) {
    updateCaption(w);
    refreshRecentMenu(w);
  }
  return outcome != settings::SaveOutcome::Cancelled;
}

void openAnonymousList(MainWindow& w) {
  if (w.busy || w.settings->connected) return;
  clearStatusLine(w);
  const std::string path = askForFile(w, FileDialog::OpenAnonymous);
  if (path.empty()) return;
  copyText(w.record->workingDirectory, sizeof w.record->workingDirectory, settings::folderOf(path));
  std::string entry;
  if (!dialogs::chooseAnonymousServer(w.window, path, &entry)) return;
  const bool opens = dialogs::applyAnonymousEntry(*w.settings, entry);
  refreshLoginFields(w);
  rewriteOpenItem(w);
  if (opens) openConnection(w);
}

bool settingsCommand(MainWindow& w, int id) {
  if (id >= int(settings::kFirstRecentItem) && id < int(settings::kFirstRecentItem) + settings::kRecentFiles) {
    openRecentFile(w, id - int(settings::kFirstRecentItem) + 1);
    return true;
  }
  switch (id) {
    case kCmdNew: newFile(w); return true;
    case kCmdOpenSettings: openFile(w); return true;
    case kCmdSave: saveFile(w); return true;
    case kCmdSaveAs: saveFileAs(w); return true;
    case kCmdClose: closeCommand(w, true); return true;
    case kCmdDisconnect: closeCommand(w, false); return true;
    case kCmdConnectionInfo: connectionInformation(w); return true;
    case kCmdConnectionSettings: optionPage(w, dialogs::kPageConnection); return true;
    case kCmdDisplayOptions: optionPage(w, dialogs::kPageDisplay); return true;
    case kCmdPreferences: optionPage(w, dialogs::kPagePreferences); return true;
    case kCmdTranslation: optionPage(w, dialogs::kPageTranslation); return true;
    case kCmdServerFormat: serverFormat(w); return true;
    case kCmdServerWizard: serverWizard(w); return true;
    case kCmdModuleVersions: moduleVersions(w); return true;
    case kCmdAbout: about(w); return true;
    case kCmdHelpContents: WinHelp(w.window, clientHelpFile(w).c_str(), HELP_CONTENTS, 0); return true;
    case kCmdHelpCommands: WINHELPSTRING(w.window, clientHelpFile(w).c_str(), kFtpCommandsKey); return true;
    case FTPHELP_COMMAND: viewHelp(w); return true;
    case kIdAnonymousList: openAnonymousList(w); return true;
    default: return false;
  }
}

}  // namespace ftpwin
