// "Open Anonymous Server" over .qfa files: a line chosen with the mouse
// fills the entry, Open or a double-click returns it, and its parts go into
// the settings; files that are binary or longer than the list are reported.
#include <gtest/gtest.h>

#include <ftpcore.h>
#include <platform/display.h>
#include <platform/dos.h>
#include <platform/user.h>
#include <uikit.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../settings_resources.h"
#include "dialogs/anonymous_dialog.h"
#include "settings/anonymous_list.h"
#include "settings/settings_record.h"
#include "test_home.h"

namespace ftpwin::dialogs {
namespace {

class AnonymousDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformDosReset();
    PlatformDosMapDrive(2, folder.path().c_str());  // C:
    previous = PlatformSetDialogResponder(&AnonymousDialog::respond, this);
  }
  void TearDown() override {
    PlatformSetDialogResponder(previous, nullptr);
    PlatformDosReset();
  }
  static void respond(HWND dialog, void* self) {
    auto& t = *static_cast<AnonymousDialog*>(self);
    if (GetDlgItem(dialog, IDC_ANONYMOUS_LIST)) {
      t.listed = int(SendDlgItemMessage(dialog, IDC_ANONYMOUS_LIST, LB_GETCOUNT, 0, 0));
      if (t.steps) t.steps(dialog);
      PlatformPumpMessages(0);
      if (IsWindow(dialog) && IsWindowVisible(dialog)) EndDialog(dialog, IDCANCEL);
      return;
    }
    char text[600] = "";
    PlatformWindowText(GetDlgItem(dialog, QMB_TEXT_ID), text, sizeof text);
    t.boxes.push_back(text);
    PlatformClick(GetDlgItem(dialog, IDOK));
  }
  void write(const std::string& bytes) { platform::testing::writeFile(folder.file("SERVERS.QFA"), bytes); }

  platform::testing::TempFolder folder;
  std::function<void(HWND)> steps;
  std::vector<std::string> boxes;
  int listed = -1;
  PLATFORMDIALOGRESPONDER previous = nullptr;
};

void clickLine(HWND dialog, int index, bool twice) {
  HWND list = GetDlgItem(dialog, IDC_ANONYMOUS_LIST);
  RECT item{};
  SendMessage(list, LB_GETITEMRECT, WPARAM(index), LPARAM(&item));
  int x = item.left + 4, y = (item.top + item.bottom) / 2;
  if (twice) PlatformDoubleClickAt(list, x, y);
  else PlatformClickAt(list, x, y, 0);
  PlatformPumpMessages(0);
}

std::string entryText(HWND dialog) {
  char text[300] = "";
  GetDlgItemText(dialog, IDC_ANONYMOUS_ENTRY, text, sizeof text);
  return text;
}

const char kList[] =
    "; anonymous servers\r\n"
    "ftp.one.example   The first archive, mirrors of everything\r\n"
    "ftp.two.example(joe/secret) Joe's own corner\r\n"
    "ftp.three.example\r\n";

TEST_F(AnonymousDialog, AChosenLineGivesItsServerUserAndPassword) {
  write(kList);
  steps = [](HWND d) {
    clickLine(d, 1, false);
    EXPECT_EQ(entryText(d), "ftp.two.example(joe/******)") << "the password is masked";
    char shown[200] = "";
    SendDlgItemMessage(d, IDC_ANONYMOUS_LIST, LB_GETTEXT, 1, LPARAM(shown));
    EXPECT_EQ(std::string(shown), "ftp.two.example(joe/******)\tJoe's own corner");
    if (const char* out = std::getenv("ONDREL_BINARY_DIR")) {
      std::filesystem::create_directories(std::string(out) + "/screens");
      PlatformSaveScreenshot(d, (std::string(out) + "/screens/ftpwin_anonymous_list.png").c_str());
    }
    PlatformClick(GetDlgItem(d, IDOK));
  };
  std::string entry;
  ASSERT_TRUE(chooseAnonymousServer(0, "C:\\SERVERS.QFA", &entry));
  EXPECT_EQ(listed, 3);
  EXPECT_EQ(entry, "ftp.two.example(joe/secret)");
  FTPSETTINGS s{};
  s.booleans[FTPB_ANONYMOUS] = 1;
  s.booleans[FTPB_DURARERI_ROZARAR_OV] = 1;
  EXPECT_TRUE(applyAnonymousEntry(s, entry));
  EXPECT_EQ(settings::textOf(s, FTPS_SERVERNAME), "ftp.two.example");
  EXPECT_EQ(settings::textOf(s, FTPS_USERNAME), "joe");
  EXPECT_EQ(settings::textOf(s, FTPS_PASSWORD), "secret");
  EXPECT_FALSE(settings::switchOf(s, FTPB_ANONYMOUS)) << "a user name switches Anonymous off";
  EXPECT_FALSE(settings::switchOf(s, FTPB_DURARERI_ROZARAR_OV));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(AnonymousDialog, AnEntryTypedOverTheChosenOneIsReturnedAsTyped) {
  write(kList);
  steps = [](HWND d) {
    clickLine(d, 1, false);
    SetDlgItemText(d, IDC_ANONYMOUS_ENTRY, "other.example(ann/pw)");
    PlatformClick(GetDlgItem(d, IDOK));
  };
  std::string entry;
  ASSERT_TRUE(chooseAnonymousServer(0, "C:\\SERVERS.QFA", &entry));
  EXPECT_EQ(entry, "other.example(ann/pw)");
}

TEST_F(AnonymousDialog, ADoubleClickOpensAndAServerAloneKeepsAnonymousOn) {
  write(kList);
  steps = [](HWND d) { clickLine(d, 2, true); };
  std::string entry;
  ASSERT_TRUE(chooseAnonymousServer(0, "C:\\SERVERS.QFA", &entry));
  EXPECT_EQ(entry, "ftp.three.example");
  FTPSETTINGS s{};
  s.booleans[FTPB_ANONYMOUS] = 1;
  EXPECT_TRUE(applyAnonymousEntry(s, entry));
  EXPECT_TRUE(settings::switchOf(s, FTPB_ANONYMOUS));
  EXPECT_EQ(settings::textOf(s, FTPS_USERNAME), "");
}

TEST_F(AnonymousDialog, BadFilesAreReportedAndNothingIsChosen) {
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
    const char* box;
    int listed;  // -1: the list is not shown
  };
  std::string many;
  for (size_t i = 0; i < settings::kListedEntriesMax + 5; ++i) many += "host" + std::to_string(i) + ".example\r\n";
  const Case cases[] = {
      {"missing", "", "Cannot open file C:\\SERVERS.QFA.", -1},
      {"binary", std::string("MZ\x90\0\x03\0\0\0\x04\0", 10) + std::string(2000, '\xFF'),
       "File C:\\SERVERS.QFA is a binary file.", -1},
      {"longer than the list", many, "Only displaying the first 1000 entries\nin file C:\\SERVERS.QFA.",
       int(settings::kListedEntriesMax)},
      {"a line of 600 bytes", "a.example\r\n" + std::string(600, 'x') + "\r\n",
       "Skipped 1 line(s) of file C:\\SERVERS.QFA: too long to be entries.", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(folder.file("SERVERS.QFA"));
    if (!c.bytes.empty()) write(c.bytes);
    boxes.clear();
    listed = -1;
    std::string entry = "untouched";
    EXPECT_FALSE(chooseAnonymousServer(0, "C:\\SERVERS.QFA", &entry));
    EXPECT_EQ(entry, "untouched");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], c.box);
    EXPECT_EQ(listed, c.listed);
  }
}

}  // namespace
}  // namespace ftpwin::dialogs
