// What the platform tells a program about the system: version and mode
// flags, free memory and resources, and temporary file names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <platform/dos.h>
#include <platform/gdi.h>
#include <platform/kernel.h>
#include <platform/user.h>

#include "test_home.h"
#include "user_test_support.h"

using platform::testing::ScopedPlatformHome;
using platform::testing::TempFolder;

namespace {

TEST(SystemInfo, VersionAndFlagsDescribeEnhancedModeOutsideWindowsNt) {
  DWORD version = GetVersion();
  EXPECT_EQ(LOBYTE(LOWORD(version)), 3);
  EXPECT_EQ(HIBYTE(LOWORD(version)), 10);
  DWORD flags = GetWinFlags();
  EXPECT_TRUE(flags & WF_PMODE);
  EXPECT_TRUE(flags & WF_ENHANCED);
  EXPECT_FALSE(flags & WF_STANDARD);
  EXPECT_FALSE(flags & WF_WINNT);
  EXPECT_GT(GetFreeSpace(0), 0u);
  EXPECT_LT(GetFreeSpace(0), 0x80000000u);
}

TEST(SystemInfo, FreeResourcesFallAsWindowsAndObjectsAreMadeAndComeBack) {
  UINT user = GetFreeSystemResources(GFSR_USERRESOURCES);
  UINT gdi = GetFreeSystemResources(GFSR_GDIRESOURCES);
  EXPECT_EQ(GetFreeSystemResources(GFSR_SYSTEMRESOURCES), std::min(user, gdi));
  EXPECT_EQ(GetFreeSystemResources(7), 0);

  std::vector<HWND> windows;
  for (int i = 0; i < 200; ++i) windows.push_back(usertest::createRecorder(0, 0, "w"));
  std::vector<HBRUSH> brushes;
  for (int i = 0; i < 400; ++i) brushes.push_back(CreateSolidBrush(RGB(i % 256, 0, 0)));
  EXPECT_EQ(GetFreeSystemResources(GFSR_USERRESOURCES), user - 10);
  EXPECT_EQ(GetFreeSystemResources(GFSR_GDIRESOURCES), gdi - 10);
  for (HWND window : windows) DestroyWindow(window);
  for (HBRUSH brush : brushes) DeleteObject(brush);
  EXPECT_EQ(GetFreeSystemResources(GFSR_USERRESOURCES), user);
  EXPECT_EQ(GetFreeSystemResources(GFSR_GDIRESOURCES), gdi);
}

class TempFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ini = home.path() + "/platform.ini";
    WritePrivateProfileString("Drives", "E", drive.path().c_str(), ini.c_str());
    PlatformDosReset();
  }
  void TearDown() override { PlatformDosReset(); }

  std::string hostOf(const std::string& dos) {
    char host[1024];
    return PlatformDosToHostPath(dos.c_str(), host, sizeof host) ? host : "";
  }

  ScopedPlatformHome home;
  TempFolder drive;
  std::string ini;
};

TEST_F(TempFiles, TheDefaultFolderIsMadeInTheHomeAndEachNameIsANewEmptyFile) {
  char first[DOS_NAME_CAPACITY], second[DOS_NAME_CAPACITY];
  UINT a = GetTempFileName(0, "ftpview", 0, first);
  UINT b = GetTempFileName(0, "ftpview", 0, second);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_STRNE(first, second);
  char tail[32];
  std::snprintf(tail, sizeof tail, "\\TEMP\\~FTP%04X.TMP", a);
  std::string name = first;
  ASSERT_GT(name.size(), std::strlen(tail));
  EXPECT_EQ(name.substr(0, 3), "C:\\");
  EXPECT_EQ(name.substr(name.size() - std::strlen(tail)), tail);
  std::string host = hostOf(first);
  EXPECT_EQ(std::filesystem::path(host).parent_path(), std::filesystem::path(home.path()) / "temp");
  ASSERT_TRUE(std::filesystem::exists(host));
  EXPECT_EQ(std::filesystem::file_size(host), 0u);
}

TEST_F(TempFiles, PrefixesKeepThreeCharactersADosNameHolds) {
  struct Case {
    const char* prefix;
    const char* expected;
  } const cases[] = {{"abcdef", "~ABC1A2B.TMP"},
                     {"a.b/c*d", "~ABC1A2B.TMP"},
                     {"", "~1A2B.TMP"},
                     {nullptr, "~1A2B.TMP"},
                     {"x", "~X1A2B.TMP"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix ? c.prefix : "(null)");
    char name[DOS_NAME_CAPACITY];
    // A number of the caller's own: the name is only made, not the file.
    EXPECT_EQ(GetTempFileName(TF_FORCEDRIVE | 'e', c.prefix, 0x1A2B, name), 0x1A2B);
    EXPECT_EQ(std::string(name), std::string("E:\\") + c.expected);
    EXPECT_FALSE(std::filesystem::exists(drive.file(c.expected)));
  }
}

TEST_F(TempFiles, AFolderDeclaredInPlatformIniIsUsedAndMadeWhenMissing) {
  WritePrivateProfileString("Environment", "TEMP", "E:\\SCRATCH\\", ini.c_str());
  char name[DOS_NAME_CAPACITY];
  ASSERT_NE(GetTempFileName(0, "q", 0, name), 0);
  EXPECT_EQ(std::string(name).substr(0, 13), "E:\\SCRATCH\\~Q");
  WORD attributes = 0;
  ASSERT_EQ(DosGetAttributes("E:\\SCRATCH", &attributes), DOSERR_NONE);
  EXPECT_TRUE(attributes & DOSATTR_DIRECTORY);
  EXPECT_EQ(GetTempDrive(0), 'E');

  // A folder nowhere in the drive map, or a drive that is not mapped.
  WritePrivateProfileString("Environment", "TEMP", "Q:\\TMP", ini.c_str());
  EXPECT_EQ(GetTempFileName(0, "q", 0, name), 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(GetTempFileName(TF_FORCEDRIVE | 'Q', "q", 0, name), 0);
  EXPECT_EQ(GetTempFileName(0, "q", 0, nullptr), 0);
}

TEST_F(TempFiles, CallersAtTheSameTimeNeverShareAName) {
  constexpr int kThreads = 4, kEach = 60;
  std::vector<std::vector<std::string>> names(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&names, t] {
      for (int i = 0; i < kEach; ++i) {
        char name[DOS_NAME_CAPACITY];
        if (GetTempFileName(TF_FORCEDRIVE | 'E', "par", 0, name)) names[t].push_back(name);
      }
    });
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> all;
  for (const auto& list : names) all.insert(list.begin(), list.end());
  EXPECT_EQ(all.size(), size_t(kThreads * kEach));
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(drive.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, all.size());
}

}  // namespace
