// The engine's help calls against the suite's own help file: the main
// window's contexts, "FTP COMMANDS" and one topic per typed command, the
// dialogs' titles, closing the viewer, and F1 in the preview window.
#include <gtest/gtest.h>

#include <ftpcore.h>
#include <platform/display.h>
#include <platform/help.h>
#include <platform/module.h>

#include <set>
#include <string>
#include <utility>

#include "command/command_table.h"
#include "command/interpreter.h"

namespace {

std::string helpFile() {
  char name[FTPHELP_NAME_SIZE] = "";
  EXPECT_GT(FTPGETHELPFILENAME(PlatformModuleInstance(), name, FTPHELP_CLIENT), 0);
  return name;
}

// Fails the test on any message box: the help file must open cleanly.
class NoBoxes {
 public:
  NoBoxes() { previous_ = PlatformSetDialogResponder(fail, nullptr); }
  ~NoBoxes() { PlatformSetDialogResponder(previous_, nullptr); }

 private:
  static void fail(HWND box, void*) {
    char text[512];
    PlatformDescribeDialog(box, text, sizeof text);
    ADD_FAILURE() << "unexpected box: " << text;
    PlatformAnswerWithDefault(box, nullptr);
  }
  PLATFORMDIALOGRESPONDER previous_;
};

struct Shown {
  DWORD context = 0;
  std::string title;
};

Shown shown(const std::string& file) {
  Shown s;
  char title[256] = "";
  HWND viewer = PlatformHelpViewer(file.c_str());
  if (viewer) PlatformHelpTopic(viewer, &s.context, title, sizeof title);
  s.title = title;
  return s;
}

class HelpCalls : public ::testing::Test {
 protected:
  void TearDown() override {
    WINHELPQUIT(0, file.c_str());
    PlatformPumpMessages(0);
  }
  NoBoxes noBoxes;
  std::string file = helpFile();
};

TEST_F(HelpCalls, TheMainWindowContextsHaveTheirTopics) {
  struct Case {
    DWORD context;
    const char* title;
  };
  const Case cases[] = {
      {1, "Command view (connected)"},     {2, "Split view (connected)"},     {3, "Normal view (connected)"},
      {4, "Command view (not connected)"}, {5, "Split view (not connected)"}, {6, "Normal view (not connected)"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(WINHELPCONTEXT(0, file.c_str(), c.context)) << c.context;
    EXPECT_EQ(shown(file).context, c.context);
    EXPECT_EQ(shown(file).title, c.title);
  }
}

TEST_F(HelpCalls, EveryTypedCommandHasATopicReachedFromTheCommandList) {
  ASSERT_TRUE(WINHELPSTRING(0, file.c_str(), "FTP COMMANDS"));
  EXPECT_EQ(shown(file).title, "Typed FTP commands");
  HWND viewer = PlatformHelpViewer(file.c_str());
  std::set<DWORD> linked;
  int links = PlatformHelpLink(viewer, 0, nullptr, nullptr, nullptr, nullptr);
  for (int i = 0; i < links; ++i) {
    DWORD target = 0;
    PlatformHelpLink(viewer, i, &target, nullptr, nullptr, nullptr);
    linked.insert(target);
  }
  for (int i = 0; i < ftpcore::command::cmReserved; ++i) {
    const char* name = ftpcore::command::commandEntry(i).name;
    EXPECT_TRUE(WINHELPSTRING(0, file.c_str(), (std::string(name) + " command").c_str())) << name;
    EXPECT_EQ(shown(file).title, name) << "the command's keyword";
    EXPECT_EQ(linked.count(shown(file).context), 1u) << name << ": the command list links to its topic";
  }
}

TEST_F(HelpCalls, DialogsOpenTheTopicOfTheirTitle) {
  struct Case {
    const char* title;
    const char* topic;
  };
  const Case cases[] = {
      {"Preview Client File (Partial File) - readme.txt", "Previewing files"},
      {"Preview Server File - index.html", "Previewing files"},
      {"FTP Server Wizard", "FTP Server Wizard"},
      {"Client or Server", "Client or Server"},
      {"Open Anonymous Server", "Open Anonymous Server"},
      {"Open Ondrel FTP Settings", "Settings files and option pages"},
      {"Save Ondrel FTP Settings As", "Settings files and option pages"},
      {"Connection Settings", "Connection Settings"},
      {"Display Options", "Display Options"},
      {"Preferences", "Preferences"},
      {"Character Translation Options", "Character Translation Options"},
      {"Server Directory Format", "Server Directory Format"},
      {"About Ondrel FTP", "Module Versions"},
      {"File Information", "File Information"},
      {"Connection Information", "Connection Information"},
      {"Module Versions", "Module Versions"},
      {"File Transfer in Progress", "File Transfer in Progress"},
  };
  HWND dialog = CreateWindow("static", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  for (const Case& c : cases) {
    SetWindowText(dialog, c.title);
    EXPECT_TRUE(WINHELPDIALOG(0, file.c_str(), dialog)) << c.title;
    EXPECT_EQ(shown(file).title, c.topic) << c.title;
  }
  // A title that names no topic leaves the person in the search, on it.
  SetWindowText(dialog, "Something else - x");
  EXPECT_TRUE(WINHELPDIALOG(0, file.c_str(), dialog));
  EXPECT_EQ(shown(file).context, HELP_SEARCHING);
  EXPECT_EQ(shown(file).title, "Something else");
  DestroyWindow(dialog);
}

TEST_F(HelpCalls, QuitClosesTheViewer) {
  ASSERT_TRUE(WINHELPCONTEXT(0, file.c_str(), 3));
  HWND viewer = PlatformHelpViewer(file.c_str());
  ASSERT_TRUE(IsWindow(viewer));
  EXPECT_TRUE(WINHELPQUIT(0, file.c_str()));
  EXPECT_FALSE(IsWindow(viewer));
}

// F1 in the preview window opens the preview's topic; the window stays.
TEST_F(HelpCalls, F1InThePreviewOpensItsTopic) {
  FTPSETTINGS settings{};
  Shown inside;
  bool stayed = false;
  std::pair<Shown*, bool*> seen{&inside, &stayed};
  PLATFORMDIALOGRESPONDER previous = PlatformSetDialogResponder(
      [](HWND dialog, void* context) {
        auto* where = static_cast<std::pair<Shown*, bool*>*>(context);
        SetFocus(GetDlgItem(dialog, 201));
        PlatformPressKey(VK_F1, 0);
        PlatformPumpMessages(0);
        *where->first = shown(helpFile());
        *where->second = IsWindow(dialog) != 0;
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
      },
      &seen);
  FTPVIEWDIALOG(0, &settings, "some text", "notes.txt", FTPVIEW_GIVEN_TEXT | FTPVIEW_CLIENT_FILE, nullptr);
  PlatformSetDialogResponder(previous, nullptr);
  EXPECT_EQ(inside.title, "Previewing files");
  EXPECT_TRUE(stayed);
}

}  // namespace

namespace {

BOOL CALLBACK quietDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The engine's dialog filter turns Escape into Cancel for the window's
// parent; in the help viewer that must still mean what Escape means there,
// not end the program's dialog.
TEST_F(HelpCalls, EscapeInTheViewerDuringAHelpDialogStaysInTheViewer) {
  struct Seen {
    std::string file;
    DWORD afterFirst = 0;
    bool openAfterFirst = false;
    bool openAfterSecond = true;
    bool dialogStayed = false;
  } seen{file};
  PLATFORMDIALOGRESPONDER previous = PlatformSetDialogResponder(
      [](HWND dialog, void* context) {
        auto* s = static_cast<Seen*>(context);
        WINHELPSTRING(dialog, s->file.c_str(), "no such keyword");  // the search, its field focused
        PlatformPressKey(VK_ESCAPE, 0);
        PlatformPumpMessages(0);
        s->openAfterFirst = PlatformHelpViewer(s->file.c_str()) != 0;
        s->afterFirst = shown(s->file).context;
        PlatformPressKey(VK_ESCAPE, 0);
        PlatformPumpMessages(0);
        s->openAfterSecond = PlatformHelpViewer(s->file.c_str()) != 0;
        s->dialogStayed = IsWindow(dialog) != 0;
        EndDialog(dialog, IDOK);
      },
      &seen);
  EXPECT_EQ(HELPDIALOGBOXPARAM(PlatformModuleInstance(), MAKEINTRESOURCE(200), 0, quietDialog, 0), IDOK);
  PlatformSetDialogResponder(previous, nullptr);
  EXPECT_TRUE(seen.openAfterFirst);
  EXPECT_NE(seen.afterFirst, HELP_SEARCHING) << "the first Escape leaves the search";
  EXPECT_FALSE(seen.openAfterSecond) << "the second closes the viewer";
  EXPECT_TRUE(seen.dialogStayed) << "the program's dialog was not cancelled";
}

}  // namespace
