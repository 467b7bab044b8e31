// The settings store through its exports, on real files in a temporary home.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <ftpcore.h>
#include <platform/display.h>
#include <platform/kernel.h>
#include <uikit.h>

#include "test_home.h"

using platform::testing::readFile;
using platform::testing::ScopedPlatformHome;
using platform::testing::writeFile;

// The record is packed: its fields are compared by value (unary +), never
// bound to references.
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handle = FTPGETHANDLE(FTPSTACK_DOS, 0, 0, 0, nullptr, nullptr);
    ASSERT_NE(handle, 0);
    settings.size = FTPSETTINGS_SIZE;
    file = home.path() + "/site.qfw";
  }
  void TearDown() override { FTPCLOSEHANDLE(handle); }

  // Warnings reach the person running the program in the library's message
  // box; here the dialog responder reads each one as "caption: text" (line
  // breaks as spaces) and presses OK.
  void startWatching() {
    seen_.clear();
    PlatformSetDialogResponder(recordBox, &seen_);
  }
  std::vector<std::string> warningsSeen() {
    PlatformSetDialogResponder(nullptr, nullptr);
    return seen_;
  }
  static void recordBox(HWND box, void* context) {
    char caption[128] = "", text[1100] = "";
    PlatformWindowText(box, caption, sizeof caption);
    PlatformWindowText(GetDlgItem(box, QMB_TEXT_ID), text, sizeof text);
    std::string line = std::string(caption) + ": ";
    for (const char* c = text; *c; ++c)
      if (*c != '\r') line += *c == '\n' ? ' ' : *c;
    static_cast<std::vector<std::string>*>(context)->push_back(line);
    PlatformClick(GetDlgItem(box, IDOK));
  }
  std::vector<std::string> seen_;

  // The per-connection defaults, then those of the global section.
  short readDefaults() {
    short result = FTPREADCONFIG(handle, &settings, nullptr, FTPCONFIG_DEFAULTS_ONLY, 0);
    FTPREADCONFIGGLOBAL(handle, &settings, FTPCONFIG_DEFAULTS_ONLY, 0, 0x1F, -1);
    return result;
  }
  std::string profile(const char* key, const std::string& from = "") {
    char value[300];
    GetPrivateProfileString("FTP Server Data", key, "<absent>", value, sizeof value,
                            (from.empty() ? file : from).c_str());
    return value;
  }
  std::string shown(WORD group, WORD index) {
    char value[128];
    FTPGETCONFIGVALUE(handle, &settings, group, index, value, sizeof value);
    return value;
  }

  ScopedPlatformHome home;
  FTPHANDLE handle = 0;
  FTPSETTINGS settings{};
  std::string file;
};

TEST_F(SettingsTest, DefaultsComeFromTheTables) {
  EXPECT_EQ(readDefaults(), 0);
  EXPECT_EQ(+settings.numbers[FTPNUM_TIMEOUT_CONNECT], 120);
  EXPECT_EQ(+settings.numbers[FTPNUM_SPACES_PER_TAB], 8);
  EXPECT_EQ(+settings.numbers[FTPNUM_WINDOW_WIDTH], 640);
  EXPECT_EQ(+settings.enums[FTPE_TRANSFER_METHOD], 'A');
  EXPECT_EQ(+settings.enums[FTPE_ASCII_SERVER_TYPE], 'I');
  EXPECT_EQ(+settings.enums[FTPE_WINDOW_SAVED], 2);
  EXPECT_EQ(+settings.booleans[FTPB_AUTO_DETECT_SERVER], 1);
  EXPECT_EQ(+settings.booleans[FTPB_ANONYMOUS], 0);
  EXPECT_STREQ(settings.texts[FTPS_SERVERNAME], "");
}

TEST_F(SettingsTest, WriteStoresOnlyWhatDiffersAndReadsItBack) {
  readDefaults();
  std::strcpy(settings.texts[FTPS_SERVERNAME], "ftp.example.org");
  std::strcpy(settings.texts[FTPS_USERNAME], "alice");
  std::strcpy(settings.texts[FTPS_PASSWORD], "s3cret pass");
  settings.booleans[FTPB_PROMPT_PASSWORD] = 0;
  settings.booleans[FTPB_CONFIRM_DELETE] = 0;
  settings.numbers[FTPNUM_TIMEOUT_CONNECT] = 30;
  settings.enums[FTPE_TRANSFER_METHOD] = 'I';
  settings.enums[FTPE_ASCII_SERVER_TYPE] = 'R';
  ASSERT_EQ(FTPWRITECONFIG(handle, &settings, 0, file.c_str()), 0);

  EXPECT_EQ(profile("Ondrel FTP"), "");
  EXPECT_EQ(profile("SERVERNAME"), "ftp.example.org");
  EXPECT_EQ(profile("CONFIRM-DELETE"), "NO");
  EXPECT_EQ(profile("TIMEOUT-CONNECT"), "30");
  EXPECT_EQ(profile("TRANSFER-METHOD"), "Binary");
  EXPECT_EQ(profile("ASCII-SERVER-TYPE"), "ROMAN8");
  EXPECT_EQ(profile("TIMEOUT-SESSION"), "<absent>");  // still its default
  std::string stored = profile("PASSWORD");
  EXPECT_EQ(stored.size(), 68u);
  EXPECT_EQ(readFile(file).find("s3cret"), std::string::npos);
  EXPECT_EQ(stored.find_first_of("ABCDEFabcdef"), std::string::npos);

  FTPSETTINGS again{};
  again.size = FTPSETTINGS_SIZE;
  startWatching();
  ASSERT_EQ(FTPREADCONFIG(handle, &again, file.c_str(), 0, 0), 0);
  EXPECT_TRUE(warningsSeen().empty());
  EXPECT_STREQ(again.texts[FTPS_PASSWORD], "s3cret pass");
  EXPECT_STREQ(again.texts[FTPS_USERNAME], "alice");
  EXPECT_EQ(+again.numbers[FTPNUM_TIMEOUT_CONNECT], 30);
  EXPECT_EQ(+again.enums[FTPE_TRANSFER_METHOD], 'I');
  EXPECT_EQ(+again.booleans[FTPB_CONFIRM_DELETE], 0);
}

// ACTIVE-MODE lives in the boolean slot the record had free, so that the
// record keeps its size and offsets; its default is passive mode.
TEST_F(SettingsTest, ActiveModeIsStoredInTheFreeBooleanSlotAndReadBack) {
  settings.booleans[FTPB_ACTIVE_MODE] = 1;
  readDefaults();
  EXPECT_EQ(+settings.booleans[FTPB_ACTIVE_MODE], 0);
  ASSERT_EQ(FTPWRITECONFIG(handle, &settings, 0, file.c_str()), 0);
  EXPECT_EQ(profile("ACTIVE-MODE"), "<absent>");
  settings.booleans[FTPB_ACTIVE_MODE] = 1;
  ASSERT_EQ(FTPWRITECONFIG(handle, &settings, 0, file.c_str()), 0);
  EXPECT_EQ(profile("ACTIVE-MODE"), "YES");
  FTPSETTINGS again{};
  again.size = FTPSETTINGS_SIZE;
  ASSERT_EQ(FTPREADCONFIG(handle, &again, file.c_str(), 0, 0), 0);
  EXPECT_EQ(+again.booleans[FTPB_ACTIVE_MODE], 1);
  EXPECT_EQ(+again.booleans[FTPB_AUTO_DETECT_SERVER], 1);  // its neighbour untouched
}

TEST_F(SettingsTest, PasswordsTakeTwoDigitsPerScrambledByte) {
  readDefaults();
  settings.booleans[FTPB_PROMPT_PASSWORD] = 0;
  struct Case {
    std::string password;
    size_t storedLength;
  } cases[] = {{"abcde", 68}, {std::string(40, 'p'), 84}, {"x", 68}, {std::string(63, 'z'), 130}};
  for (const Case& c : cases) {
    std::strcpy(settings.texts[FTPS_PASSWORD], c.password.c_str());
    ASSERT_EQ(FTPWRITECONFIG(handle, &settings, 1, file.c_str()), 0);
    EXPECT_EQ(profile("PASSWORD").size(), c.storedLength) << c.password;
    FTPSETTINGS again{};
    FTPREADCONFIG(handle, &again, file.c_str(), 0, 0);
    EXPECT_EQ(std::string(again.texts[FTPS_PASSWORD]), c.password);
  }
}

TEST_F(SettingsTest, SpecialTextsFollowTheAnonymousAndPromptRules) {
  readDefaults();
  std::strcpy(settings.texts[FTPS_USERNAME], "bob");
  std::strcpy(settings.texts[FTPS_PASSWORD], "pw");
  std::strcpy(settings.texts[FTPS_PASSTHROUGH_PASSWORD], "fw");
  settings.booleans[FTPB_PROMPT_PASSWORD] = 1;  // the password is asked for, never stored
  ASSERT_EQ(FTPWRITECONFIG(handle, &settings, 1, file.c_str()), 0);
  EXPECT_EQ(profile("USERNAME"), "bob");
  EXPECT_EQ(profile("PASSWORD"), "<absent>");
  EXPECT_EQ(profile("PASSTHROUGH-PASSWORD"), "<absent>");  // SAVE-PASSTHROUGH-PASSWORD is off

  settings.booleans[FTPB_ANONYMOUS] = 1;
  std::strcpy(settings.texts[FTPS_USERNAME], "carol");
  ASSERT_EQ(FTPWRITECONFIG(handle, &settings, 1, file.c_str()), 0);
  EXPECT_EQ(profile("USERNAME"), "bob");  // not written while anonymous
}

TEST_F(SettingsTest, WritingADefaultBackDeletesTheKey) {
  readDefaults();
  settings.numbers[FTPNUM_TIMEOUT_SESSION] = 5;
  ASSERT_EQ(FTPWRITECONFIG(handle, &settings, 0, file.c_str()), 0);
  EXPECT_EQ(profile("TIMEOUT-SESSION"), "5");
  settings.numbers[FTPNUM_TIMEOUT_SESSION] = 120;
  ASSERT_EQ(FTPWRITECONFIG(handle, &settings, 0, file.c_str()), 0);
  EXPECT_EQ(profile("TIMEOUT-SESSION"), "<absent>");
}

TEST_F(SettingsTest, BadValuesWarnAndKeepTheirDefaults) {
  writeFile(file,
            "[FTP Server Data]\nOndrel FTP=\nCONFIRM-DELETE=no\nSHOW-SERVER-SIZE=1\nAUTO-LOGIN=yes\n"
            "TRANSFER-METHOD=binary\nTRANSFER-DISPOSITION=Sideways\nTIMEOUT-CONNECT=77\n");
  startWatching();
  ASSERT_EQ(FTPREADCONFIG(handle, &settings, file.c_str(), 0, 0), 0);
  std::vector<std::string> warnings = warningsSeen();
  EXPECT_EQ(+settings.booleans[FTPB_CONFIRM_DELETE], 0);
  EXPECT_EQ(+settings.booleans[FTPB_SHOW_SERVER_SIZE], 1);  // "1" is no YES/NO: the default stays
  EXPECT_EQ(+settings.enums[FTPE_TRANSFER_METHOD], 'I');
  EXPECT_EQ(+settings.enums[FTPE_TRANSFER_DISPOSITION], 'D');
  EXPECT_EQ(+settings.numbers[FTPNUM_TIMEOUT_CONNECT], 77);
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "Ondrel FTP: Value must be YES/NO in settings file SHOW-SERVER-SIZE=1",
                          "Ondrel FTP: Invalid transfer disposition in settings file TRANSFER-DISPOSITION=Sideways"}));

  startWatching();
  EXPECT_EQ(FTPREADCONFIG(handle, &settings, file.c_str(), FTPCONFIG_QUIET, 0), 0);
  EXPECT_TRUE(warningsSeen().empty());
}

TEST_F(SettingsTest, MissingAndForeignFilesGiveDefaultsAndWarn) {
  std::string missing = home.path() + "/none.qfw";
  settings.numbers[FTPNUM_TIMEOUT_CONNECT] = 9;
  startWatching();
  EXPECT_EQ(FTPREADCONFIG(handle, &settings, missing.c_str(), 0, 0), 26);
  EXPECT_EQ(+settings.numbers[FTPNUM_TIMEOUT_CONNECT], 120);
  writeFile(file, "[FTP Server Data]\nTIMEOUT-CONNECT=5\n");
  EXPECT_EQ(FTPREADCONFIG(handle, &settings, file.c_str(), 0, 0), 26);
  EXPECT_EQ(+settings.numbers[FTPNUM_TIMEOUT_CONNECT], 120);
  EXPECT_EQ(warningsSeen(), (std::vector<std::string>{"Ondrel FTP: Cannot open FTP settings file: " + missing,
                                                      "Ondrel FTP: Not an FTP settings file: " + file}));
  EXPECT_EQ(FTPCONFIGEXISTS(missing.c_str(), 1, 0), -995);
  EXPECT_EQ(FTPCONFIGEXISTS(file.c_str(), 1, 0), 0);
  EXPECT_EQ(FTPCONFIGEXISTS(nullptr, 0, 0), 0);
  EXPECT_EQ(FTPREADCONFIG(0x7777, &settings, file.c_str(), 0, 0), 19);
}

TEST_F(SettingsTest, AFailedWriteReports21) {
  readDefaults();
  settings.numbers[FTPNUM_TIMEOUT_CONNECT] = 1;
  std::string nowhere = home.path() + "/no/such/folder/x.qfw";
  EXPECT_EQ(FTPWRITECONFIG(handle, &settings, 0, nowhere.c_str()), 21);
}

TEST_F(SettingsTest, RecentFilesKeepNineMostRecentFirst) {
  readDefaults();
  std::vector<std::string> names;
  for (int i = 0; i < 11; ++i) {
    names.push_back(home.path() + "/Site" + std::to_string(i) + ".qfw");
    ASSERT_EQ(FTPWRITECONFIG(handle, &settings, 1, names.back().c_str()), 0);
  }
  ASSERT_EQ(FTPWRITECONFIG(handle, &settings, 1, names[5].c_str()), 0);  // reused: moves to the top

  char buffer[4096];
  short count = FTPGETCONFIGHOSTS(0, buffer, sizeof buffer);
  ASSERT_EQ(count, 9);
  std::vector<std::string> listed;
  for (const char* p = buffer; count-- > 0; p += std::strlen(p) + 1) listed.push_back(p);
  auto lower = [](std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  EXPECT_EQ(listed.front(), lower(names[5]));
  EXPECT_EQ(listed[1], lower(names[10]));
  EXPECT_EQ(listed.back(), lower(names[2]));  // 0 and 1 fell off the end

  EXPECT_EQ(FTPDELETECONFIGHOST(names[10].c_str()), 1);
  EXPECT_EQ(FTPGETCONFIGHOSTS(2, buffer, sizeof buffer), 0);  // the others keep their digits
  EXPECT_EQ(FTPGETCONFIGHOSTS(3, buffer, sizeof buffer), 1);
  EXPECT_EQ(std::string(buffer), lower(names[9]));
  EXPECT_EQ(FTPGETCONFIGHOSTS(0, buffer, 20), 0);  // nothing fits
}

TEST_F(SettingsTest, ChangesAreReportedAgainstTheRememberedSettings) {
  readDefaults();
  char names[256];
  EXPECT_EQ(FTPCONFIGCHANGED(handle, &settings, names, sizeof names), 0);
  settings.numbers[FTPNUM_TIMEOUT_CONNECT] = 60;
  settings.booleans[FTPB_QUIET_STATUS] = 1;
  settings.numbers[FTPNUM_SERVER_DATE_COLUMN] = 4;  // a server-format setting: ignored while auto-detecting
  EXPECT_EQ(FTPCONFIGCHANGED(handle, &settings, names, sizeof names), 1);
  EXPECT_STREQ(names, "QUIET-STATUS, TIMEOUT-CONNECT");
  EXPECT_EQ(FTPCONFIGCHANGED(handle, &settings, names, 16), 1);
  EXPECT_STREQ(names, "QUIET-STATUS");  // only whole names
  FTPREMEMBERSETTINGS(handle, &settings);
  EXPECT_EQ(FTPCONFIGCHANGED(handle, &settings, names, sizeof names), 0);
}

TEST_F(SettingsTest, GeometryFollowsWindowSaved) {
  readDefaults();
  settings.numbers[FTPNUM_WINDOW_WIDTH] = 800;
  ASSERT_EQ(FTPWRITECONFIGGLOBAL(handle, &settings, FTPCONFIG_NUMBERS, -1), 0);
  ASSERT_EQ(FTPWRITECONFIG(handle, &settings, 1, file.c_str()), 0);
  std::string global = home.windowsFile("qftp.ini");
  char value[32];
  GetPrivateProfileString("FTP Global Data", "WINDOW-WIDTH", "", value, sizeof value, global.c_str());
  EXPECT_STREQ(value, "800");
  EXPECT_EQ(profile("WINDOW-WIDTH"), "<absent>");

  settings.enums[FTPE_WINDOW_SAVED] = 1;  // ThisConnectionOnly
  ASSERT_EQ(FTPWRITECONFIG(handle, &settings, 1, file.c_str()), 0);
  EXPECT_EQ(profile("WINDOW-WIDTH"), "800");
  EXPECT_EQ(profile("WINDOW-SAVED"), "ThisConnectionOnly");
}

TEST_F(SettingsTest, ConfigInfoAndShownValues) {
  readDefaults();
  std::strcpy(settings.texts[FTPS_SERVERNAME], "host.example");
  std::strcpy(settings.texts[FTPS_USERNAME], "dave");
  std::strcpy(settings.texts[FTPS_PASSWORD], "abc");
  settings.booleans[FTPB_ANONYMOUS] = 1;
  settings.booleans[FTPB_AUTO_LOGIN] = 0;
  ASSERT_EQ(FTPWRITECONFIG(handle, &settings, 1, file.c_str()), 0);
  char server[64], user[64];
  BYTE autoLogin = 9;
  EXPECT_EQ(FTPGETCONFIGINFO(file.c_str(), server, user, sizeof server, &autoLogin), 1);
  EXPECT_STREQ(server, "host.example");
  EXPECT_STREQ(user, "anonymous");
  EXPECT_EQ(autoLogin, 0);
  EXPECT_EQ(FTPGETCONFIGINFO((home.path() + "/none.qfw").c_str(), server, user, sizeof server, &autoLogin), 0);

  EXPECT_EQ(shown(2, FTPS_PASSWORD), "***");
  settings.booleans[FTPB_SHOW_PASSWORD] = 1;
  EXPECT_EQ(shown(2, FTPS_PASSWORD), "abc");
  EXPECT_EQ(shown(3, FTPB_ANONYMOUS), "YES");
  EXPECT_EQ(shown(4, FTPNUM_SCROLL_SPEED), "2");
  EXPECT_EQ(shown(5, FTPE_NATIONAL_REPLACEMENT_SET), "USASCII");
  EXPECT_EQ(shown(1, FTPV_ERROR_CODE), "0");
  char value[8] = "x";
  EXPECT_EQ(FTPGETCONFIGVALUE(handle, &settings, 3, FTPB_SHOW_PASSWORD, value, sizeof value), 0);  // not listed
  EXPECT_EQ(FTPRANGEMIN(FTPNUM_SPACES_PER_TAB), 1);
  EXPECT_EQ(FTPRANGEMAX(FTPNUM_SPACES_PER_TAB), 20);
  EXPECT_EQ(FTPRANGEMAX(FTPNUM_SERVER_ATTR_COLUMN), 255);
  EXPECT_EQ(FTPRANGEMAX(FTPNUM_TIMEOUT_CONNECT), 65535);
}

}  // namespace
