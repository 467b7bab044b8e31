// Loading modules by name through the module map, binding entries, freeing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <platform/kernel.h>
#include <platform/module.h>

#include "test_home.h"

using platform::testing::ScopedPlatformHome;

namespace {

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string map = home.path() + "/platform.ini";
    WritePrivateProfileString("Modules", "TESTMOD.DLL", TESTMODULE_PATH, map.c_str());
    WritePrivateProfileString("Modules", "GONE.DLL", "/nonexistent/libgone.so", map.c_str());
  }
  ScopedPlatformHome home;
};

TEST_F(ModuleTest, LoadsByModuleNameAndBindsEntriesByName) {
  HINSTANCE module = LoadLibrary("c:\\windows\\testmod.dll");
  ASSERT_GE(module, 32);
  auto add = reinterpret_cast<int (*)(int, int)>(GetProcAddress(module, "TESTMODULEADD"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  EXPECT_EQ(GetProcAddress(module, "NOSUCHENTRY"), nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, "testModuleAdd")), reinterpret_cast<void*>(add));

  // The module knows itself, and its resources are reachable from outside.
  auto self = reinterpret_cast<HINSTANCE (*)()>(GetProcAddress(module, "TESTMODULEINSTANCE"));
  EXPECT_EQ(self(), module);
  EXPECT_EQ(GetModuleHandle("TESTMOD"), module);
  char text[64];
  EXPECT_GT(LoadString(module, 1, text, sizeof text), 0);
  EXPECT_STREQ(text, "from the test module");

  char fileName[512];
  int length = GetModuleFileName(module, fileName, sizeof fileName);
  std::string expected = "C:" + std::filesystem::canonical(TESTMODULE_PATH).string();
  for (char& c : expected) c = c == '/' ? '\\' : c;
  EXPECT_EQ(std::string(fileName, size_t(length)), expected);
  FreeLibrary(module);
}

TEST_F(ModuleTest, UsageCountsLoadsAndTheLastFreeUnloads) {
  HINSTANCE first = LoadLibrary("TESTMOD");
  HINSTANCE second = LoadLibrary("TESTMOD.DLL");
  ASSERT_GE(first, 32);
  EXPECT_EQ(first, second);
  EXPECT_EQ(GetModuleUsage(first), 2);
  FreeLibrary(first);
  EXPECT_NE(GetModuleHandle("TESTMOD"), 0);
  FreeLibrary(first);
  EXPECT_EQ(GetModuleHandle("TESTMOD"), 0);
  EXPECT_EQ(GetProcAddress(first, "TESTMODULEADD"), nullptr);  // a stale handle binds nothing
}

TEST_F(ModuleTest, MissingModulesFailLikeMissingFiles) {
  for (const char* name : {"NOTMAPPED.DLL", "GONE.DLL", "CTL3D.DLL", ""}) EXPECT_EQ(LoadLibrary(name), 2) << name;
  EXPECT_EQ(GetProcAddress(0x7777, "TESTMODULEADD"), nullptr);
  char buffer[16] = "x";
  EXPECT_EQ(GetModuleFileName(0x7777, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

TEST_F(ModuleTest, TheProgramIsAModuleToo) {
  HINSTANCE self = PlatformModuleInstance();
  EXPECT_EQ(GetModuleHandle("KERNELTEST"), self);
  char fileName[512];
  ASSERT_GT(GetModuleFileName(self, fileName, sizeof fileName), 0);
  EXPECT_NE(std::string(fileName).find("platform_kernel_tests"), std::string::npos);
}

}  // namespace
