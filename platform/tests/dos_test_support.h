// A drive D: mapped to a fresh temporary folder and made current.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <platform/dos.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "test_home.h"

namespace dostest {

class DriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformDosReset();
    ASSERT_TRUE(PlatformDosMapDrive(3, folder.path().c_str()));
    ASSERT_EQ(DosSetDrive(3), DOSERR_NONE);
  }
  void TearDown() override { PlatformDosReset(); }

  std::string host(const std::string& relative) const { return folder.file(relative); }
  void hostFile(const std::string& relative, const std::string& text = "x") const {
    platform::testing::writeFile(host(relative), text);
  }
  void hostDir(const std::string& relative) const { ::mkdir(host(relative).c_str(), 0777); }

  // Every name find-first/next reports for a pattern and attribute mask.
  static std::vector<std::string> find(const std::string& pattern, WORD attributes) {
    std::vector<std::string> names;
    DOSFINDBUFFER buffer;
    WORD error = DosFindFirst(pattern.c_str(), attributes, &buffer);
    for (int guard = 0; error == DOSERR_NONE && guard < 10000; ++guard) {
      names.push_back(buffer.name);
      error = DosFindNext(&buffer);
    }
    EXPECT_EQ(error, DOSERR_NO_MORE_FILES);
    return names;
  }

  static std::string readAll(const std::string& dosName) {
    WORD handle = 0;
    if (DosOpen(dosName.c_str(), DOS_OPEN_READ, &handle) != DOSERR_NONE) return "<cannot open>";
    char buffer[256];
    WORD done = 0;
    DosRead(handle, buffer, sizeof buffer, &done);
    DosClose(handle);
    return std::string(buffer, done);
  }

  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder folder;
};

}  // namespace dostest
