// Version resources: the bytes the resource compiler lays out, the walk of
// VerQueryValue over sound and broken blocks, and reading a file's resource
// without loading it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <platform/dos.h>
#include <platform/kernel.h>
#include <platform/module.h>
#include <platform/version.h>

#include "test_home.h"

using platform::testing::ScopedPlatformHome;
using platform::testing::TempFolder;

namespace {

using Bytes = std::vector<BYTE>;

void append(Bytes* out, std::initializer_list<int> bytes) {
  for (int b : bytes) out->push_back(BYTE(b));
}
void appendText(Bytes* out, const char* text) { out->insert(out->end(), text, text + std::strlen(text) + 1); }

// kernel_tests.rc's VERSIONINFO, written out by hand from the layout.
Bytes expectedResource() {
  Bytes b;
  append(&b, {156, 0, 52, 0});  // root: length, value length
  appendText(&b, "VS_VERSION_INFO");
  append(&b, {0xBD, 0x04, 0xEF, 0xFE, 0, 0, 1, 0});  // signature, structure version 1.0
  append(&b, {2, 0, 1, 0, 4, 0, 3, 0});              // file version 1.2.3.4
  append(&b, {6, 0, 5, 0, 0, 0, 0, 0});              // product version 5.6
  append(&b, {0x3F, 0, 0, 0, 5, 0, 0, 0});           // flags mask, debug | patched
  append(&b, {1, 0, 1, 0, 4, 0, 0, 0, 1, 0, 0, 0});  // DOS and Windows, font, raster
  append(&b, {0, 0, 0, 0, 0, 0, 0, 0});              // no date
  append(&b, {47, 0, 0, 0});                         // at 72
  appendText(&b, "StringFileInfo");
  append(&b, {0});  // padding to 92
  append(&b, {27, 0, 0, 0});
  appendText(&b, "040904E4");
  append(&b, {0, 0, 0});  // padding to 108
  append(&b, {11, 0, 3, 0, 'K', 0, 0, 0, 'a', 'b', 0});
  append(&b, {0});  // padding to 120
  append(&b, {36, 0, 0, 0});
  appendText(&b, "VarFileInfo");
  append(&b, {20, 0, 4, 0});  // at 136
  appendText(&b, "Translation");
  append(&b, {0x09, 0x04, 0xE4, 0x04});
  return b;
}

Bytes ownResource() {
  HINSTANCE self = PlatformModuleInstance();
  HRSRC found = FindResource(self, MAKEINTRESOURCE(VS_VERSION_INFO), RT_VERSION);
  if (!found) return {};
  auto* data = static_cast<const BYTE*>(LockResource(LoadResource(self, found)));
  return Bytes(data, data + SizeofResource(self, found));
}

std::string ownFileName() {
  char name[1024];
  GetModuleFileName(PlatformModuleInstance(), name, sizeof name);
  return name;
}

TEST(VersionResource, TheCompilerLaysOutEveryBlockByteForByte) { EXPECT_EQ(ownResource(), expectedResource()); }

TEST(VersionResource, QueriesFindTheFixedInformationTextsAndTranslations) {
  Bytes resource = expectedResource();
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValue(resource.data(), "\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO fixed;
  std::memcpy(&fixed, value, sizeof fixed);
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00010002u);
  EXPECT_EQ(fixed.dwFileType, DWORD(VFT_FONT));

  ASSERT_TRUE(VerQueryValue(resource.data(), "\\StringFileInfo\\040904E4\\K", &value, &length));
  EXPECT_STREQ(static_cast<const char*>(value), "ab");  // "a" "b\0": joined, one terminator
  EXPECT_EQ(length, 3);
  // Keys in any case; doubled separators are one.
  EXPECT_TRUE(VerQueryValue(resource.data(), "\\stringfileinfo\\\\040904e4\\k", &value, &length));

  ASSERT_TRUE(VerQueryValue(resource.data(), "\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4);
  DWORD translation;
  std::memcpy(&translation, value, sizeof translation);
  EXPECT_EQ(translation, DWORD(MAKELONG(VERSION_LANGUAGE_US_ENGLISH, VERSION_CODEPAGE_ANSI)));
}

TEST(VersionResource, PathsThatDoNotExistFindNothing) {
  Bytes resource = expectedResource();
  void* value = nullptr;
  UINT length = 0;
  for (const char* path : {"\\StringFileInfo\\040904E4\\FileVersion", "\\StringFileInfo\\040704E4\\K",
                           "\\VarFileInfo\\Translation\\More", "\\Nothing", "\\StringFileInfo"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(VerQueryValue(resource.data(), path, &value, &length));
  }
  EXPECT_FALSE(VerQueryValue(nullptr, "\\", &value, &length));
  EXPECT_FALSE(VerQueryValue(resource.data(), nullptr, &value, &length));
}

// Broken resources: each change makes a length, a key or a text point past
// what holds it; the query refuses instead of reading on.
TEST(VersionResource, BrokenBlocksAreRefusedNotReadPast) {
  struct Case {
    const char* what;
    size_t offset;
    std::vector<BYTE> bytes;
    const char* path;
  };
  const Case cases[] = {
      {"root shorter than its fixed information", 0, {40, 0}, "\\"},
      {"no signature", 20, {0, 0, 0, 0}, "\\"},
      {"fixed information of the wrong size", 2, {50, 0}, "\\"},
      {"child longer than the root", 72, {0xFF, 0}, "\\StringFileInfo\\040904E4\\K"},
      {"value longer than its block", 110, {200, 0}, "\\StringFileInfo\\040904E4\\K"},
      {"text without its terminator", 118, {'c'}, "\\StringFileInfo\\040904E4\\K"},
      {"key without its terminator", 112, {'K', 'K', 'K', 'K', 'a', 'b', 'c'}, "\\StringFileInfo\\040904E4\\K"},
      {"block shorter than its header", 120, {2, 0}, "\\VarFileInfo\\Translation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes resource = expectedResource();
    std::memcpy(resource.data() + c.offset, c.bytes.data(), c.bytes.size());
    void* value = nullptr;
    UINT length = 0;
    EXPECT_FALSE(VerQueryValue(resource.data(), c.path, &value, &length));
  }
}

TEST(VersionFile, AProgramReadsItsOwnFileByTheNameItIsGiven) {
  std::string self = ownFileName();
  DWORD handle = 99;
  DWORD size = GetFileVersionInfoSize(self.c_str(), &handle);
  EXPECT_EQ(handle, 0u);
  ASSERT_EQ(size, expectedResource().size());
  Bytes copy(size);
  ASSERT_TRUE(GetFileVersionInfo(self.c_str(), 0, size, copy.data()));
  EXPECT_EQ(copy, expectedResource());
  // The module name as the platform knows it reaches the same file.
  EXPECT_EQ(GetFileVersionInfoSize("KERNELTEST", nullptr), size);
}

TEST(VersionFile, ACutCopyKeepsOnlyTheBlocksThatFitWhole) {
  std::string self = ownFileName();
  Bytes copy(100, 0xEE);
  ASSERT_TRUE(GetFileVersionInfo(self.c_str(), 0, 100, copy.data()));
  EXPECT_EQ(copy[0], 100);  // the copy's length, not the resource's
  void* value = nullptr;
  UINT length = 0;
  EXPECT_TRUE(VerQueryValue(copy.data(), "\\", &value, &length));
  EXPECT_FALSE(VerQueryValue(copy.data(), "\\StringFileInfo\\040904E4\\K", &value, &length));
  EXPECT_FALSE(VerQueryValue(copy.data(), "\\VarFileInfo\\Translation", &value, &length));
  EXPECT_FALSE(GetFileVersionInfo(self.c_str(), 0, 3, copy.data()));
}

// Where the program's own resource starts in a copy of its file.
size_t rootIn(const std::string& file) {
  Bytes resource = expectedResource();
  return file.find(std::string(resource.begin(), resource.begin() + 20));
}

class VersionFileErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string map = home.path() + "/platform.ini";
    WritePrivateProfileString("Drives", "E", files.path().c_str(), map.c_str());
    WritePrivateProfileString("Modules", "TESTMOD.DLL", TESTMODULE_PATH, map.c_str());
    PlatformDosReset();
  }
  void TearDown() override { PlatformDosReset(); }

  // A copy of the program's own file, changed by `edit`, as E:\NAME.
  std::string writeCopy(const char* name, void (*edit)(std::string*)) {
    std::string bytes = platform::testing::readFile(std::string("/proc/self/exe"));
    edit(&bytes);
    platform::testing::writeFile(files.file(name), bytes);
    return std::string("E:\\") + name;
  }

  ScopedPlatformHome home;
  TempFolder files;
};

TEST_F(VersionFileErrors, FilesWithoutASoundResourceHaveNone) {
  platform::testing::writeFile(files.file("PLAIN.TXT"), "no version here\n");
  std::string cutHeaders = writeCopy("CUT.EXE", [](std::string* b) { b->resize(4096); });
  std::string noSignature = writeCopy("NOSIG.EXE", [](std::string* b) {
    size_t at = rootIn(*b);
    ASSERT_NE(at, std::string::npos);
    (*b)[at + 20] = 0;  // the first byte of the signature
  });
  std::string tooLong = writeCopy("LONG.EXE", [](std::string* b) {
    size_t at = rootIn(*b);
    ASSERT_NE(at, std::string::npos);
    (*b)[at] = char(0xFF);  // the root claims more than its section holds
    (*b)[at + 1] = char(0xFF);
  });
  const std::string names[] = {"",         "NOSUCH.DLL", "E:\\MISSING.EXE", "Q:\\X.DLL",  "E:\\PLAIN.TXT",
                               cutHeaders, noSignature,  tooLong,           "TESTMOD.DLL"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    DWORD handle = 7;
    EXPECT_EQ(GetFileVersionInfoSize(name.c_str(), &handle), 0u);
    BYTE buffer[512];
    EXPECT_FALSE(GetFileVersionInfo(name.c_str(), 0, sizeof buffer, buffer));
  }
  EXPECT_EQ(GetFileVersionInfoSize(nullptr, nullptr), 0u);
}

TEST_F(VersionFileErrors, AnUnloadedCopyIsReadThroughTheDriveMap) {
  std::string copy = writeCopy("SAME.EXE", [](std::string*) {});
  EXPECT_EQ(GetFileVersionInfoSize(copy.c_str(), nullptr), expectedResource().size());
}

}  // namespace
