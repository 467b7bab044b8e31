// The drive list: which drives it shows and how (class and text from the
// drive type, the CD-ROM extension, the volume label and the network
// connection), choosing a drive by its letter, and its size.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include <platform/dos.h>
#include <platform/testing.h>

#include "control_host.h"
#include "drvlist/drive_probe.h"
#include "test_home.h"

namespace {

using uikit::testing::ControlHost;
using uikit::testing::pump;

constexpr int kListId = 50;

// A, C to G mapped; their kinds and labels declared in platform.ini.
class DriveMap : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string ini = "[Drives]\n";
    for (char letter : std::string("ACDEFG")) {
      std::string folder = root.file(std::string(1, letter));
      ::mkdir(folder.c_str(), 0777);
      ini += std::string(1, letter) + "=" + folder + "\n";
    }
    ini +=
        "[Drive A]\nType=removable\n"
        "[Drive C]\nLabel=Work Disk\n"
        "[Drive D]\nType=cdrom\nLabel=ONDREL_CD\n"
        "[Drive E]\nLabel=MS-RAMDRIVE\n"
        "[Drive F]\nType=network\nConnection=\\\\FILES\\Public\n";
    platform::testing::writeFile(home.path() + "/platform.ini", ini);
    PlatformDosReset();
    ASSERT_EQ(DosSetDrive(4), DOSERR_NONE);  // E: is current
  }
  void TearDown() override { PlatformDosReset(); }

  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder root;
};

TEST_F(DriveMap, EachDriveShowsItsClassAndText) {
  struct Shown {
    WORD driveClass;
    WORD drive;
    std::string text;
    bool operator==(const Shown&) const = default;
  };
  std::vector<Shown> shown;
  for (const uikit::DrivePresentation& d : uikit::presentDrives(true)) shown.push_back({d.driveClass, d.drive, d.text});
  std::vector<Shown> expected = {
      {DRIVECLASS_REMOVABLE, 0, "a:"},
      {DRIVECLASS_FIXED, 2, "c:  work disk"},  // found as "WORK DIS.K"
      {DRIVECLASS_CDROM, 3, "d:"},
      {DRIVECLASS_RAMDISK, 4, "e:  ms-ramdrive"},
      {DRIVECLASS_NETWORK, 5, "f:  \\\\files\\public"},
      {DRIVECLASS_FIXED, 6, "g:"},
  };
  EXPECT_EQ(shown.size(), expected.size());
  for (size_t i = 0; i < std::min(shown.size(), expected.size()); ++i) {
    EXPECT_EQ(shown[i].driveClass, expected[i].driveClass) << expected[i].text;
    EXPECT_EQ(shown[i].drive, expected[i].drive) << expected[i].text;
    EXPECT_EQ(shown[i].text, expected[i].text);
  }
  // Before 3.10 network names are not asked for.
  EXPECT_EQ(uikit::presentDrives(false)[4].text, "f:");
}

TEST(DriveLabels, BecomeLowerCaseWithTheDotOfAnEightPlusThreeLabelRemoved) {
  struct Case {
    const char* found;
    const char* text;
  };
  for (Case c : {Case{"MS-RAMDR.IVE", "ms-ramdrive"}, Case{"DATA", "data"}, Case{"ABCDEFGH", "abcdefgh"},
                 Case{"ABC.DEF", "abc.def"}, Case{"", ""}})
    EXPECT_EQ(uikit::labelText(c.found), c.text) << c.found;
}

class DriveList : public DriveMap {
 protected:
  void SetUp() override {
    DriveMap::SetUp();
    list = host.add("uikitQdrvlist", "", 0, kListId, 10, 10, 180, 150);
    ASSERT_NE(list, 0);
    combo = GetWindow(list, GW_CHILD);
    ASSERT_NE(combo, 0);
  }
  ControlHost host;
  HWND list = 0, combo = 0;
};

TEST_F(DriveList, FillsInDriveOrderAndSelectsTheCurrentDriveQuietly) {
  uikit::testing::notifications().clear();
  EXPECT_EQ(SendMessage(list, DRVLIST_FILL, 0, 0), 3);  // E: is the fourth item
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 6);
  EXPECT_EQ(SendMessage(list, DRVLIST_GETDRIVE, 0, 0), 4);
  EXPECT_TRUE(ControlHost::codesOf(kListId).empty());
  // Filling again replaces the items.
  SendMessage(list, DRVLIST_FILL, 0, 0);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 6);
}

TEST_F(DriveList, ASelectedDriveByLetterInEitherCase) {
  SendMessage(list, DRVLIST_FILL, 0, 0);
  struct Case {
    WPARAM letter;
    LPARAM notify;
    int drive;
    bool notified;
  };
  for (Case c : {Case{'c', 0, 2, false}, Case{'F', 1, 5, true}, Case{'a', 1, 0, true}, Case{'b', 1, 0, false},
                 Case{'1', 1, 0, false}, Case{'Z', 0, 0, false}}) {
    uikit::testing::notifications().clear();
    SendMessage(list, DRVLIST_SELECT, c.letter, c.notify);
    EXPECT_EQ(SendMessage(list, DRVLIST_GETDRIVE, 0, 0), c.drive) << char(c.letter);
    EXPECT_EQ(ControlHost::codesOf(kListId), c.notified ? std::vector<WORD>{DRVLISTN_LETTER} : std::vector<WORD>{})
        << char(c.letter);
  }
}

TEST_F(DriveList, TypingALetterInTheComboBoxChoosesThatDrive) {
  SendMessage(list, DRVLIST_FILL, 0, 0);
  SetFocus(list);
  pump();
  EXPECT_EQ(GetFocus(), combo);
  uikit::testing::notifications().clear();
  PlatformTypeText("d");
  pump();
  EXPECT_EQ(SendMessage(list, DRVLIST_GETDRIVE, 0, 0), 3);
  std::vector<WORD> codes = ControlHost::codesOf(kListId);
  EXPECT_NE(std::find(codes.begin(), codes.end(), DRVLISTN_LETTER), codes.end());
  for (const uikit::testing::Notification& n : uikit::testing::notifications())
    EXPECT_EQ(n.low, list) << "the control is the sender";
}

TEST_F(DriveList, TakesTheComboBoxHeight) {
  RECT control, box;
  GetWindowRect(list, &control);
  GetWindowRect(combo, &box);
  EXPECT_EQ(control.bottom - control.top, box.bottom - box.top);
  EXPECT_EQ(control.right - control.left, 180);
  EXPECT_LT(control.bottom - control.top, 150);
  MoveWindow(list, 10, 10, 220, 200, TRUE);
  GetWindowRect(list, &control);
  GetWindowRect(combo, &box);
  EXPECT_EQ(control.right - control.left, 220);
  EXPECT_EQ(control.bottom - control.top, box.bottom - box.top);
}

TEST_F(DriveList, WithoutItsRecordItAnswersNothing) {
  PlatformFailAllocation(1);
  HWND inert = host.add("uikitQdrvlist", "", 0, kListId + 1, 10, 200, 180, 150);
  PlatformFailAllocation(0);
  ASSERT_NE(inert, 0);
  EXPECT_EQ(SendMessage(inert, DRVLIST_FILL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessage(inert, DRVLIST_SELECT, 'c', 1), CB_ERR);
  EXPECT_EQ(SendMessage(inert, DRVLIST_GETDRIVE, 0, 0), -1);
  DestroyWindow(inert);
}

}  // namespace
