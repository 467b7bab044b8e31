// Server Directory Format through the test API: a sample line picked into
// columns with the keyboard, columns typed that select their field in the
// sample, the manual fields given up to automatic determination, and what
// OK stores.
#include <gtest/gtest.h>

#include <ftpcore.h>
#include <platform/display.h>
#include <platform/user.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "../settings_resources.h"
#include "dialogs/option_pages.h"
#include "dialogs/server_format_dialog.h"
#include "settings/settings_record.h"
#include "test_home.h"

namespace ftpwin::dialogs {
namespace {

WORD numberOf(const FTPSETTINGS& s, int index) {
  WORD value;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&s) + offsetof(FTPSETTINGS, numbers) + index * 2, 2);
  return value;
}

void settle() { PlatformPumpMessages(0); }
void click(HWND d, int id) {
  PlatformClick(GetDlgItem(d, id));
  settle();
}
std::string text(HWND d, int id) {
  char buffer[400] = "";
  GetDlgItemText(d, id, buffer, sizeof buffer);
  return buffer;
}
void type(HWND d, int id, const char* value) {
  HWND field = GetDlgItem(d, id);
  PlatformClick(field);
  settle();
  SendMessage(field, EM_SETSEL, 0, MAKELONG(0, -1));
  PlatformPressKey(VK_DELETE, 0);
  PlatformTypeText(value);
  settle();
}
// Selects characters of the sample as a person does with the keyboard.
void selectInSample(HWND d, int start, int length) {
  HWND sample = GetDlgItem(d, IDC_SAMPLE_LINE);
  PlatformClick(sample);
  settle();
  PlatformPressKey(VK_HOME, 0);
  for (int i = 0; i < start; ++i) PlatformPressKey(VK_RIGHT, 0);
  for (int i = 0; i < length; ++i) PlatformPressKey(VK_RIGHT, MK_SHIFT);
  settle();
}

const char kLine[] = "-rw-r--r--   1 joe      staff        4711 Jul 14 10:22 report.txt";
// Where a text begins in the sample (0-based).
int at(const char* text) { return int(std::string(kLine).find(text)); }

class ServerFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    handle = FTPGETHANDLE(FTPSTACK_DOS, 0, 0, 0, "", "");
    s.size = FTPSETTINGS_SIZE;
    FTPREADCONFIG(handle, &s, nullptr, FTPCONFIG_QUIET | 2, 0);
    s.booleans[FTPB_AUTO_DETECT_SERVER] = 0;
    previous = PlatformSetDialogResponder(&ServerFormat::respond, this);
    request.settings = &s;
    request.handle = handle;
    request.sampleLines = {kLine, "second line"};
  }
  void TearDown() override {
    PlatformSetDialogResponder(previous, nullptr);
    FTPCLOSEHANDLE(handle);
  }
  static void respond(HWND dialog, void* self) {
    auto& t = *static_cast<ServerFormat*>(self);
    t.steps(dialog);
    settle();
    if (IsWindow(dialog) && IsWindowVisible(dialog)) EndDialog(dialog, 0);
  }
  int run(std::function<void(HWND)> how) {
    steps = std::move(how);
    return runServerFormatDialog(0, request);
  }

  platform::testing::ScopedPlatformHome home;
  FTPHANDLE handle = 0;
  FTPSETTINGS s{};
  ServerFormatRequest request;
  std::function<void(HWND)> steps;
  PLATFORMDIALOGRESPONDER previous = nullptr;
};

TEST_F(ServerFormat, ASampleLinePickedIntoColumnsIsStored) {
  EXPECT_EQ(run([](HWND d) {
              EXPECT_EQ(text(d, IDC_SAMPLE_LINE).substr(0, 20), "....:....1....:....2") << "the ruler first";
              click(d, IDC_NEW_SAMPLE);
              EXPECT_EQ(text(d, IDC_SAMPLE_LINE), kLine);
              selectInSample(d, at("report.txt"), 10);
              EXPECT_EQ(text(d, numberControl(FTPNUM_SERVER_NAME_COLUMN)), std::to_string(at("report.txt") + 1));
              EXPECT_EQ(text(d, numberControl(FTPNUM_SERVER_NAME_LENGTH)), "10");
              EXPECT_EQ(text(d, IDC_FIELD_SAMPLE_FIRST + kFieldName), "report.txt");
              click(d, IDC_PICK_FILENAME + kFieldSize);
              EXPECT_EQ(text(d, IDC_PICK_PROMPT),
                        "Select Size field in this sample or fill in Start Column and Field Length");
              selectInSample(d, at("4711"), 4);
              EXPECT_EQ(text(d, IDC_FIELD_SAMPLE_FIRST + kFieldSize), "4711");
              click(d, IDC_PICK_FILENAME + kFieldDate);
              type(d, numberControl(FTPNUM_SERVER_DATE_COLUMN), std::to_string(at("Jul") + 1).c_str());
              type(d, numberControl(FTPNUM_SERVER_DATE_LENGTH), "12");
              EXPECT_EQ(text(d, IDC_FIELD_SAMPLE_FIRST + kFieldDate), "Jul 14 10:22");
              DWORD selection = DWORD(SendDlgItemMessage(d, IDC_SAMPLE_LINE, EM_GETSEL, 0, 0));
              EXPECT_EQ(LOWORD(selection), at("Jul")) << "the typed columns select the field in the sample";
              EXPECT_EQ(HIWORD(selection), at("Jul") + 12);
              click(d, IDC_PICK_FILENAME + kFieldAttributes);
              selectInSample(d, 0, 10);
              SendDlgItemMessage(d, choiceControl(FTPE_SERVER_DIRECTORY_STYLE), CB_SETCURSEL, 3, 0);  // DOS
              if (const char* out = std::getenv("ONDREL_BINARY_DIR")) {
                std::filesystem::create_directories(std::string(out) + "/screens");
                PlatformSaveScreenshot(d, (std::string(out) + "/screens/ftpwin_server_format.png").c_str());
              }
              click(d, IDOK);
            }),
            1);
  EXPECT_EQ(numberOf(s, FTPNUM_SERVER_NAME_COLUMN), at("report.txt") + 1);
  EXPECT_EQ(numberOf(s, FTPNUM_SERVER_NAME_LENGTH), 10);
  EXPECT_EQ(numberOf(s, FTPNUM_SERVER_SIZE_COLUMN), at("4711") + 1);
  EXPECT_EQ(numberOf(s, FTPNUM_SERVER_SIZE_LENGTH), 4);
  EXPECT_EQ(numberOf(s, FTPNUM_SERVER_DATE_COLUMN), at("Jul") + 1);
  EXPECT_EQ(numberOf(s, FTPNUM_SERVER_DATE_LENGTH), 12);
  EXPECT_EQ(numberOf(s, FTPNUM_SERVER_ATTR_COLUMN), 1);
  EXPECT_EQ(numberOf(s, FTPNUM_SERVER_ATTR_LENGTH), 10);
  EXPECT_EQ(settings::choiceOf(s, FTPE_SERVER_DIRECTORY_STYLE), 3);
  EXPECT_EQ(numberOf(s, FTPNUM_SERVER_DIRECTORY_COLUMN), 0) << "a DOS style has no directory column";
}

TEST_F(ServerFormat, AutomaticDeterminationGivesUpTheManualFieldsAndCancelStoresNothing) {
  FTPSETTINGS before = s;
  run([](HWND d) {
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, numberControl(FTPNUM_SERVER_NAME_COLUMN))));
    click(d, switchControl(FTPB_FILENAMES_ONLY));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, numberControl(FTPNUM_SERVER_NAME_COLUMN))));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, choiceControl(FTPE_SERVER_DATE_STYLE))));
    click(d, switchControl(FTPB_AUTO_DETECT_SERVER));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, choiceControl(FTPE_SERVER_DATE_STYLE))));
    type(d, numberControl(FTPNUM_SERVER_NAME_COLUMN), "9");
    click(d, IDCANCEL);
  });
  EXPECT_EQ(std::memcmp(&before, &s, sizeof s), 0);
}

TEST(ServerFormatPieces, FieldSamplesStayInsideTheLine) {
  EXPECT_EQ(fieldSample("abcdef", 2, 3), "bcd");
  EXPECT_EQ(fieldSample("abcdef", 5, 40), "ef");
  EXPECT_EQ(fieldSample("abcdef", 7, 1), "");
  EXPECT_EQ(fieldSample("abcdef", 0, 3), "");
  EXPECT_EQ(fieldSample("", 1, 1), "");
  std::string ruler = columnRuler();
  EXPECT_EQ(ruler.size(), 200u);
  EXPECT_EQ(ruler.substr(0, 12), "....:....1..");
  EXPECT_EQ(ruler.substr(195), "....0");
}

}  // namespace
}  // namespace ftpwin::dialogs
