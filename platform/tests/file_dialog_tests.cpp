// The Open and Save As dialogs over made-up drives, driven through the test
// interface as a person would: typing, clicking and double-clicking the
// lists, choosing in the drop-down lists; and the names registered for
// window messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <platform/commdlg.h>
#include <platform/dos.h>
#include <platform/kernel.h>

#include "gui_test_support.h"
#include "test_home.h"

using guitest::pump;
using platform::testing::ScopedPlatformHome;
using platform::testing::TempFolder;

namespace {

TEST(RegisteredMessages, OneIdPerNameInAnyCaseFromC000Up) {
  UINT first = RegisterWindowMessage("ondrel_test_Refresh");
  EXPECT_GE(first, REGISTERED_MESSAGE_FIRST);
  EXPECT_EQ(RegisterWindowMessage("ONDREL_TEST_REFRESH"), first);
  UINT second = RegisterWindowMessage("ondrel_test_Other");
  EXPECT_NE(second, first);
  EXPECT_GE(second, REGISTERED_MESSAGE_FIRST);
  EXPECT_EQ(RegisterWindowMessage(""), 0);
  EXPECT_EQ(RegisterWindowMessage(nullptr), 0);
  EXPECT_EQ(RegisterWindowMessage(std::string(300, 'x').c_str()), 0);
}

constexpr char kFilters[] = "Text Files (*.txt)\0*.txt\0Settings (*.qfw)\0*.qfw\0All Files (*.*)\0*.*\0";

// Records what a hook is sent; answers FILEOKSTRING as told.
struct HookLog {
  std::vector<UINT> messages;
  LPARAM initParam = 0;
  std::vector<std::pair<WPARAM, LPARAM>> selections;
  int refuseOk = 0;  // how many FILEOKSTRING to refuse
  UINT shareAnswer = OFN_SHAREWARN;
};
HookLog* gHook = nullptr;

UINT CALLBACK recordingHook(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) gHook->initParam = lParam;
  if (message == RegisterWindowMessage(LBSELCHSTRING)) gHook->selections.push_back({wParam, lParam});
  if (message >= REGISTERED_MESSAGE_FIRST || message == WM_INITDIALOG) gHook->messages.push_back(message);
  if (message == RegisterWindowMessage(FILEOKSTRING) && gHook->refuseOk > 0) return UINT(gHook->refuseOk--);
  if (message == RegisterWindowMessage(SHAREVISTRING)) return gHook->shareAnswer;
  return 0;
}

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string ini = home.path() + "/platform.ini";
    WritePrivateProfileString("Drives", "E", work.path().c_str(), ini.c_str());
    WritePrivateProfileString("Drives", "F", other.path().c_str(), ini.c_str());
    PlatformDosReset();
    for (const char* name : {"readme.txt", "notes.txt", "data.qfw", "locked.txt"})
      platform::testing::writeFile(work.file(name), name);
    std::filesystem::create_directory(work.file("sub"));
    platform::testing::writeFile(work.file("sub/inner.txt"), "x");
    platform::testing::writeFile(other.file("other.txt"), "x");
    std::filesystem::permissions(work.file("locked.txt"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    ASSERT_EQ(DosSetDrive(4), 0);  // E:
    ASSERT_EQ(DosChangeDir("E:\\"), 0);
    record.lStructSize = sizeof record;
    record.lpstrFilter = kFilters;
    record.nFilterIndex = 1;
    record.lpstrFile = file;
    record.nMaxFile = sizeof file;
    record.lpstrFileTitle = title;
    record.nMaxFileTitle = sizeof title;
    record.lpstrDefExt = "txt";
  }
  void TearDown() override {
    std::filesystem::permissions(work.file("locked.txt"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    PlatformDosReset();
  }

  // Runs an Open (or Save As) dialog; `steps` act in the file dialog, each
  // message box inside it is described into `boxes` and answered with the
  // button `boxAnswer` names (its default button when empty).
  BOOL run(bool saving, std::function<void(HWND)> steps) {
    guitest::Responder responder([&](HWND dialog) {
      if (PlatformFindWindow(dialog, nullptr, edt1, nullptr)) {
        steps(dialog);
        // Steps that failed to end the dialog end it here, unanswered,
        // rather than leave it waiting for a person.
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      char text[512];
      PlatformDescribeDialog(dialog, text, sizeof text);
      boxes.push_back(text);
      HWND button = boxAnswer.empty() ? 0 : PlatformFindWindow(dialog, "button", -1, boxAnswer.c_str());
      if (button) {
        PlatformClick(button);
        pump();
      } else {
        PlatformAnswerWithDefault(dialog, nullptr);
      }
    });
    return saving ? GetSaveFileName(&record) : GetOpenFileName(&record);
  }

  static std::vector<std::string> listed(HWND dialog, int id) {
    std::vector<std::string> items;
    HWND list = GetDlgItem(dialog, id);
    LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      char text[64] = "";
      SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }
  static RECT row(HWND dialog, int id, const char* text) {
    HWND list = GetDlgItem(dialog, id);
    LRESULT index = SendMessage(list, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text));
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static void clickRow(HWND dialog, int id, const char* text) {
    RECT r = row(dialog, id, text);
    PlatformClickAt(GetDlgItem(dialog, id), 5, (r.top + r.bottom) / 2, 0);
    pump();
  }
  static void doubleClickRow(HWND dialog, int id, const char* text) {
    RECT r = row(dialog, id, text);
    PlatformDoubleClickAt(GetDlgItem(dialog, id), 5, (r.top + r.bottom) / 2);
    pump();
  }
  static void typeName(HWND dialog, const char* text) {
    HWND edit = GetDlgItem(dialog, edt1);
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    PlatformTypeText(text);
    pump();
  }
  static void press(HWND dialog, int id) {
    PlatformClick(GetDlgItem(dialog, id));
    pump();
  }
  // Opens a drop-down list and moves `downs` rows before Enter.
  static void chooseInCombo(HWND dialog, int id, int downs) {
    PlatformClick(GetDlgItem(dialog, id));
    pump();
    for (int i = 0; i < downs; ++i) PlatformPressKey(VK_DOWN, 0);
    PlatformPressKey(VK_RETURN, 0);
    pump();
  }

  ScopedPlatformHome home;
  TempFolder work, other;
  OPENFILENAME record{};
  char file[128] = "";
  char title[32] = "";
  std::vector<std::string> boxes;
  std::string boxAnswer;
};

TEST_F(FileDialogTest, AListClickOrATypedNameIsTheAnswerWithItsOffsets) {
  std::vector<std::string> files;
  ASSERT_TRUE(run(false, [&](HWND dialog) {
    files = listed(dialog, lst1);
    EXPECT_EQ(guitest::textOf(dialog), "Open");
    EXPECT_EQ(guitest::textOf(GetDlgItem(dialog, stc1)), "e:\\");
    clickRow(dialog, lst1, "readme.txt");
    EXPECT_EQ(guitest::textOf(GetDlgItem(dialog, edt1)), "readme.txt");
    press(dialog, IDOK);
  }));
  EXPECT_EQ(files, (std::vector<std::string>{"locked.txt", "notes.txt", "readme.txt"}));
  EXPECT_STREQ(file, "e:\\readme.txt");
  EXPECT_EQ(record.nFileOffset, 3);
  EXPECT_EQ(record.nFileExtension, 10);
  EXPECT_STREQ(title, "readme.txt");
  EXPECT_FALSE(record.Flags & OFN_EXTENSIONDIFFERENT);

  // Typed without extension: the default one is added.
  file[0] = '\0';
  ASSERT_TRUE(run(false, [&](HWND dialog) {
    typeName(dialog, "notes");
    press(dialog, IDOK);
  }));
  EXPECT_STREQ(file, "e:\\notes.txt");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FileDialogTest, FoldersAndDrivesChangeByDoubleClickAndTheDriveList) {
  std::vector<std::string> folders, inSub, onF;
  std::string subShown, driveShown;
  ASSERT_TRUE(run(false, [&](HWND dialog) {
    folders = listed(dialog, lst2);
    doubleClickRow(dialog, lst2, "[sub]");
    subShown = guitest::textOf(GetDlgItem(dialog, stc1));
    inSub = listed(dialog, lst1);
    chooseInCombo(dialog, cmb2, 1);  // from e: to the next drive, f:
    driveShown = guitest::textOf(GetDlgItem(dialog, stc1));
    onF = listed(dialog, lst1);
    doubleClickRow(dialog, lst1, "other.txt");
  }));
  EXPECT_EQ(folders, (std::vector<std::string>{"[sub]"}));  // the root has no [..]
  EXPECT_EQ(subShown, "e:\\sub");
  EXPECT_EQ(inSub, (std::vector<std::string>{"inner.txt"}));
  EXPECT_EQ(driveShown, "f:\\");
  EXPECT_EQ(onF, (std::vector<std::string>{"other.txt"}));
  EXPECT_STREQ(file, "f:\\other.txt");
  // The chosen folder became the current one.
  EXPECT_EQ(DosGetDrive(), 5);

  // A typed folder is entered, "[..]" climbs back.
  std::vector<std::string> back;
  ASSERT_TRUE(run(false, [&](HWND dialog) {
    typeName(dialog, "e:\\sub");
    press(dialog, IDOK);
    EXPECT_EQ(guitest::textOf(GetDlgItem(dialog, stc1)), "e:\\sub");
    doubleClickRow(dialog, lst2, "[..]");
    back = listed(dialog, lst1);
    typeName(dialog, "readme.txt");
    press(dialog, IDOK);
  }));
  EXPECT_EQ(back, (std::vector<std::string>{"locked.txt", "notes.txt", "readme.txt"}));
  EXPECT_STREQ(file, "e:\\readme.txt");
}

TEST_F(FileDialogTest, FiltersAndTypedPatternsChooseTheListedFiles) {
  std::vector<std::string> settings, typed;
  record.Flags = OFN_NOCHANGEDIR;
  ASSERT_TRUE(run(false, [&](HWND dialog) {
    chooseInCombo(dialog, cmb1, 1);
    settings = listed(dialog, lst1);
    EXPECT_EQ(guitest::textOf(GetDlgItem(dialog, edt1)), "*.qfw");
    typeName(dialog, "*.txt;*.qfw");
    press(dialog, IDOK);  // a pattern lists; it does not answer
    typed = listed(dialog, lst1);
    clickRow(dialog, lst1, "data.qfw");
    press(dialog, IDOK);
  }));
  EXPECT_EQ(settings, (std::vector<std::string>{"data.qfw"}));
  EXPECT_EQ(typed, (std::vector<std::string>{"data.qfw", "locked.txt", "notes.txt", "readme.txt"}));
  EXPECT_EQ(record.nFilterIndex, 2u);
  EXPECT_STREQ(file, "e:\\data.qfw");
  EXPECT_TRUE(record.Flags & OFN_EXTENSIONDIFFERENT);
  EXPECT_EQ(DosGetDrive(), 4);  // OFN_NOCHANGEDIR
}

TEST_F(FileDialogTest, TheHookSeesTheRecordTheSelectionsAndTheAnswerInAProgramsTemplate) {
  HookLog log;
  gHook = &log;
  log.refuseOk = 1;
  HWND owner = CreateWindow("static", "owner", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
  record.hwndOwner = owner;
  record.Flags = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_SHOWHELP;
  record.lpfnHook = recordingHook;
  record.hInstance = PlatformModuleInstance();
  record.lpTemplateName = MAKEINTRESOURCE(2137);
  record.lCustData = 77;
  std::string extraLine;
  int okPresses = 0;
  ASSERT_TRUE(run(false, [&](HWND dialog) {
    extraLine = guitest::textOf(GetDlgItem(dialog, 3000));
    clickRow(dialog, lst1, "notes.txt");
    press(dialog, psh15);
    press(dialog, IDOK);  // refused by the hook: the dialog stays
    ++okPresses;
    if (IsWindow(dialog)) {
      press(dialog, IDOK);
      ++okPresses;
    }
  }));
  DestroyWindow(owner);
  gHook = nullptr;
  EXPECT_EQ(extraLine, "No server information available.");
  EXPECT_EQ(okPresses, 2);
  EXPECT_EQ(log.initParam, reinterpret_cast<LPARAM>(&record));
  UINT ok = RegisterWindowMessage(FILEOKSTRING), selection = RegisterWindowMessage(LBSELCHSTRING),
       help = RegisterWindowMessage(HELPMSGSTRING);
  EXPECT_EQ(log.messages, (std::vector<UINT>{WM_INITDIALOG, selection, help, ok, ok}));
  ASSERT_EQ(log.selections.size(), 1u);
  EXPECT_EQ(log.selections[0].first, lst1);
  EXPECT_EQ(LOWORD(log.selections[0].second), 1);  // notes.txt is the second row
  EXPECT_EQ(HIWORD(log.selections[0].second), CD_LBSELCHANGE);
  EXPECT_STREQ(file, "e:\\notes.txt");
}

TEST_F(FileDialogTest, NamesAndFoldersThatAreNotThereAreSaidAndTheDialogStays) {
  record.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  record.lpstrInitialDir = "E:\\NOWHERE";  // not there: the current folder instead
  std::string shown;
  EXPECT_FALSE(run(false, [&](HWND dialog) {
    shown = guitest::textOf(GetDlgItem(dialog, stc1));
    typeName(dialog, "missing.txt");
    press(dialog, IDOK);
    typeName(dialog, "nowhere\\x.txt");
    press(dialog, IDOK);
    typeName(dialog, "q:\\x.txt");
    press(dialog, IDOK);
    typeName(dialog, "nowhere\\*.txt");
    press(dialog, IDOK);
    EXPECT_TRUE(IsWindow(dialog));
    press(dialog, IDCANCEL);
  }));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(shown, "e:\\");
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_NE(boxes[0].find("e:\\missing.txt\nFile not found."), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find("This folder does not exist."), std::string::npos) << boxes[1];
  EXPECT_NE(boxes[2].find("q:\\x.txt\nThis folder does not exist."), std::string::npos) << boxes[2];
  EXPECT_NE(boxes[3].find("This folder does not exist."), std::string::npos) << boxes[3];
  EXPECT_STREQ(file, "");
}

TEST_F(FileDialogTest, SaveAsAsksBeforeReplacingAndRefusesReadOnlyFiles) {
  record.Flags = OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN;
  boxAnswer = "&No";
  int step = 0;
  ASSERT_TRUE(run(true, [&](HWND dialog) {
    EXPECT_EQ(guitest::textOf(dialog), "Save As");
    typeName(dialog, "locked.txt");
    press(dialog, IDOK);  // read-only: refused
    typeName(dialog, "readme.txt");
    press(dialog, IDOK);  // exists: asked, answered No
    ++step;
    boxAnswer = "&Yes";
    press(dialog, IDOK);  // asked again, answered Yes
  }));
  EXPECT_EQ(step, 1);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NE(boxes[0].find("e:\\locked.txt\nThis file is read-only."), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find("e:\\readme.txt already exists.\nDo you want to replace it?"), std::string::npos);
  EXPECT_STREQ(file, "e:\\readme.txt");

  // A new name needs no question.
  boxes.clear();
  ASSERT_TRUE(run(true, [&](HWND dialog) {
    typeName(dialog, "fresh");
    press(dialog, IDOK);
  }));
  EXPECT_TRUE(boxes.empty());
  EXPECT_STREQ(file, "e:\\fresh.txt");
}

TEST_F(FileDialogTest, AFileOpenElsewhereAsksTheHookWhatToDo) {
  WORD held = 0;
  ASSERT_EQ(DosOpen("E:\\NOTES.TXT", DOS_OPEN_READWRITE | DOS_SHARE_DENYALL, &held), 0);
  HookLog log;
  gHook = &log;
  record.Flags = OFN_ENABLEHOOK | OFN_FILEMUSTEXIST;
  record.lpfnHook = recordingHook;
  UINT share = RegisterWindowMessage(SHAREVISTRING);
  int asked = 0;
  ASSERT_TRUE(run(false, [&](HWND dialog) {
    for (UINT answer : {UINT(OFN_SHAREWARN), UINT(OFN_SHARENOWARN), UINT(OFN_SHAREFALLTHROUGH)}) {
      log.shareAnswer = answer;
      typeName(dialog, "notes.txt");
      press(dialog, IDOK);
      ++asked;
      if (!IsWindow(dialog)) return;
    }
  }));
  DosClose(held);
  gHook = nullptr;
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(std::count(log.messages.begin(), log.messages.end(), share), 3);
  ASSERT_EQ(boxes.size(), 1u);  // only the first answer warns
  EXPECT_NE(boxes[0].find("e:\\notes.txt\nThis file is in use by another program."), std::string::npos) << boxes[0];
  EXPECT_STREQ(file, "e:\\notes.txt");
}

TEST_F(FileDialogTest, RecordsThatCannotWorkFailWithTheirReason) {
  char small[6] = "";
  record.lpstrFile = small;
  record.nMaxFile = sizeof small;
  EXPECT_FALSE(run(false, [&](HWND dialog) {
    typeName(dialog, "readme.txt");
    press(dialog, IDOK);
  }));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
  WORD needed;
  std::memcpy(&needed, small, sizeof needed);
  EXPECT_EQ(needed, sizeof "e:\\readme.txt");

  struct Case {
    const char* what;
    void (*change)(OPENFILENAME*);
    DWORD error;
  } const cases[] = {
      {"wrong size", [](OPENFILENAME* r) { r->lStructSize = 12; }, CDERR_STRUCTSIZE},
      {"no buffer", [](OPENFILENAME* r) { r->lpstrFile = nullptr; }, CDERR_INITIALIZATION},
      {"hook flag without hook", [](OPENFILENAME* r) { r->Flags = OFN_ENABLEHOOK; }, CDERR_NOHOOK},
      {"missing template",
       [](OPENFILENAME* r) {
         r->Flags = OFN_ENABLETEMPLATE;
         r->hInstance = PlatformModuleInstance();
         r->lpTemplateName = MAKEINTRESOURCE(4321);
       },
       CDERR_FINDRESFAILURE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OPENFILENAME broken = record;
    broken.lpstrFile = file;
    broken.nMaxFile = sizeof file;
    c.change(&broken);
    EXPECT_FALSE(GetOpenFileName(&broken));
    EXPECT_EQ(CommDlgExtendedError(), c.error);
  }
  EXPECT_FALSE(GetSaveFileName(nullptr));
}

}  // namespace
