// Drive D: on a fresh temporary folder, current, with no file error left.
#pragma once

#include <filekit.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <platform/dos.h>
#include <sys/stat.h>

#include <string>

#include "test_home.h"

namespace filekittest {

class DriveD : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformDosReset();
    ASSERT_TRUE(PlatformDosMapDrive(3, folder.path().c_str()));
    ASSERT_EQ(DosSetDrive(3), DOSERR_NONE);
    QFILEERRORCLEAR();
  }
  void TearDown() override { PlatformDosReset(); }

  std::string host(const std::string& relative) const { return folder.file(relative); }
  void hostFile(const std::string& relative, const std::string& text = "x") const {
    platform::testing::writeFile(host(relative), text);
  }
  std::string hostText(const std::string& relative) const { return platform::testing::readFile(host(relative)); }
  bool hostExists(const std::string& relative) const {
    struct stat st {};
    return ::stat(host(relative).c_str(), &st) == 0;
  }
  void hostDir(const std::string& relative) const { ::mkdir(host(relative).c_str(), 0777); }

  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder folder;
};

}  // namespace filekittest
