// The main window's settings commands through its menus: the file dialogs
// with typed names, the recent files, the offer to save, the option pages
// and help for each view.
#include <gtest/gtest.h>
#include <platform/commdlg.h>
#include <platform/display.h>
#include <platform/help.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../settings_resources.h"
#include "main_window/main_window_ids.h"
#include "main_window/settings_menu.h"
#include "support/main_window_driver.h"
#include "test_home.h"

namespace {

using namespace ftpwin;
using ftpwintest::MainWindowDriver;

std::string captionOf(HWND dialog) {
  char text[256] = "";
  GetWindowText(dialog, text, sizeof text);
  return text;
}

std::string menuText(HWND window, UINT item) {
  char text[256] = "";
  if (GetMenuString(GetMenu(window), item, text, sizeof text, MF_BYCOMMAND) <= 0) return "";
  return text;
}

class SettingsMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(driver.ready());
    // A file dialog gets the name typed for it; the rest is answered by
    // the caption's rule, OK unless told.
    driver.onBox = [this](HWND dialog) {
      captions.push_back(captionOf(dialog));
      if (HWND name = GetDlgItem(dialog, edt1); name && !typedNames.empty()) {
        // Typed as a person would, then OK.
        SetFocus(name);
        SendMessage(name, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        PlatformTypeText(typedNames.front().c_str());
        typedNames.erase(typedNames.begin());
        driver.pump();
        PlatformClick(GetDlgItem(dialog, IDOK));
        driver.pump();
        return;
      }
      if (onDialog) onDialog(dialog);
    };
    driver.answer = [this](const std::string&) { return nextAnswer; };
  }
  std::string file(const std::string& name) const { return ftpwintest::dosNameOf(work.path()) + "\\" + name; }
  std::string lastCaption() const { return captions.empty() ? "" : captions.back(); }

  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder work;
  MainWindowDriver driver{21, work.path()};
  std::vector<std::string> typedNames, captions;
  std::function<void(HWND)> onDialog;
  int nextAnswer = IDOK;
};

TEST_F(SettingsMenu, EachItemOpensItsDialogAndOnlyOkKeepsWhatWasTyped) {
  struct Case {
    int command;
    const char* caption;  // the start of the dialog's caption
    int control;          // a number field typed into, 0 none
    int number;           // its keyword
  };
  const Case cases[] = {
      {kCmdConnectionSettings, "Connection Settings", IDC_NUMBER_FIRST + FTPNUM_TIMEOUT_CONNECT,
       FTPNUM_TIMEOUT_CONNECT},
      {kCmdDisplayOptions, "Display Options", 0, 0},
      {kCmdPreferences, "Preferences", 0, 0},
      {kCmdTranslation, "Character Translation", 0, 0},
      {kCmdServerFormat, "Server Directory Format", 0, 0},
      {kCmdConnectionInfo, "Connection Information", 0, 0},
      {kCmdModuleVersions, "Module Versions", 0, 0},
      {kCmdAbout, "About", 0, 0},
  };
  for (const Case& c : cases) {
    for (int answer : {IDCANCEL, IDOK}) {
      SCOPED_TRACE(std::string(c.caption) + (answer == IDOK ? " OK" : " Cancel"));
      const WORD before = c.control ? driver.settings().numbers[c.number] : 0;
      // A value inside the keyword's range, other than the one kept.
      const WORD low = c.control ? FTPRANGEMIN(WORD(c.number)) : 0;
      const WORD typed = WORD(before == low ? low + 1 : low);
      onDialog = [&](HWND dialog) {
        if (c.control) SetDlgItemInt(dialog, c.control, typed, FALSE);
        // A field the page found outside its range is set to the nearer
        // bound on the first OK, which keeps the page open: OK again.
        if (answer == IDOK) PostMessage(dialog, WM_COMMAND, IDOK, 0);
      };
      nextAnswer = answer;
      captions.clear();
      driver.chooseMenu(c.command);
      ASSERT_FALSE(captions.empty()) << "no dialog came up";
      EXPECT_EQ(captions.front().rfind(c.caption, 0), 0u) << captions.front();
      if (c.control) {
        const WORD now = driver.settings().numbers[c.number];
        EXPECT_EQ(now, answer == IDOK ? typed : before);
      }
    }
  }
  onDialog = nullptr;
  // The wizard's own cases are its tests; here it only has to come up.
  nextAnswer = IDCANCEL;
  captions.clear();
  driver.chooseMenu(kCmdServerWizard);
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions.front(), "FTP Server Wizard");
}

TEST_F(SettingsMenu, SaveAsNewOpenAndTheRecentListWorkThroughTheFileDialogs) {
  driver.settings().booleans[FTPB_AUTO_LOGIN] = 0;  // opening must not log in here
  driver.type(kIdServerName, "alpha.example");
  // Save As: the typed name becomes the current file and the first recent item.
  typedNames = {file("alpha.qfw")};
  driver.chooseMenu(kCmdSaveAs);
  EXPECT_EQ(lastCaption(), "Save Ondrel FTP Settings As");
  ASSERT_TRUE(std::filesystem::exists(work.file("alpha.qfw")));
  EXPECT_NE(menuText(driver.window(), 111).find("alpha.qfw"), std::string::npos) << menuText(driver.window(), 111);
  const std::string caption = [&] {
    char text[256] = "";
    GetWindowText(driver.window(), text, sizeof text);
    return std::string(text);
  }();
  EXPECT_NE(caption.find("alpha.qfw"), std::string::npos) << caption;

  // New: untitled with the factory settings.
  driver.chooseMenu(kCmdNew);
  EXPECT_STREQ(driver.settings().texts[FTPS_SERVERNAME], "");
  EXPECT_EQ(driver.text(kIdServerName), "");

  // Open: the typed name brings the server back.
  typedNames = {file("alpha.qfw")};
  captions.clear();
  driver.chooseMenu(kCmdOpenSettings);
  EXPECT_EQ(lastCaption(), "Open Ondrel FTP Settings");
  EXPECT_STREQ(driver.settings().texts[FTPS_SERVERNAME], "alpha.example");
  EXPECT_EQ(driver.text(kIdServerName), "alpha.example");

  // A recent file that has gone leaves the list when chosen.
  driver.chooseMenu(kCmdNew);
  std::filesystem::remove(work.file("alpha.qfw"));
  driver.chooseMenu(111);
  EXPECT_STREQ(driver.settings().texts[FTPS_SERVERNAME], "");
  EXPECT_EQ(menuText(driver.window(), 111).find("alpha.qfw"), std::string::npos);
}

TEST_F(SettingsMenu, TheOpenDialogTellsTheHighlightedFilesServer) {
  driver.type(kIdServerName, "beta.example");
  typedNames = {file("beta.qfw")};
  driver.chooseMenu(kCmdSaveAs);
  {
    FILE* foreign = std::fopen(work.file("junk.qfw").c_str(), "wb");
    ASSERT_NE(foreign, nullptr);
    std::fputs("\x01\x02 not settings\n", foreign);
    std::fclose(foreign);
  }
  std::vector<std::string> lines;
  onDialog = [&](HWND dialog) {
    HWND list = GetDlgItem(dialog, lst1);
    if (!list) return;
    const UINT moved = RegisterWindowMessage(LBSELCHSTRING);
    HWND owner = GetParent(list);
    for (const char* name : {"beta.qfw", "junk.qfw"}) {
      const LRESULT index = SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(name));
      ASSERT_GE(index, 0) << name;
      SendMessage(list, LB_SETCURSEL, WPARAM(index), 0);
      SendMessage(owner, moved, lst1, MAKELPARAM(index, CD_LBSELCHANGE));
      char line[256] = "";
      GetDlgItemText(dialog, IDC_SERVER_INFORMATION, line, sizeof line);
      lines.push_back(line);
    }
  };
  nextAnswer = IDCANCEL;
  driver.chooseMenu(kCmdOpenSettings);
  onDialog = nullptr;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("Server:beta.example", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "No server information available.");
  EXPECT_STREQ(driver.settings().texts[FTPS_SERVERNAME], "beta.example") << "Cancel loads nothing";
}

TEST_F(SettingsMenu, ChangedSettingsAreOfferedBeforeNewAndCancelKeepsThem) {
  driver.settings().enums[FTPE_SAVE_SETTINGS_ON_CLOSE] = 2;
  driver.type(kIdServerName, "gamma.example");
  captions.clear();
  nextAnswer = IDCANCEL;
  driver.chooseMenu(kCmdNew);
  ASSERT_FALSE(captions.empty());
  EXPECT_STREQ(driver.settings().texts[FTPS_SERVERNAME], "gamma.example") << "Cancel stops New";
  // The close sequence asks the same; Cancel stops it too.
  captions.clear();
  EXPECT_FALSE(offerToSaveChanges(*mainWindow()));
  EXPECT_FALSE(captions.empty());
  // No forgets the changes: New goes on and nothing is asked again.
  nextAnswer = IDNO;
  driver.chooseMenu(kCmdNew);
  EXPECT_STREQ(driver.settings().texts[FTPS_SERVERNAME], "");
}

// F1 in each of the program's dialogs, and its Help button where it has
// one, opens the help file at the dialog's own topic.
TEST_F(SettingsMenu, HelpInsideEachDialogOpensItsTopic) {
  struct Case {
    int command;
    const char* topic;  // the title of the topic shown
    bool helpButton;
  };
  const Case cases[] = {
      {kCmdConnectionSettings, "Connection Settings", true},
      {kCmdDisplayOptions, "Display Options", true},
      {kCmdPreferences, "Preferences", true},
      {kCmdTranslation, "Character Translation Options", true},
      {kCmdServerFormat, "Server Directory Format", true},
      {kCmdConnectionInfo, "Connection Information", false},
      {kCmdModuleVersions, "Module Versions", false},
      {kCmdAbout, "Module Versions", false},
      {kIdAnonymousList, "Open Anonymous Server", true},
      {kCmdNew, "Saving changed settings", false},  // the Save changes? question
  };
  {
    FILE* list = std::fopen(work.file("servers.qfa").c_str(), "wb");
    ASSERT_NE(list, nullptr);
    std::fputs("ftp.example.org Example archive\r\n", list);
    std::fclose(list);
  }
  driver.settings().enums[FTPE_SAVE_SETTINGS_ON_CLOSE] = 2;
  driver.type(kIdServerName, "delta.example");  // a change to be offered
  const std::string help = clientHelpFile(*mainWindow());
  auto topicShown = [&] {
    DWORD context = 0;
    char title[128] = "";
    HWND viewer = PlatformHelpViewer(help.c_str());
    if (!viewer || !PlatformHelpTopic(viewer, &context, title, sizeof title)) return std::string("no viewer");
    return std::string(title);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topic);
    std::string byKey, byButton, dialogTitle;
    onDialog = [&](HWND dialog) {
      dialogTitle = captionOf(dialog);
      SetFocus(GetNextDlgTabItem(dialog, 0, FALSE));
      PlatformPressKey(VK_F1, 0);
      driver.pump();
      byKey = topicShown();
      // The viewer would cover the dialog's buttons: it goes before each click.
      WINHELPQUIT(0, help.c_str());
      if (HWND button = GetDlgItem(dialog, FTPHELP_COMMAND)) {
        PlatformClick(button);
        driver.pump();
        byButton = topicShown();
        WINHELPQUIT(0, help.c_str());
      }
    };
    if (c.command == kIdAnonymousList) typedNames = {file("servers.qfa")};
    nextAnswer = IDCANCEL;
    if (c.command == kIdAnonymousList) {
      // The button is shown for anonymous logins.
      if (IsDlgButtonChecked(driver.window(), kIdAnonymous) != BST_CHECKED) driver.click(kIdAnonymous);
      driver.click(kIdAnonymousList);
    } else driver.chooseMenu(c.command);
    EXPECT_EQ(byKey, c.topic) << dialogTitle;
    EXPECT_EQ(byButton, c.helpButton ? c.topic : "") << dialogTitle;
  }
  onDialog = nullptr;
  EXPECT_STREQ(driver.settings().texts[FTPS_SERVERNAME], "delta.example") << "Cancel after help still stops New";
}

TEST_F(SettingsMenu, HelpOpensTheContextOfTheView) {
  struct Case {
    int viewCommand;  // by the menu: the viewer may cover the toolbar
    DWORD context;    // not logged in
  };
  const Case cases[] = {{kCmdViewCommand, 4}, {kCmdViewSplit, 5}, {kCmdViewNormal, 6}};
  const std::string help = clientHelpFile(*mainWindow());
  for (const Case& c : cases) {
    driver.chooseMenu(c.viewCommand);
    // F1 reaches the window as the help command (the program's message
    // filter turns it into one).
    PostMessage(driver.window(), WM_COMMAND, FTPHELP_COMMAND, 0);
    driver.pump();
    HWND viewer = PlatformHelpViewer(help.c_str());
    ASSERT_NE(viewer, HWND(0)) << help;
    DWORD context = 0;
    char title[128] = "";
    ASSERT_TRUE(PlatformHelpTopic(viewer, &context, title, sizeof title));
    EXPECT_EQ(context, c.context) << title << " view " << char(driver.settings().enums[FTPE_WINDOW_VIEW]);
  }
  // The viewer closes with the window.
  DestroyWindow(driver.window());
  driver.pump();
  EXPECT_EQ(PlatformHelpViewer(help.c_str()), HWND(0));
}

}  // namespace
