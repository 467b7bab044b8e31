// Connection Information, Module Versions and About, opened through the
// test API and pictured: what each shows of the session, the version
// resources and the machine.
#include <gtest/gtest.h>

#include <ftpcore.h>
#include <platform/display.h>
#include <platform/dos.h>
#include <platform/testing.h>
#include <platform/user.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "../settings_resources.h"
#include "dialogs/info_dialogs.h"
#include "test_home.h"

namespace ftpwin::dialogs {
namespace {

std::string text(HWND d, int id) {
  char buffer[300] = "";
  GetDlgItemText(d, id, buffer, sizeof buffer);
  return buffer;
}

void picture(HWND d, const char* name) {
  if (const char* out = std::getenv("ONDREL_BINARY_DIR")) {
    std::filesystem::create_directories(std::string(out) + "/screens");
    PlatformSaveScreenshot(d, (std::string(out) + "/screens/" + name).c_str());
  }
}

class InfoDialogs : public ::testing::Test {
 protected:
  void SetUp() override { previous = PlatformSetDialogResponder(&InfoDialogs::respond, this); }
  void TearDown() override { PlatformSetDialogResponder(previous, nullptr); }
  static void respond(HWND dialog, void* self) {
    auto& t = *static_cast<InfoDialogs*>(self);
    t.look(dialog);
    PlatformPumpMessages(0);
    if (IsWindow(dialog) && IsWindowVisible(dialog)) PlatformClick(GetDlgItem(dialog, IDOK));
  }
  platform::testing::ScopedPlatformHome home;
  std::function<void(HWND)> look;
  PLATFORMDIALOGRESPONDER previous = nullptr;
};

TEST_F(InfoDialogs, ConnectionInformationShowsTheSessionOrSaysItIsNotOpen) {
  FTPHANDLE handle = FTPGETHANDLE(FTPSTACK_DOS, 0, 0, 0, "", "");
  FTPSETTINGS s{};
  s.size = FTPSETTINGS_SIZE;
  FTPREADCONFIG(handle, &s, nullptr, FTPCONFIG_QUIET | 2, 0);
  ConnectionInfoRequest request{handle, &s};
  look = [](HWND d) {
    EXPECT_EQ(text(d, IDC_INFO_STATE), "Not currently open");
    EXPECT_EQ(text(d, IDC_INFO_SERVER), "");
  };
  showConnectionInfo(0, request);
  std::snprintf(s.texts[FTPS_SERVERNAME], sizeof s.texts[0], "%s", "ftp.example.org");
  std::snprintf(s.texts[FTPS_USERNAME], sizeof s.texts[0], "%s", "joe");
  s.loggedIn = 1;
  look = [](HWND d) {
    EXPECT_EQ(text(d, IDC_INFO_STATE), "");
    EXPECT_EQ(text(d, IDC_INFO_SERVER), "ftp.example.org");
    EXPECT_EQ(text(d, IDC_INFO_SERVER + 1), "joe");
    EXPECT_EQ(text(d, IDC_INFO_SERVER + 3), "FTP Server");
    picture(d, "ftpwin_connection_info.png");
  };
  showConnectionInfo(0, request);
  FTPCLOSEHANDLE(handle);
}

TEST_F(InfoDialogs, ModuleVersionsComeFromEachModulesVersionResource) {
  std::vector<ModuleName> modules = programModules(FTPSTACK_WINSOCK, "WINSOCK.DLL");
  std::vector<std::string> shown;
  for (const ModuleName& m : modules) shown.push_back(m.shown);
  EXPECT_EQ(shown, (std::vector<std::string>{"ftpwin", "ftpcore", "uikit", "filekit", "winsock"}));
  EXPECT_EQ(programModules(FTPSTACK_DOS, "").size(), 4u) << "no socket library with the DOS-resident stack";
  ModuleVersion core = moduleVersion(modules[1]);
  EXPECT_FALSE(core.version.empty());
  EXPECT_FALSE(core.description.empty());
  EXPECT_FALSE(core.size.empty()) << core.fileName;
  EXPECT_NE(core.date.find_first_of("0123456789"), std::string::npos) << core.date;
  EXPECT_EQ(core.fileName, [&] {
    std::string name = core.fileName;
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
  }()) << "lower-cased";
  look = [&](HWND d) {
    EXPECT_EQ(SendDlgItemMessage(d, IDC_MODULE_LIST, LB_GETCURSEL, 0, 0), 0) << "the program's own is selected";
    SendDlgItemMessage(d, IDC_MODULE_LIST, LB_SETCURSEL, 1, 0);
    SendMessage(d, WM_COMMAND, IDC_MODULE_LIST, MAKELPARAM(GetDlgItem(d, IDC_MODULE_LIST), LBN_SELCHANGE));
    EXPECT_EQ(text(d, IDC_MODULE_FIELD_FIRST + 2), core.version);
    picture(d, "ftpwin_module_versions.png");
  };
  showModuleVersions(0, modules);
}

TEST_F(InfoDialogs, AboutNamesTheStackAndRunsTheCloud) {
  PlatformDosReset();
  ASSERT_TRUE(PlatformDosMapDrive(15, ENGINE_PICTURES));  // P:
  AboutRequest request{FTPSTACK_WINSOCK, "WINSOCK.DLL", "Windows Sockets over POSIX", "P:\\CLOUD.BMP"};
  look = [](HWND d) {
    EXPECT_EQ(text(d, IDC_ABOUT_VERSION), "Version 4.00");
    EXPECT_EQ(text(d, IDC_ABOUT_SOCKETS), "WINSOCK.DLL");
    EXPECT_EQ(text(d, IDC_ABOUT_STACK), "Windows Sockets over POSIX");
    EXPECT_NE(text(d, IDC_ABOUT_MEMORY).find("KB available"), std::string::npos);
    EXPECT_NE(PlatformFindWindow(d, "ftpcorerunningcloud", -1, nullptr), HWND(0));
    for (int tick = 0; tick < 6; ++tick) {
      PlatformAdvanceClock(CLOUD_TICK_MS);
      PlatformPumpMessages(0);
    }
    picture(d, "ftpwin_about.png");
  };
  showAbout(0, request);
  AboutRequest none{FTPSTACK_DOS, "", "", ""};
  look = [](HWND d) {
    EXPECT_EQ(text(d, IDC_ABOUT_SOCKETS), "none");
    EXPECT_EQ(PlatformFindWindow(d, "ftpcorerunningcloud", -1, nullptr), HWND(0)) << "no picture, no cloud";
  };
  showAbout(0, none);
  PlatformDosReset();
}

}  // namespace
}  // namespace ftpwin::dialogs
