// The option pages driven through the test API over a settings record:
// each page stores what was set, numbers beyond their range are put at the
// nearer end with the dialog left open, the translation page's exclusions
// and enabling rules hold, and the passthrough password is never shown.
#include <gtest/gtest.h>

#include <ftpcore.h>
#include <platform/display.h>
#include <platform/kernel.h>
#include <platform/user.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "dialogs/option_dialog.h"
#include "settings/settings_record.h"
#include "test_home.h"

namespace ftpwin::dialogs {
namespace {

using settings::choiceOf;
using settings::switchOf;
using settings::textOf;

WORD numberOf(const FTPSETTINGS& s, int index) {
  WORD value;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&s) + offsetof(FTPSETTINGS, numbers) + index * 2, 2);
  return value;
}

class OptionPages : public ::testing::Test {
 protected:
  void SetUp() override {
    handle = FTPGETHANDLE(FTPSTACK_DOS, 0, 0, 0, "", "");
    s.size = FTPSETTINGS_SIZE;
    FTPREADCONFIG(handle, &s, nullptr, FTPCONFIG_QUIET | 2, 0);
    previous = PlatformSetDialogResponder(&OptionPages::respond, this);
  }
  void TearDown() override {
    PlatformSetDialogResponder(previous, nullptr);
    FTPCLOSEHANDLE(handle);
  }

  int run(OptionPage page, std::function<void(HWND)> steps, const char* picture = nullptr) {
    steps_ = std::move(steps);
    picture_ = picture ? picture : "";
    request.settings = &s;
    request.handle = handle;
    request.page = page;
    return runOptionDialog(0, request);
  }

  static void respond(HWND dialog, void* self) {
    auto& t = *static_cast<OptionPages*>(self);
    t.steps_(dialog);
    PlatformPumpMessages(0);
    if (!t.picture_.empty()) {
      if (const char* folder = std::getenv("ONDREL_BINARY_DIR")) {
        std::filesystem::create_directories(std::string(folder) + "/screens");
        PlatformSaveScreenshot(dialog, (std::string(folder) + "/screens/" + t.picture_).c_str());
      }
    }
    if (IsWindow(dialog) && IsWindowVisible(dialog)) EndDialog(dialog, 2);
  }

  FTPHANDLE handle = 0;
  FTPSETTINGS s{};
  OptionRequest request;
  platform::testing::ScopedPlatformHome home;
  std::function<void(HWND)> steps_;
  std::string picture_;
  PLATFORMDIALOGRESPONDER previous = nullptr;
};

void settle() { PlatformPumpMessages(0); }
void click(HWND d, int id) {
  PlatformClick(GetDlgItem(d, id));
  settle();
}
void type(HWND d, int id, const char* text) {
  HWND field = GetDlgItem(d, id);
  PlatformClick(field);
  settle();
  SendMessage(field, EM_SETSEL, 0, MAKELONG(0, -1));
  PlatformPressKey(VK_DELETE, 0);
  PlatformTypeText(text);
  settle();
}
void choose(HWND d, int id, int position) {
  SendDlgItemMessage(d, id, CB_SETCURSEL, WPARAM(position), 0);
  SendMessage(d, WM_COMMAND, WPARAM(id), MAKELPARAM(GetDlgItem(d, id), CBN_SELCHANGE));
  settle();
}
bool enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != 0; }
bool isChecked(HWND d, int id) { return IsDlgButtonChecked(d, id) != 0; }
std::string text(HWND d, int id) {
  char buffer[100] = "";
  GetDlgItemText(d, id, buffer, sizeof buffer);
  return buffer;
}

TEST_F(OptionPages, EachPageStoresWhatWasSetAndCancelStoresNothing) {
  FTPSETTINGS before = s;
  EXPECT_EQ(run(kPageDisplay,
                [](HWND d) {
                  click(d, switchControl(FTPB_DISPLAY_SERVER_ERROR));
                  type(d, numberControl(FTPNUM_SCROLL_SPEED), "7");
                  choose(d, choiceControl(FTPE_WINDOW_SAVED), 1);
                  click(d, IDCANCEL);
                }),
            0);
  EXPECT_EQ(std::memcmp(&before, &s, sizeof s), 0) << "Cancel changed the record";

  EXPECT_EQ(run(
                kPageDisplay,
                [](HWND d) {
                  click(d, switchControl(FTPB_DISPLAY_SERVER_ERROR));
                  type(d, numberControl(FTPNUM_SCROLL_SPEED), "7");
                  type(d, numberControl(FTPNUM_MAX_LINES_TO_TYPE), "300");
                  choose(d, choiceControl(FTPE_WINDOW_SAVED), 1);
                  click(d, IDOK);
                },
                "ftpwin_display_options.png"),
            1);
  EXPECT_NE(switchOf(s, FTPB_DISPLAY_SERVER_ERROR), switchOf(before, FTPB_DISPLAY_SERVER_ERROR));
  EXPECT_EQ(numberOf(s, FTPNUM_SCROLL_SPEED), 7);
  EXPECT_EQ(numberOf(s, FTPNUM_MAX_LINES_TO_TYPE), 300);
  EXPECT_EQ(choiceOf(s, FTPE_WINDOW_SAVED), 2) << "\"As Default\"";
  char stored[20] = "";
  GetPrivateProfileString("FTP Global Data", "SCROLL-SPEED", "", stored, sizeof stored, "qftp.ini");
  EXPECT_STREQ(stored, "7") << "OK records the program-wide settings";

  request.systemFontInLists = true;
  EXPECT_EQ(run(
                kPagePreferences,
                [](HWND d) {
                  click(d, switchControl(FTPB_CONFIRM_DELETE));
                  click(d, switchControl(FTPB_KANJI_PRESERVE_FILENAMES));
                  click(d, IDOK);
                },
                "ftpwin_preferences.png"),
            1);
  EXPECT_NE(switchOf(s, FTPB_CONFIRM_DELETE), switchOf(before, FTPB_CONFIRM_DELETE));
  EXPECT_TRUE(switchOf(s, FTPB_KANJI_PRESERVE_FILENAMES));

  EXPECT_EQ(run(kPageConnection,
                [](HWND d) {
                  type(d, stringControl(FTPS_ACCOUNT), "acct7");
                  type(d, numberControl(FTPNUM_PORT_NUMBER), "2121");
                  choose(d, choiceControl(FTPE_SAVE_SETTINGS_ON_CLOSE), 2);
                  click(d, IDOK);
                }),
            1);
  EXPECT_EQ(textOf(s, FTPS_ACCOUNT), "acct7");
  EXPECT_EQ(numberOf(s, FTPNUM_PORT_NUMBER), 2121);
  EXPECT_EQ(choiceOf(s, FTPE_SAVE_SETTINGS_ON_CLOSE), 2);
}

// Beyond the range: put at the nearer end, a beep, the focus there, and the
// dialog stays; whether OK is clicked (the field is left first) or Enter.
TEST_F(OptionPages, NumbersBeyondTheirRangeArePutAtTheNearerEndAndTheDialogStays) {
  struct Case {
    OptionPage page;
    int number;
    const char* typed;
    WORD held;
    bool byEnter;
  };
  const Case cases[] = {
      {kPageConnection, FTPNUM_TIMEOUT_CONNECT, "70000", 65535, false},
      {kPageConnection, FTPNUM_TIMEOUT_CONNECT, "99999", 65535, true},
      {kPageTranslation, FTPNUM_SPACES_PER_TAB, "0", 1, false},
      {kPageTranslation, FTPNUM_SPACES_PER_TAB, "25", 20, true},
      {kPageDisplay, FTPNUM_SCROLL_SPEED, "0", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    int beeps = PlatformBeepCount();
    EXPECT_EQ(run(c.page,
                  [&](HWND d) {
                    type(d, numberControl(c.number), c.typed);
                    if (c.byEnter) {
                      PlatformPressKey(VK_RETURN, 0);
                      settle();
                    } else {
                      click(d, IDOK);
                    }
                    EXPECT_EQ(PlatformActiveModalDialog(), d) << "the dialog stays open";
                    EXPECT_EQ(PlatformBeepCount(), beeps + 1);
                    EXPECT_EQ(GetFocus(), GetDlgItem(d, numberControl(c.number)));
                    EXPECT_EQ(text(d, numberControl(c.number)), std::to_string(c.held));
                    click(d, IDOK);
                  }),
              1);
    EXPECT_EQ(numberOf(s, c.number), c.held);
  }
}

// "Windows Date Format" needs dates the program can read; "Preserve Kanji
// Filenames" needs the system font in lists and, logged in with automatic
// determination, a server that keeps such names.
TEST_F(OptionPages, DisplayAndPreferenceSwitchesAreEnabledOnlyWhereTheyApply) {
  struct DisplayCase {
    BYTE autoDetect;
    WORD dateStyle;
    bool enabled;
  };
  for (const DisplayCase& c : {DisplayCase{0, 0, false}, DisplayCase{1, 0, true}, DisplayCase{0, 33, true}}) {
    s.booleans[FTPB_AUTO_DETECT_SERVER] = c.autoDetect;
    settings::setChoice(s, FTPE_SERVER_DATE_STYLE, c.dateStyle);
    run(kPageDisplay, [&](HWND d) {
      EXPECT_EQ(enabled(d, switchControl(FTPB_SERVER_DATE_LIKE_CLIENT)), c.enabled)
          << int(c.autoDetect) << " " << c.dateStyle;
      click(d, IDCANCEL);
    });
  }
  struct PreferenceCase {
    bool systemFont, loggedIn;
    BYTE autoDetect;
    bool preserves, enabled;
  };
  const PreferenceCase cases[] = {
      {false, false, 0, false, false}, {true, false, 1, false, true}, {true, true, 1, false, false},
      {true, true, 1, true, true},     {true, true, 0, false, true},
  };
  for (const PreferenceCase& c : cases) {
    request.systemFontInLists = c.systemFont;
    request.loggedIn = c.loggedIn;
    request.preserveNames = c.preserves;
    s.booleans[FTPB_AUTO_DETECT_SERVER] = c.autoDetect;
    run(kPagePreferences, [&](HWND d) {
      EXPECT_EQ(enabled(d, switchControl(FTPB_KANJI_PRESERVE_FILENAMES)), c.enabled)
          << c.systemFont << c.loggedIn << int(c.autoDetect) << c.preserves;
      click(d, IDCANCEL);
    });
  }
}

TEST_F(OptionPages, TranslationSwitchesExcludeEachOtherInEachDirection) {
  run(
      kPageTranslation,
      [](HWND d) {
        click(d, switchControl(FTPB_TRANSLATE_FILES));
        choose(d, choiceControl(FTPE_ASCII_SERVER_TYPE), 2);  // HP Roman8
        click(d, switchControl(FTPB_ISO7_TO_ROMAN8));
        choose(d, choiceControl(FTPE_ASCII_SERVER_TYPE), 1);  // ISO Latin-1
        EXPECT_TRUE(enabled(d, choiceControl(FTPE_NATIONAL_REPLACEMENT_SET))) << "a conversion is checked";
        click(d, switchControl(FTPB_NRC_TO_MCS));
        EXPECT_TRUE(isChecked(d, switchControl(FTPB_NRC_TO_MCS)));
        EXPECT_FALSE(isChecked(d, switchControl(FTPB_ISO7_TO_ROMAN8))) << "NRC to MCS clears ISO-7 to Roman-8";
        click(d, switchControl(FTPB_MCS_TO_NRC));
        choose(d, choiceControl(FTPE_ASCII_SERVER_TYPE), 2);
        click(d, switchControl(FTPB_ROMAN8_TO_ISO7));
        EXPECT_FALSE(isChecked(d, switchControl(FTPB_MCS_TO_NRC))) << "Roman-8 to ISO-7 clears MCS to NRC";
        choose(d, choiceControl(FTPE_ASCII_SERVER_TYPE), 1);
        click(d, IDOK);
      },
      "ftpwin_translation_options.png");
  EXPECT_TRUE(switchOf(s, FTPB_NRC_TO_MCS));
  EXPECT_FALSE(switchOf(s, FTPB_ISO7_TO_ROMAN8));
  EXPECT_TRUE(switchOf(s, FTPB_ROMAN8_TO_ISO7));
  EXPECT_FALSE(switchOf(s, FTPB_MCS_TO_NRC));
  EXPECT_EQ(choiceOf(s, FTPE_ASCII_SERVER_TYPE), 'I');
}

TEST(TranslationRules, EachControlIsEnabledOnlyWhereItMeansSomething) {
  enum { kDec, kLatin, kRoman8, kDos, kJis, kEuc, kDecKanji };
  struct Case {
    const char* name;
    TranslationState state;
    TranslationEnables expected;
  };
  const Case cases[] = {
      {"nothing translated", {false, false, kRoman8}, {false, false, false, false, false, false, false, false, false}},
      {"files, Roman8", {true, false, kRoman8}, {true, true, false, false, false, false, false, true, false}},
      {"messages only, Roman8", {false, true, kRoman8}, {true, false, false, false, false, false, false, true, false}},
      {"files, Latin-1, NRC checked",
       {true, false, kLatin, false, false, true},
       {false, false, true, true, false, false, false, true, true}},
      {"messages, DEC, nothing checked",
       {false, true, kDec},
       {false, false, true, false, false, false, false, true, false}},
      {"files, DOS", {true, false, kDos, true}, {false, false, false, false, false, false, false, true, false}},
      {"files, JIS", {true, false, kJis}, {false, false, false, false, true, true, true, true, false}},
      {"files, EUC without detection",
       {true, false, kEuc},
       {false, false, false, false, true, false, false, true, false}},
      {"files, EUC detected",
       {true, false, kEuc, false, false, false, false, true},
       {false, false, false, false, true, true, false, true, false}},
      {"messages, DEC Kanji", {false, true, kDecKanji}, {false, false, false, false, true, true, false, true, false}},
  };
  for (const Case& c : cases) {
    TranslationEnables e = translationEnables(c.state);
    const bool got[] = {e.iso7ToRoman8, e.roman8ToIso7, e.nrcToMcs,      e.mcsToNrc,   e.kanjiDetect,
                        e.fullToHalf,   e.halfToFull,   e.characterSets, e.nationalSet};
    const TranslationEnables& x = c.expected;
    const bool want[] = {x.iso7ToRoman8, x.roman8ToIso7, x.nrcToMcs,      x.mcsToNrc,   x.kanjiDetect,
                         x.fullToHalf,   x.halfToFull,   x.characterSets, x.nationalSet};
    for (size_t i = 0; i < std::size(got); ++i) EXPECT_EQ(got[i], want[i]) << c.name << ", control " << i;
  }
}

// "Save Password" is PROMPT-PASSWORD the other way round; the passthrough
// user, password and its switch belong to "SITE servername" only; and the
// passthrough password stays masked.
TEST_F(OptionPages, ConnectionPageInvertsSavePasswordAndMasksThePassthroughPassword) {
  std::snprintf(s.texts[FTPS_PASSTHROUGH_PASSWORD], sizeof s.texts[0], "%s", "hunter2");
  std::snprintf(s.texts[FTPS_PASSTHROUGH_SERVERNAME], sizeof s.texts[0], "%s", "gate.example");
  s.booleans[FTPB_PROMPT_PASSWORD] = 1;
  run(
      kPageConnection,
      [](HWND d) {
        EXPECT_FALSE(isChecked(d, switchControl(FTPB_PROMPT_PASSWORD)));
        HWND password = GetDlgItem(d, stringControl(FTPS_PASSTHROUGH_PASSWORD));
        EXPECT_NE(GetWindowLong(password, GWL_STYLE) & ES_PASSWORD, 0);
        EXPECT_TRUE(enabled(d, stringControl(FTPS_PASSTHROUGH_USERNAME)));
        choose(d, choiceControl(FTPE_PASSTHROUGH_SERVER_STYLE), 1);
        for (int id : {stringControl(FTPS_PASSTHROUGH_USERNAME), stringControl(FTPS_PASSTHROUGH_PASSWORD),
                       switchControl(FTPB_SAVE_PASSTHROUGH_PASSWORD)})
          EXPECT_FALSE(enabled(d, id)) << id;
        choose(d, choiceControl(FTPE_PASSTHROUGH_SERVER_STYLE), 0);
        type(d, numberControl(FTPNUM_TIMEOUT_CONNECT), "70000");
        click(d, IDOK);  // held at 65535, stays open: the picture shows it
      },
      "ftpwin_connection_options.png");
  EXPECT_TRUE(switchOf(s, FTPB_PROMPT_PASSWORD)) << "not stored: the dialog was left open";
}

}  // namespace
}  // namespace ftpwin::dialogs
