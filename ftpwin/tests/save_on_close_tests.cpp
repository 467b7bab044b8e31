// The offer to save changed settings, run over the engine's settings store:
// each rule of SAVE-SETTINGS-ON-CLOSE and each answer to the question, the
// made name beside another server's file, and the list of changes.
#include <gtest/gtest.h>

#include <ftpcore.h>
#include <platform/display.h>
#include <platform/dos.h>
#include <uikit.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../settings_resources.h"
#include "settings/save_on_close.h"
#include "settings/settings_record.h"
#include "test_home.h"

namespace ftpwin::settings {
namespace {

using platform::testing::readFile;

class SaveOnClose : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformDosReset();
    PlatformDosMapDrive(2, work.path().c_str());  // C:
    handle = FTPGETHANDLE(FTPSTACK_DOS, 0, 0, 0, "", "");
    ASSERT_NE(handle, 0);
    s.size = FTPSETTINGS_SIZE;
    FTPREADCONFIG(handle, &s, nullptr, FTPCONFIG_QUIET | 2, 0);
    FTPREMEMBERSETTINGS(handle, &s);
    std::snprintf(s.texts[FTPS_SERVERNAME], sizeof s.texts[0], "%s", "ftp.microvax.example");
    std::snprintf(s.texts[FTPS_USERNAME], sizeof s.texts[0], "%s", "joe");
    s.booleans[FTPB_ANONYMOUS] = 0;
    previous = PlatformSetDialogResponder(&SaveOnClose::respond, this);
  }
  void TearDown() override {
    PlatformSetDialogResponder(previous, nullptr);
    if (handle) FTPCLOSEHANDLE(handle);
    PlatformDosReset();
  }

  static void respond(HWND dialog, void* self) {
    auto& t = *static_cast<SaveOnClose*>(self);
    if (GetDlgItem(dialog, IDC_SHOW_CHANGES)) {
      char text[300] = "";
      GetDlgItemText(dialog, IDC_SAVE_CHANGES_TEXT, text, sizeof text);
      t.asked.push_back(text);
      if (!t.picture.empty()) PlatformSaveScreenshot(dialog, t.picture.c_str());
      for (int button : t.presses) {
        PlatformClick(GetDlgItem(dialog, button));
        PlatformPumpMessages(0);
      }
      return;
    }
    char text[1100] = "";
    PlatformWindowText(GetDlgItem(dialog, QMB_TEXT_ID), text, sizeof text);
    t.boxes.push_back(text);
    PlatformClick(GetDlgItem(dialog, IDOK));
  }

  bool changed() {
    char text[801];
    return FTPCONFIGCHANGED(handle, &s, text, sizeof text) == 1;
  }

  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder work;
  FTPHANDLE handle = 0;
  FTPSETTINGS s{};
  SettingsFileState state{"", "C:\\"};
  std::vector<int> presses;
  std::vector<std::string> asked, boxes;
  std::string picture;
  PLATFORMDIALOGRESPONDER previous = nullptr;
};

TEST_F(SaveOnClose, EachRuleAndAnswerSavesOrForgetsTheChanges) {
  struct Case {
    const char* name;
    WORD rule;
    std::vector<int> presses;
    SaveOutcome outcome;
    bool written, stillChanged;
  };
  const Case cases[] = {
      {"Yes saves without asking", kSaveAlways, {}, SaveOutcome::Saved, true, false},
      {"No forgets without asking", kSaveNever, {}, SaveOutcome::NotSaved, false, false},
      {"confirmed with Yes", kSaveConfirm, {IDYES}, SaveOutcome::Saved, true, false},
      {"answered No", kSaveConfirm, {IDNO}, SaveOutcome::NotSaved, false, false},
      {"cancelled", kSaveConfirm, {IDCANCEL}, SaveOutcome::Cancelled, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(work.file("ftp_micr.qfw"));
    FTPREMEMBERSETTINGS(handle, &s);
    s.texts[FTPS_SERVERNAME][0] = 'F';  // a change again
    ASSERT_TRUE(changed());
    setChoice(s, FTPE_SAVE_SETTINGS_ON_CLOSE, c.rule);
    presses = c.presses;
    asked.clear();
    state.currentFile.clear();
    EXPECT_EQ(offerToSave(handle, &s, state, 0), c.outcome);
    EXPECT_EQ(asked.size(), c.rule == kSaveConfirm ? 1u : 0u);
    EXPECT_EQ(std::filesystem::exists(work.file("ftp_micr.qfw")), c.written);
    EXPECT_EQ(changed(), c.stillChanged) << "not offered again once answered";
    if (c.written) {
      EXPECT_EQ(state.currentFile, "c:\\ftp_micr.qfw");
    }
    s.texts[FTPS_SERVERNAME][0] = 'f';
  }
  EXPECT_TRUE(boxes.empty());
}

// Show Changes lists what changed and the question stays; the file of
// another server keeps its name and contents, ours gets the next name.
TEST_F(SaveOnClose, ShowChangesListsThemAndAnotherServersFileIsLeftAlone) {
  const std::string other = "[FTP Settings]\r\nOndrel FTP=\r\nSERVERNAME=ftp.other.example\r\n";
  platform::testing::writeFile(work.file("ftp_micr.qfw"), other);
  setChoice(s, FTPE_SAVE_SETTINGS_ON_CLOSE, kSaveConfirm);
  presses = {IDC_SHOW_CHANGES, IDYES};
  const char* folder = std::getenv("ONDREL_BINARY_DIR");
  if (folder) {
    std::filesystem::create_directories(std::string(folder) + "/screens");
    picture = std::string(folder) + "/screens/ftpwin_save_changes.png";
  }
  EXPECT_EQ(offerToSave(handle, &s, state, 0), SaveOutcome::Saved);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Save changes to c:\\ftp_mic0.qfw?");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("The following settings have changed:\n", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("SERVERNAME"), std::string::npos) << boxes[0];
  EXPECT_EQ(readFile(work.file("ftp_micr.qfw")), other);
  EXPECT_NE(readFile(work.file("ftp_mic0.qfw")).find("ftp.microvax.example"), std::string::npos);
}

}  // namespace
}  // namespace ftpwin::settings
