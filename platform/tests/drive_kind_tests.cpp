// Kinds of drives, volume labels and network connections as platform.ini
// declares them, and the queries that answer from them: the drive type, the
// network connection, the CD-ROM extension and find-first for a label.
#include <gtest/gtest.h>
#include <platform/dos.h>
#include <platform/kernel.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "test_home.h"

namespace {

using platform::testing::TempFolder;

class DriveKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string ini = "[Drives]\n";
    for (char letter : std::string("CDEFG")) {
      std::string folder = root.file(std::string(1, letter));
      ::mkdir(folder.c_str(), 0777);
      ini += std::string(1, letter) + "=" + folder + "\n";
    }
    ini +=
        "[Drive D]\nType=CDROM\nLabel=ondrel cd\n"
        "[Drive E]\nType=network\nConnection=\\\\files\\public\n"
        "[Drive F]\ntype=Removable\n"
        "[drive g]\nLabel=MS-RAMDRIVE\n"
        "[Drive C]\nType=floppy-disk\n";  // unknown: stays fixed
    platform::testing::writeFile(home.path() + "/platform.ini", ini);
    PlatformDosReset();
  }
  void TearDown() override { PlatformDosReset(); }

  static std::string label(const std::string& pattern, WORD attributes = DOSATTR_VOLUME) {
    DOSFINDBUFFER found;
    if (DosFindFirst(pattern.c_str(), attributes, &found) != DOSERR_NONE) return "<none>";
    std::string name = found.name;
    EXPECT_EQ(found.attribute, DOSATTR_VOLUME);
    EXPECT_EQ(DosFindNext(&found), DOSERR_NO_MORE_FILES);
    return name;
  }

  platform::testing::ScopedPlatformHome home;
  TempFolder root;
};

TEST_F(DriveKinds, DriveTypesComeFromTheDriveMap) {
  struct Case {
    int drive;
    UINT type;
  };
  // A CD-ROM answers as a network drive, as under the CD-ROM extension.
  for (Case c : {Case{2, DRIVE_FIXED}, Case{3, DRIVE_REMOTE}, Case{4, DRIVE_REMOTE}, Case{5, DRIVE_REMOVABLE},
                 Case{6, DRIVE_FIXED}, Case{7, 0}, Case{25, 0}, Case{26, 0}, Case{-1, 0}})
    EXPECT_EQ(GetDriveType(c.drive), c.type) << "drive " << c.drive;
}

TEST_F(DriveKinds, CdromExtensionCountsAndRecognisesItsDrives) {
  DOSREGISTERS count{0x1500, 0, 0, 0};
  DosMultiplexInterrupt(&count);
  EXPECT_EQ(count.bx, 1);
  EXPECT_EQ(count.cx, 3);
  for (WORD drive = 0; drive < 30; ++drive) {
    DOSREGISTERS check{0x150B, 0, drive, 0};
    DosMultiplexInterrupt(&check);
    EXPECT_EQ(check.ax != 0, drive == 3) << "drive " << drive;
    EXPECT_EQ(check.bx, 0xADAD);
  }
  DOSREGISTERS other{0x1234, 1, 2, 3};
  DosMultiplexInterrupt(&other);
  EXPECT_EQ(other.ax, 0x1234);
  EXPECT_EQ(other.bx, 1);
  DosMultiplexInterrupt(nullptr);
}

TEST_F(DriveKinds, NetworkConnectionOfANetworkDriveOnly) {
  char remote[64];
  UINT size = sizeof remote;
  char local[] = "e:";
  EXPECT_EQ(WNetGetConnection(local, remote, &size), WN_SUCCESS);
  EXPECT_STREQ(remote, "\\\\files\\public");

  // Too small: nothing written past the buffer, the capacity needed told.
  char small[8];
  std::memset(small, 'x', sizeof small);
  UINT smallSize = 4;
  char upper[] = "E:";
  EXPECT_EQ(WNetGetConnection(upper, small, &smallSize), WN_MORE_DATA);
  EXPECT_EQ(smallSize, std::strlen("\\\\files\\public") + 1);
  EXPECT_EQ(small[0], 'x');

  struct Case {
    const char* local;
    UINT result;
  };
  for (Case c : {Case{"C:", WN_NOT_CONNECTED}, Case{"D:", WN_NOT_CONNECTED}, Case{"Z:", WN_BAD_LOCALNAME},
                 Case{"E", WN_BAD_LOCALNAME}, Case{"E:\\", WN_BAD_LOCALNAME}, Case{"1:", WN_BAD_LOCALNAME}}) {
    std::string name = c.local;
    size = sizeof remote;
    EXPECT_EQ(WNetGetConnection(name.data(), remote, &size), c.result) << c.local;
  }
  EXPECT_EQ(WNetGetConnection(local, nullptr, &size), WN_BAD_POINTER);
  EXPECT_EQ(WNetGetConnection(local, remote, nullptr), WN_BAD_POINTER);
}

TEST_F(DriveKinds, VolumeLabelIsFoundWithTheVolumeAttributeAlone) {
  EXPECT_EQ(label("G:*.*"), "MS-RAMDR.IVE");
  EXPECT_EQ(label("D:\\*.*"), "ONDREL C.D");
  EXPECT_EQ(label("D:ONDREL*.*"), "ONDREL C.D");
  EXPECT_EQ(label("D:X*.*"), "<none>");
  EXPECT_EQ(label("C:*.*"), "<none>");  // no label declared
  EXPECT_EQ(label("Z:*.*"), "<none>");

  // From a folder of the drive too; an ordinary search never shows it.
  ::mkdir((root.file("G") + "/sub").c_str(), 0777);
  ASSERT_EQ(DosChangeDir("G:\\SUB"), DOSERR_NONE);
  EXPECT_EQ(label("G:*.*"), "MS-RAMDR.IVE");
  DOSFINDBUFFER found;
  EXPECT_EQ(DosFindFirst("G:\\*.*", DOSATTR_VOLUME | DOSATTR_DIRECTORY, &found), DOSERR_NONE);
  EXPECT_STREQ(found.name, "SUB");
  EXPECT_EQ(DosFindNext(&found), DOSERR_NO_MORE_FILES);
}

TEST_F(DriveKinds, DescribedDrivesAndCleanedLabels) {
  struct Case {
    const char* given;
    const char* kept;
    const char* found;
  };
  for (Case c : {Case{"abc", "ABC", "ABC"}, Case{"a*b.c?d/e", "A_B_C_D_E", "A_B_C_D_.E"},
                 Case{"twelve chars", "TWELVE CHAR", "TWELVE C.HAR"}, Case{"", "", "<none>"}}) {
    ASSERT_TRUE(PlatformDosDescribeDrive(2, DOSDRIVE_REMOVABLE, c.given, nullptr));
    DOSDRIVEINFO info;
    ASSERT_TRUE(PlatformDosDriveInfo(2, &info));
    EXPECT_EQ(info.kind, DOSDRIVE_REMOVABLE);
    EXPECT_STREQ(info.label, c.kept);
    EXPECT_EQ(label("C:*.*"), c.found) << c.given;
  }
  EXPECT_EQ(GetDriveType(2), DRIVE_REMOVABLE);
  EXPECT_FALSE(PlatformDosDescribeDrive(2, 7, "x", nullptr));
  EXPECT_FALSE(PlatformDosDescribeDrive(9, DOSDRIVE_FIXED, "x", nullptr));  // not mapped
  DOSDRIVEINFO info;
  EXPECT_FALSE(PlatformDosDriveInfo(9, &info));

  // Mapping a drive anew forgets what was declared about it.
  ASSERT_TRUE(PlatformDosMapDrive(2, root.path().c_str()));
  ASSERT_TRUE(PlatformDosDriveInfo(2, &info));
  EXPECT_EQ(info.kind, DOSDRIVE_FIXED);
  EXPECT_STREQ(info.label, "");
}

TEST(SystemVersion, IsWindowsThreeTenOverDosSix) {
  DWORD version = GetVersion();
  EXPECT_EQ(LOBYTE(LOWORD(version)), 3);
  EXPECT_EQ(HIBYTE(LOWORD(version)), 10);
  EXPECT_EQ(HIBYTE(HIWORD(version)), 6);
}

}  // namespace
