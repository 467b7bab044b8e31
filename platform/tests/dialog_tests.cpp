// Dialogs from templates: creation in dialog units, the default button and
// Escape, Tab order, mnemonics, the message filter hook, timers inside the
// modal loop, and templates that cannot be made.
#include <gtest/gtest.h>

#include <platform/kernel.h>
#include <platform/testing.h>

#include "gui_test_support.h"

namespace {

using guitest::commands;
using guitest::Responder;

int runSample(std::function<void(HWND)> steps) {
  commands().clear();
  Responder responder(std::move(steps));
  return DialogBoxParam(PlatformModuleInstance(), MAKEINTRESOURCE(100), 0, guitest::recordingDialog, 0);
}

TEST(Dialogs, EnterPressesTheDefaultButtonAndEscapeCancels) {
  struct Case {
    UINT key;
    int result;
  };
  for (Case c : {Case{VK_RETURN, IDOK}, Case{VK_ESCAPE, IDCANCEL}}) {
    int result = runSample([&](HWND) { PlatformPressKey(c.key, 0); });
    EXPECT_EQ(result, c.result) << "key " << c.key;
    EXPECT_EQ(commands(), std::vector<WORD>{WORD(c.result)});
  }
}

TEST(Dialogs, ControlsArePlacedInDialogUnitsOfTheTemplateFont) {
  runSample([](HWND dialog) {
    RECT edit, ok;
    GetWindowRect(GetDlgItem(dialog, 102), &edit);
    GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
    LONG units = 0;
    RECT probe{4, 8, 0, 0};
    MapDialogRect(dialog, &probe);
    units = MAKELONG(probe.left, probe.top);
    int baseX = LOWORD(units), baseY = HIWORD(units);
    EXPECT_GT(baseX, 3);
    EXPECT_GT(baseY, 9);
    EXPECT_EQ(edit.right - edit.left, 100 * baseX / 4);
    EXPECT_EQ(ok.bottom - ok.top, 14 * baseY / 8);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    EXPECT_EQ(edit.left - origin.x, 50 * baseX / 4);
    EXPECT_EQ(guitest::textOf(dialog), "Sample");
    EndDialog(dialog, 7);
  });
}

TEST(Dialogs, TabWalksTheTabStopsInTemplateOrderAndShiftTabWalksBack) {
  std::vector<int> order;
  runSample([&](HWND dialog) {
    order.push_back(GetDlgCtrlID(GetFocus()));
    for (int i = 0; i < 7; ++i) {
      PlatformPressKey(VK_TAB, 0);
      guitest::pump();
      order.push_back(GetDlgCtrlID(GetFocus()));
    }
    PlatformPressKey(VK_TAB, MK_SHIFT);
    guitest::pump();
    order.push_back(GetDlgCtrlID(GetFocus()));
    EndDialog(dialog, 0);
  });
  // The edits, the check boxes, the first radio button of its group, the
  // buttons, then around again; Shift+Tab goes back one.
  EXPECT_EQ(order, (std::vector<int>{102, 104, 105, 106, 107, IDOK, IDCANCEL, 50, IDCANCEL}));
}

TEST(Dialogs, MnemonicsFocusTheLabelledControlOrPressTheButton) {
  std::string typed;
  runSample([&](HWND dialog) {
    SetFocus(GetDlgItem(dialog, 105));
    PlatformTypeText("p");  // the label "&Password:" leads to its edit
    guitest::pump();
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 104);
    PlatformTypeText("xy");
    guitest::pump();
    typed = guitest::textOf(GetDlgItem(dialog, 104));
    PlatformPressKey('H', 0x10);  // Alt+H presses Help
    guitest::pump();
    EndDialog(dialog, 0);
  });
  EXPECT_EQ(typed, "xy");
  EXPECT_EQ(commands(), std::vector<WORD>{50});
}

TEST(Dialogs, DmSetDefIdMovesTheDefaultToAnotherButton) {
  runSample([](HWND dialog) {
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    SendMessage(dialog, DM_SETDEFID, 50, 0);
    EXPECT_EQ(LOWORD(SendMessage(dialog, DM_GETDEFID, 0, 0)), 50);
    EXPECT_TRUE(SendDlgItemMessage(dialog, 50, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    EXPECT_TRUE(SendDlgItemMessage(dialog, IDOK, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON);
    SetFocus(GetDlgItem(dialog, 102));
    PlatformPressKey(VK_RETURN, 0);
    guitest::pump();
    EndDialog(dialog, 0);
  });
  EXPECT_EQ(commands(), std::vector<WORD>{50});
}

TEST(Dialogs, BadTemplatesAndMissingResourcesFailWithMinusOne) {
  HINSTANCE self = PlatformModuleInstance();
  EXPECT_EQ(DialogBoxParam(self, MAKEINTRESOURCE(300), 0, guitest::recordingDialog, 0), -1);
  EXPECT_EQ(DialogBoxParam(self, MAKEINTRESOURCE(999), 0, guitest::recordingDialog, 0), -1);
  EXPECT_EQ(DialogBoxParam(self, "NOSUCHNAME", 0, guitest::recordingDialog, 0), -1);
  EXPECT_EQ(DialogBoxParam(self, MAKEINTRESOURCE(100), 0x7777, guitest::recordingDialog, 0), -1);
  EXPECT_EQ(CreateDialog(self, MAKEINTRESOURCE(300), 0, guitest::recordingDialog), 0);
  EXPECT_EQ(PlatformFindWindow(0, nullptr, -1, "Broken"), 0);  // nothing was left behind
}

int gTicks = 0;
BOOL CALLBACK timerDialog(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetTimer(dialog, 9, 50, nullptr);
    return TRUE;
  }
  if (message == WM_TIMER && ++gTicks == 3) EndDialog(dialog, 33);
  return FALSE;
}

TEST(Dialogs, TimersTickInsideTheModalLoopWhileItSleeps) {
  gTicks = 0;
  int result = DialogBoxParam(PlatformModuleInstance(), MAKEINTRESOURCE(100), 0, timerDialog, 0);
  EXPECT_EQ(result, 33);
  EXPECT_EQ(gTicks, 3);
}

std::vector<int> gFiltered;
LRESULT CALLBACK helpFilter(int code, WPARAM, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
    gFiltered.push_back(GetDlgCtrlID(msg->hwnd));
    PostMessage(GetParent(msg->hwnd), WM_COMMAND, 50, 0);
    return TRUE;
  }
  return FALSE;
}

TEST(Dialogs, TheMessageFilterHookSeesKeysOfTheModalLoopFirst) {
  gFiltered.clear();
  HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, helpFilter, PlatformModuleInstance(), 0);
  ASSERT_NE(hook, 0);
  runSample([](HWND) {
    PlatformPressKey(VK_F1, 0);
    PlatformPressKey(VK_ESCAPE, 0);
  });
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  EXPECT_FALSE(UnhookWindowsHookEx(hook));
  EXPECT_EQ(gFiltered, std::vector<int>{102});  // the focus was on the first edit
  EXPECT_EQ(commands(), (std::vector<WORD>{50, IDCANCEL}));
}

TEST(Dialogs, AModelessDialogTakesItsKeysThroughIsDialogMessage) {
  commands().clear();
  HWND dialog = CreateDialog(PlatformModuleInstance(), MAKEINTRESOURCE(100), 0, guitest::recordingDialog);
  ASSERT_NE(dialog, 0);
  ShowWindow(dialog, SW_SHOW);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 102));
  PlatformTypeText("abc");
  PlatformPressKey(VK_TAB, 0);
  PlatformTypeText("d");
  guitest::pump();
  EXPECT_EQ(guitest::textOf(GetDlgItem(dialog, 102)), "abc");
  EXPECT_EQ(guitest::textOf(GetDlgItem(dialog, 104)), "d");
  PlatformPressKey(VK_ESCAPE, 0);
  guitest::pump();
  EXPECT_EQ(commands(), std::vector<WORD>{IDCANCEL});
  DestroyWindow(dialog);
  EXPECT_FALSE(IsWindow(dialog));
}

BOOL CALLBACK destroyingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && wParam == IDOK) {
    DestroyWindow(dialog);  // the window goes while its own handler runs
    return TRUE;
  }
  return message == WM_INITDIALOG;
}

TEST(Dialogs, ADialogDestroyedInItsOwnHandlerEndsTheLoopSafely) {
  Responder responder([](HWND) { PlatformPressKey(VK_RETURN, 0); });
  EXPECT_EQ(DialogBoxParam(PlatformModuleInstance(), MAKEINTRESOURCE(100), 0, destroyingDialog, 0), -1);
  EXPECT_EQ(PlatformActiveModalDialog(), 0);
}

TEST(Dialogs, TheOwnerIsDisabledWhileTheModalDialogRunsAndGetsTheFocusBack) {
  HWND owner = CreateDialog(PlatformModuleInstance(), MAKEINTRESOURCE(400), 0, guitest::recordingDialog);
  ShowWindow(owner, SW_SHOW);
  bool disabledMeanwhile = false;
  HWND modal = 0;
  Responder responder([&](HWND dialog) {
    disabledMeanwhile = !IsWindowEnabled(owner);
    modal = PlatformActiveModalDialog();
    EXPECT_EQ(GetActiveWindow(), dialog);
    // A click on the disabled owner goes nowhere.
    PlatformClick(GetDlgItem(owner, IDOK));
    PlatformPressKey(VK_ESCAPE, 0);
  });
  commands().clear();
  int result = DialogBoxParam(PlatformModuleInstance(), MAKEINTRESOURCE(100), owner, guitest::recordingDialog, 0);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(disabledMeanwhile);
  EXPECT_NE(modal, 0);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(commands(), std::vector<WORD>{IDCANCEL});
  DestroyWindow(owner);
}

}  // namespace

namespace {

TEST(MessageBoxes, TheResponderReadsTheBoxAndAnswersIt) {
  struct Case {
    UINT type;
    UINT key;
    int expected;
  };
  for (Case c : {Case{MB_OK | MB_ICONEXCLAMATION, VK_RETURN, IDOK}, Case{MB_OK, VK_ESCAPE, IDOK},
                 Case{MB_YESNO | MB_ICONQUESTION, VK_RETURN, IDYES},
                 Case{MB_YESNOCANCEL | MB_DEFBUTTON2, VK_RETURN, IDNO}, Case{MB_OKCANCEL, VK_ESCAPE, IDCANCEL}}) {
    std::string caption, text;
    guitest::Responder responder([&](HWND box) {
      caption = guitest::textOf(box);
      text = guitest::textOf(PlatformFindWindow(box, "static", -1, "Delete the file?"));
      PlatformPressKey(c.key, 0);
    });
    EXPECT_EQ(MessageBox(0, "Delete the file?", "Ondrel FTP", c.type), c.expected) << c.type;
    EXPECT_EQ(caption, "Ondrel FTP");
    EXPECT_EQ(text, "Delete the file?");
  }
  guitest::Responder clickNo([](HWND box) { PlatformClick(PlatformFindWindow(box, "button", IDNO, nullptr)); });
  EXPECT_EQ(MessageBox(0, "Sure?", nullptr, MB_YESNO), IDNO);
}

}  // namespace

namespace {

TEST(HostResponders, ADialogIsDescribedInWordsAndAnsweredWithItsDefault) {
  std::string said;
  struct Context {
    std::string* said;
  } context{&said};
  PLATFORMDIALOGRESPONDER previous = PlatformSetDialogResponder(
      [](HWND dialog, void* self) {
        char text[512];
        PlatformDescribeDialog(dialog, text, sizeof text);
        *static_cast<Context*>(self)->said = text;
        PlatformAnswerWithDefault(dialog, nullptr);
      },
      &context);
  EXPECT_EQ(MessageBox(0, "Replace the file?", "Ondrel FTP", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(said, "Ondrel FTP\nReplace the file?\n[Yes] [No]");
  EXPECT_EQ(DialogBoxParam(PlatformModuleInstance(), MAKEINTRESOURCE(100), 0, guitest::recordingDialog, 0), IDOK);
  EXPECT_EQ(said, "Sample\nName:\nPassword:\n[OK] [Cancel] [Help]");
  PlatformSetDialogResponder(previous, nullptr);
  char small[4];
  EXPECT_EQ(PlatformDescribeDialog(0x7777, small, sizeof small), 0);
  EXPECT_STREQ(small, "");
}

}  // namespace

namespace {

std::vector<UINT> gClassMessages;
LRESULT CALLBACK ownDialogClass(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  bool command = message == WM_COMMAND && HIWORD(lParam) <= 1;  // not the edit's notifications
  if (message == WM_CREATE || message == WM_INITDIALOG || command) gClassMessages.push_back(message);
  return DefDlgProc(dialog, message, wParam, lParam);
}

TEST(Dialogs, ATemplateWithItsOwnClassRunsThatClassFirst) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ownDialogClass;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.lpszClassName = "testDialogClass";
  wc.hInstance = PlatformModuleInstance();
  ASSERT_TRUE(RegisterClass(&wc));
  gClassMessages.clear();
  Responder responder([](HWND dialog) {
    char name[32];
    GetClassName(dialog, name, sizeof name);
    EXPECT_STREQ(name, "testDialogClass");
    SetWindowLong(dialog, DWL_USER, 1234);
    EXPECT_EQ(GetWindowLong(dialog, DWL_USER), 1234);
    PlatformTypeText("x");
    PlatformPressKey(VK_RETURN, 0);
  });
  commands().clear();
  EXPECT_EQ(DialogBoxParam(PlatformModuleInstance(), MAKEINTRESOURCE(800), 0, guitest::recordingDialog, 0), IDOK);
  EXPECT_EQ(gClassMessages, (std::vector<UINT>{WM_CREATE, WM_INITDIALOG, WM_COMMAND}));
  EXPECT_TRUE(UnregisterClass("testDialogClass", PlatformModuleInstance()));
}

}  // namespace
