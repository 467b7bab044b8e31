// New, Open, Save, Save As and the recent files over the engine's settings
// store, with settings files that are missing, damaged or foreign.
#include <gtest/gtest.h>

#include <ftpcore.h>
#include <platform/display.h>
#include <platform/dos.h>
#include <platform/user.h>
#include <uikit.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/settings_commands.h"
#include "settings/settings_record.h"
#include "test_home.h"

namespace ftpwin::settings {
namespace {

using platform::testing::readFile;
using platform::testing::writeFile;

WORD numberOf(const FTPSETTINGS& s, int index) {
  WORD value;
  std::memcpy(&value, reinterpret_cast<const BYTE*>(&s) + offsetof(FTPSETTINGS, numbers) + index * 2, 2);
  return value;
}
void setNumber(FTPSETTINGS& s, int index, WORD value) {
  std::memcpy(reinterpret_cast<BYTE*>(&s) + offsetof(FTPSETTINGS, numbers) + index * 2, &value, 2);
}

class SettingsCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformDosReset();
    PlatformDosMapDrive(2, work.path().c_str());  // C:
    handle = FTPGETHANDLE(FTPSTACK_DOS, 0, 0, 0, "", "");
    record.size = FTPSETTINGS_SIZE;
    session = {handle, &record, 0, {"", "C:"}, false, false};
    previous = PlatformSetDialogResponder(&SettingsCommands::respond, this);
    newSettings(session);
  }
  void TearDown() override {
    PlatformSetDialogResponder(previous, nullptr);
    FTPCLOSEHANDLE(handle);
    PlatformDosReset();
  }
  static void respond(HWND box, void* self) {
    char text[600] = "";
    PlatformWindowText(GetDlgItem(box, QMB_TEXT_ID), text, sizeof text);
    static_cast<SettingsCommands*>(self)->boxes.push_back(text);
    PlatformClick(GetDlgItem(box, IDOK));
  }
  // The host file behind a DOS name, whatever case the drive gave it.
  std::string hostFile(const std::string& relative) {
    std::filesystem::path found = work.path();
    std::filesystem::path wanted(relative);
    for (const auto& part : wanted) {
      std::filesystem::path next = found / part;
      for (const auto& entry : std::filesystem::directory_iterator(found)) {
        std::string a = entry.path().filename().string(), b = part.string();
        if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
              return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
            }))
          next = entry.path();
      }
      found = next;
    }
    return found.string();
  }
  void server(const char* name) { std::snprintf(record.texts[FTPS_SERVERNAME], sizeof record.texts[0], "%s", name); }

  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder work;
  FTPHANDLE handle = 0;
  FTPSETTINGS record{};
  SettingsSession session;
  std::vector<std::string> boxes;
  PLATFORMDIALOGRESPONDER previous = nullptr;
};

TEST_F(SettingsCommands, SaveAsThenNewThenOpenGiveTheSavedSettingsBack) {
  server("ftp.one.example");
  setNumber(record, FTPNUM_TIMEOUT_CONNECT, 33);
  short result = -1;
  EXPECT_FALSE(saveSettings(session, &result)) << "untitled: Save is Save As";
  EXPECT_EQ(saveSettingsAs(session, "C:\\SITES\\ONE.QFW"), 21) << "a folder that is not there: the write's error";
  std::filesystem::create_directories(work.file("SITES"));
  ASSERT_EQ(saveSettingsAs(session, "C:\\SITES\\ONE.QFW"), 0);
  EXPECT_EQ(session.file.currentFile, "c:\\sites\\one.qfw");
  EXPECT_EQ(session.file.workingDirectory, "C:\\SITES");

  newSettings(session);
  EXPECT_EQ(session.file.currentFile, "");
  EXPECT_EQ(textOf(record, FTPS_SERVERNAME), "");
  EXPECT_EQ(numberOf(record, FTPNUM_TIMEOUT_CONNECT), 120) << "the factory value";

  session.file.workingDirectory = "C:";
  ASSERT_EQ(openSettings(session, "C:\\SITES\\ONE.QFW"), 0);
  EXPECT_EQ(textOf(record, FTPS_SERVERNAME), "ftp.one.example");
  EXPECT_EQ(numberOf(record, FTPNUM_TIMEOUT_CONNECT), 33);
  EXPECT_EQ(session.file.workingDirectory, "C:\\SITES");
  setNumber(record, FTPNUM_TIMEOUT_CONNECT, 44);
  ASSERT_TRUE(saveSettings(session, &result));
  EXPECT_EQ(result, 0);
  EXPECT_NE(readFile(hostFile("SITES/ONE.QFW")).find("44"), std::string::npos);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SettingsCommands, TheRecentListIsNewestFirstAndAMissingFileLeavesIt) {
  for (const char* name : {"C:\\ONE.QFW", "C:\\TWO.QFW", "C:\\THREE.QFW"}) {
    server(name + 3);
    ASSERT_EQ(saveSettingsAs(session, name), 0);
  }
  EXPECT_EQ(recentMenuTexts(), (std::vector<std::string>{"&1. c:\\three.qfw", "&2. c:\\two.qfw", "&3. c:\\one.qfw"}));
  ASSERT_TRUE(std::filesystem::remove(hostFile("TWO.QFW")));
  EXPECT_EQ(openRecent(session, 2), RecentOutcome::Missing);
  EXPECT_EQ(recentFiles(), (std::vector<std::string>{"c:\\three.qfw", "c:\\one.qfw"}));
  EXPECT_EQ(openRecent(session, 2), RecentOutcome::Opened);
  EXPECT_EQ(session.file.currentFile, "c:\\one.qfw");
  EXPECT_EQ(textOf(record, FTPS_SERVERNAME), "ONE.QFW");
  EXPECT_EQ(recentFiles().front(), "c:\\one.qfw") << "the file opened moves to the top";
}

TEST_F(SettingsCommands, TheOpenDialogTellsTheServerOfTheHighlightedFile) {
  server("ftp.one.example");
  std::snprintf(record.texts[FTPS_USERNAME], sizeof record.texts[0], "%s", "joe");
  record.booleans[FTPB_AUTO_LOGIN] = 1;
  ASSERT_EQ(saveSettingsAs(session, "C:\\AUTO.QFW"), 0);
  record.booleans[FTPB_AUTO_LOGIN] = 0;
  record.booleans[FTPB_ANONYMOUS] = 1;
  ASSERT_EQ(saveSettingsAs(session, "C:\\ANON.QFW"), 0);
  writeFile(work.file("NOTES.QFW"), "just some notes\r\n");
  EXPECT_EQ(serverInformation("C:\\AUTO.QFW"), "Server:ftp.one.example, Username:joe. Opens server automatically.");
  EXPECT_EQ(serverInformation("C:\\ANON.QFW"),
            "Server:ftp.one.example, Username:anonymous. Does not open server automatically.");
  EXPECT_EQ(serverInformation("C:\\NOTES.QFW"), "No server information available.");
  EXPECT_EQ(serverInformation("C:\\MISSING.QFW"), "No server information available.");
}

// A damaged or foreign file: a warning, the defaults, untitled; the file
// itself is left exactly as it was, also by a later save.
TEST_F(SettingsCommands, ADamagedOrForeignFileGivesAWarningAndDefaultsAndIsNeverOverwritten) {
  const std::pair<const char*, std::string> cases[] = {
      {"binary", std::string("\x7F"
                             "ELF\x02\x01\x01\0\0\0\xFF\xFE",
                             13) +
                     std::string(3000, '\x90')},
      {"foreign ini", "[Colors]\r\nBackground=blue\r\nSERVERNAME=evil.example\r\n"},
      {"cut in the middle", "[FTP Settings]\r\nOndrel FTP=\r\nSERVERNAME=half"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    writeFile(work.file("JUNK.QFW"), bytes);
    boxes.clear();
    server("kept.example");
    short result = openSettings(session, "C:\\JUNK.QFW");
    std::string now = readFile(work.file("JUNK.QFW"));
    EXPECT_EQ(now, bytes) << "reading changed the file";
    if (result == 0) {  // a settings file, only cut short: read as far as it goes
      EXPECT_EQ(textOf(record, FTPS_SERVERNAME), "half");
      continue;
    }
    EXPECT_EQ(result, 26);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("JUNK.QFW"), std::string::npos) << boxes[0];
    EXPECT_EQ(session.file.currentFile, "") << "untitled";
    EXPECT_EQ(textOf(record, FTPS_SERVERNAME), "") << "the defaults";
    short saved = -1;
    EXPECT_FALSE(saveSettings(session, &saved));
    server("ftp.after.example");
    setChoice(record, FTPE_SAVE_SETTINGS_ON_CLOSE, kSaveAlways);
    EXPECT_EQ(offerToSave(handle, &record, session.file, 0), SaveOutcome::Saved);
    EXPECT_EQ(session.file.currentFile, "c:\\ftp_afte.qfw");
    EXPECT_EQ(readFile(work.file("JUNK.QFW")), bytes);
  }
}

}  // namespace
}  // namespace ftpwin::settings
