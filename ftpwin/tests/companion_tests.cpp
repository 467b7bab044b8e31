// The companion font file's check: it must be found, carry a version
// resource and be at least version 4.02; anything else ends the program
// with a clear message, never a crash.
#include <gtest/gtest.h>

#include <ftpwin.h>
#include <platform/testing.h>

#include <filesystem>
#include <string>

#include "ftpwin_fixture.h"

namespace {

using ftpwin::testing::fontStandIn;
using ftpwin::testing::FtpwinRun;

constexpr char kCaption[] = "Ondrel FTP: ";

// A host folder as the program names it: on drive C:, with backslashes.
std::string dosName(const std::string& hostFolder) {
  std::string dos = "C:" + hostFolder;
  for (char& c : dos)
    if (c == '/') c = '\\';
  return dos;
}

TEST(FtpwinCompanion, TheFontFileMustBeThereVersionedAndRecentEnough) {
  struct Case {
    const char* what;
    std::string file;  // copied as q_ftp.fon, empty: none
    int exitCode;
    const char* text;  // empty: no box
  } cases[] = {
      {"missing", "", FTPWIN_EXIT_FAILED, "FTP File Not Found - q_ftp.fon"},
      {"unversioned", fontStandIn("unversioned"), FTPWIN_EXIT_FAILED, "q_ftp.fon\n\nVersion needed is 4.02"},
      {"too old", fontStandIn("401"), FTPWIN_EXIT_FAILED,
       "q_ftp.fon\n\nCurrent version is 4.01.\n\nVersion needed is 4.02"},
      {"not a module at all", "", FTPWIN_EXIT_FAILED, "q_ftp.fon\n\nVersion needed is 4.02"},
      {"just enough", fontStandIn("402"), FTPWIN_EXIT_OK, ""},
      {"newer", fontStandIn("500"), FTPWIN_EXIT_OK, ""},
  };
  // The real font file is built beside the program and the libraries, where
  // the module search and the program folder find it; an empty program
  // folder and a module map without it keep it out of these cases.
  platform::testing::TempFolder emptyFolder;
  const std::string emptyDosFolder = dosName(emptyFolder.path());
  for (const Case& c : cases) {
    FtpwinRun program;
    program.useCompanionFont(c.file);
    program.hooks.programDirectory = emptyDosFolder.c_str();
    program.mapModule("q_ftp.fon", "");
    if (std::string(c.what) == "not a module at all")
      platform::testing::writeFile(program.home().windowsFile("q_ftp.fon"), std::string(3000, '\x7F') + "ELF");
    program.setInitKey("Socket", "winsock");
    EXPECT_EQ(program.run(), c.exitCode) << c.what;
    if (*c.text) {
      ASSERT_EQ(program.boxes.size(), 1u) << c.what;
      EXPECT_EQ(program.boxText(), std::string(kCaption) + c.text) << c.what;
      EXPECT_EQ(program.boxIcons.front(), "warning") << c.what;
      EXPECT_TRUE(program.mainWindowClass.empty()) << c.what;
    } else {
      EXPECT_TRUE(program.boxes.empty()) << c.what << program.boxText();
      EXPECT_EQ(program.mainWindowClass, "ftpwinmainwindow") << c.what;
    }
  }
}

// Beside the program is the other place the file is looked for.
TEST(FtpwinCompanion, TheFontFileBesideTheProgramIsFound) {
  FtpwinRun program;
  program.useCompanionFont("");
  platform::testing::TempFolder folder;
  std::filesystem::copy_file(fontStandIn("402"), folder.file("q_ftp.fon"));
  const std::string dos = dosName(folder.path());
  program.hooks.programDirectory = dos.c_str();
  program.mapModule("q_ftp.fon", "");  // not the built one the module search finds
  program.setInitKey("Socket", "winsock");
  EXPECT_EQ(program.run(), FTPWIN_EXIT_OK);
  EXPECT_TRUE(program.boxes.empty()) << program.boxText();
}

// The font file the build makes beside the program carries a version the
// check accepts, so the program starts with nothing but it.
TEST(FtpwinCompanion, TheBuiltFontFileBesideTheProgramIsAccepted) {
  FtpwinRun program;
  program.useCompanionFont("");
  program.setInitKey("Socket", "winsock");
  EXPECT_EQ(program.run(), FTPWIN_EXIT_OK);
  EXPECT_TRUE(program.boxes.empty()) << program.boxText();
  EXPECT_EQ(program.mainWindowClass, "ftpwinmainwindow");
}

// Memory for the version resource that cannot be had is said, and the
// check counts as passed.
TEST(FtpwinCompanion, NoMemoryForTheVersionIsSaidAndPasses) {
  // A first run lets the libraries make what they keep from their first use;
  // then the version resource's block is the first the next run asks for.
  for (bool warmUp : {true, false}) {
    FtpwinRun program;
    program.setInitKey("Socket", "winsock");
    program.setInitKey("Mountain", "NO");
    if (warmUp) {
      program.run();
      continue;
    }
    PlatformFailAllocation(1);
    const int code = program.run();
    PlatformFailAllocation(0);
    EXPECT_EQ(code, FTPWIN_EXIT_OK);
    ASSERT_GE(program.boxes.size(), 1u);
    EXPECT_EQ(program.boxText(), std::string(kCaption) + "Cannot allocate memory");
    EXPECT_EQ(program.mainWindowClass, "ftpwinmainwindow");
  }
}

}  // namespace
