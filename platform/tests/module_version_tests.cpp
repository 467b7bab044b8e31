// Every module of the suite carries a version resource that agrees with
// what its callers check: the engine at 4.00 (its FTPGETVERSION is 0x400),
// the socket libraries at or above the versions start-up asks for, and the
// same company, product and translation throughout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <platform/dos.h>
#include <platform/version.h>

#include "test_home.h"

namespace {

struct ModuleCase {
  const char* name;  // a module name, or a host file reached by its DOS name
  bool isHostFile;
  WORD major, minor;
  const char* versionText;
  DWORD fileType;
};

// The engine's version word and the lowest versions start-up accepts.
constexpr WORD kEngineVersion = 0x400;
constexpr WORD kLowestWinsock = 0x0101;
constexpr WORD kLowestJsb = 0x0201;

const ModuleCase kModules[] = {
    {"FTPCORE.DLL", false, 4, 0, "4.00", VFT_DLL}, {"uikit", false, 4, 0, "4.00", VFT_DLL},
    {"FILEKIT.DLL", false, 4, 0, "4.00", VFT_DLL}, {"PLATFORM.DLL", false, 4, 0, "4.00", VFT_DLL},
    {"WINSOCK.DLL", false, 1, 1, "1.01", VFT_DLL}, {"JSBSOCK.DLL", false, 4, 1, "4.01", VFT_DLL},
    {FTPWIN_FILE, true, 4, 0, "4.00", VFT_APP},    {MAPCONV_FILE, true, 4, 0, "4.00", VFT_APP},
    {FTPCMD_FILE, true, 4, 0, "4.00", VFT_APP},    {FTPSERVER_FILE, true, 4, 0, "4.00", VFT_APP},
};

std::string text(const std::vector<BYTE>& block, const char* key) {
  void* value = nullptr;
  UINT length = 0;
  std::string path = std::string("\\StringFileInfo\\040904E4\\") + key;
  if (!VerQueryValue(block.data(), path.c_str(), &value, &length)) return "(none)";
  return static_cast<const char*>(value);
}

TEST(ModuleVersions, EveryModuleCarriesTheVersionItsCallersCheck) {
  platform::testing::ScopedPlatformHome home;  // the default module map
  for (const ModuleCase& module : kModules) {
    SCOPED_TRACE(module.name);
    std::string name = module.name;
    if (module.isHostFile) {
      char dosName[DOS_NAME_CAPACITY];
      ASSERT_EQ(PlatformHostToDosName(module.name, dosName, sizeof dosName), 0);
      name = dosName;
    }
    DWORD size = GetFileVersionInfoSize(name.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfo(name.c_str(), 0, size, block.data()));

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, value, sizeof fixed);
    EXPECT_EQ(HIWORD(fixed.dwFileVersionMS), module.major);
    EXPECT_EQ(LOWORD(fixed.dwFileVersionMS), module.minor);
    EXPECT_EQ(fixed.dwFileType, module.fileType);
    EXPECT_EQ(text(block, "FileVersion"), module.versionText);
    EXPECT_EQ(text(block, "CompanyName"), "Ondrel");
    EXPECT_EQ(text(block, "ProductName"), "Ondrel FTP");
    EXPECT_EQ(text(block, "ProductVersion"), "4.00");
    for (const char* key : {"FileDescription", "InternalName", "OriginalFilename", "LegalCopyright"})
      EXPECT_NE(text(block, key), "(none)") << key;

    ASSERT_TRUE(VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 4);
    DWORD translation;
    std::memcpy(&translation, value, sizeof translation);
    EXPECT_EQ(LOWORD(translation), VERSION_LANGUAGE_US_ENGLISH);
    EXPECT_EQ(HIWORD(translation), VERSION_CODEPAGE_ANSI);
  }
}

TEST(ModuleVersions, TheVersionsPassTheChecksOfTheirCallers) {
  platform::testing::ScopedPlatformHome home;
  auto versionWord = [](const char* name) {
    std::vector<BYTE> block(GetFileVersionInfoSize(name, nullptr));
    void* value = nullptr;
    UINT length = 0;
    if (block.empty() || !GetFileVersionInfo(name, 0, DWORD(block.size()), block.data()) ||
        !VerQueryValue(block.data(), "\\", &value, &length))
      return WORD(0);
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, value, sizeof fixed);
    return WORD(HIWORD(fixed.dwFileVersionMS) << 8 | LOWORD(fixed.dwFileVersionMS));
  };
  EXPECT_EQ(versionWord("FTPCORE.DLL"), kEngineVersion);
  EXPECT_GE(versionWord("WINSOCK.DLL"), kLowestWinsock);
  EXPECT_GE(versionWord("JSBSOCK.DLL"), kLowestJsb);
}

}  // namespace
