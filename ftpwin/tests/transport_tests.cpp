// Choosing and binding the transport at start-up: the "Socket" key, the
// libraries' version rules, their start errors and DelayComInit.
#include <gtest/gtest.h>

#include <ftpwin.h>

#include <string>

#include "ftpwin_fixture.h"
#include "program_state.h"

namespace {

using ftpwin::testing::FtpwinRun;
using ftpwin::testing::jsbStandIn;
using ftpwin::testing::socketStandIn;

constexpr char kCaption[] = "Ondrel FTP: ";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A "Socket" value of winsock, in any letter case, tries Windows Sockets
// alone: a library that cannot be loaded ends the program with its name and
// the load result. Without the key the same absence falls through quietly.
TEST(FtpwinTransport, OnlyWindowsSocketsReportsALibraryThatCannotBeLoaded) {
  for (const char* value : {"winsock", "WinSock", "WINSOCK"}) {
    FtpwinRun program;
    program.setInitKey("Socket", value);
    program.mapModule("WINSOCK.DLL", "");
    EXPECT_EQ(program.run(), FTPWIN_EXIT_FAILED) << value;
    ASSERT_EQ(program.boxes.size(), 1u) << value;
    EXPECT_TRUE(program.boxText().starts_with(std::string(kCaption) + "Cannot load required library WINSOCK.DLL; "
                                                                      "error code is "))
        << program.boxText();
    EXPECT_TRUE(program.mainWindowClass.empty());
  }
}

TEST(FtpwinTransport, WithoutTheKeyAMissingLibraryFallsThroughToTheNext) {
  FtpwinRun program;
  program.mapModule("WINSOCK.DLL", "");
  EXPECT_EQ(program.run(), FTPWIN_EXIT_FAILED);  // no DOS stack, no JSB in vsl.ini
  ASSERT_EQ(program.boxes.size(), 1u);
  EXPECT_EQ(program.boxText(), std::string(kCaption) + "No network found.");

  FtpwinRun withJsb;
  withJsb.mapModule("WINSOCK.DLL", "");
  withJsb.useJsbModule("JSBSOCK.DLL");  // the suite's real JSB module
  EXPECT_EQ(withJsb.run(), FTPWIN_EXIT_OK);
  EXPECT_TRUE(withJsb.boxes.empty()) << withJsb.boxText();
  EXPECT_EQ(withJsb.mainWindowClass, "ftpwinmainwindow");
}

// A value that names no transport is reported with the file, then every
// transport is tried (here the real Windows Sockets module answers). On
// Windows NT "none" is such a value, since NT has no DOS-resident stack.
TEST(FtpwinTransport, AnInvalidSocketValueWarnsAndTriesEveryTransport) {
  struct Case {
    const char* value;
    bool windowsNt;
  } cases[] = {{"nonsense", false}, {"none", true}, {"NONE", true}, {"winsock2", false}};
  for (const Case& c : cases) {
    FtpwinRun program;
    program.hooks.windowsNt = c.windowsNt;
    program.setInitKey("Socket", c.value);
    EXPECT_EQ(program.run(), FTPWIN_EXIT_OK) << c.value;
    ASSERT_EQ(program.boxes.size(), 1u) << c.value;
    EXPECT_EQ(program.boxText(),
              std::string(kCaption) + "Warning: Invalid entry 'socket=" + c.value + "' in file qftp.ini.");
    EXPECT_EQ(program.boxIcons.front(), "warning") << c.value;
    EXPECT_EQ(program.mainWindowClass, "ftpwinmainwindow") << c.value;
  }
}

// "none" off Windows NT asks for the DOS-resident stack alone, which this
// platform does not have yet: its own error text ends the program.
TEST(FtpwinTransport, NoneTriesOnlyTheDosStack) {
  FtpwinRun program;
  program.setInitKey("Socket", "none");
  EXPECT_EQ(program.run(), FTPWIN_EXIT_FAILED);
  char description[61] = "", text[80] = "";
  const short missing = FTPCOMINSTALLED(description, sizeof description);
  ASSERT_NE(missing, 0);
  FTPGETERRORSTRING(0, missing, text, sizeof text);
  ASSERT_EQ(program.boxes.size(), 1u);
  EXPECT_EQ(program.boxText(), std::string(kCaption) + text);
  EXPECT_FALSE(std::string(text).empty());
  EXPECT_TRUE(program.mainWindowClass.empty());
}

TEST(FtpwinTransport, AWindowsSocketsLibraryOlderThan101EndsTheProgram) {
  FtpwinRun program;
  program.setInitKey("Socket", "winsock");
  program.mapModule("WINSOCK.DLL", socketStandIn());
  program.setStandIn("Version", "1.0");
  EXPECT_EQ(program.run(), FTPWIN_EXIT_FAILED);
  ASSERT_EQ(program.boxes.size(), 1u);
  EXPECT_EQ(program.boxText(),
            std::string(kCaption) + "WINSOCK.DLL\n\nCurrent version is 1.00.\n\nVersion needed is 1.01");
  EXPECT_EQ(program.boxIcons.front(), "warning");
  // The library had started: it was cleaned up before it was let go.
  EXPECT_EQ(program.standInCount("Starts"), 1);
  EXPECT_EQ(program.standInCount("Cleanups"), 1);
}

// The real Windows Sockets module, described and versioned as platform.ini
// says: the description is kept from its "FTP" on, the version as major
// times 256 plus minor.
TEST(FtpwinTransport, ABoundLibraryLeavesItsDescriptionAndVersion) {
  FtpwinRun program;
  program.setInitKey("Socket", "winsock");
  const std::string ini = program.home().path() + "/platform.ini";
  WritePrivateProfileString("Winsock", "Description", "Acme TCP with FTP Software inside", ini.c_str());
  WritePrivateProfileString("Winsock", "Version", "1.1", ini.c_str());
  EXPECT_EQ(program.run(), FTPWIN_EXIT_OK);
  EXPECT_TRUE(program.boxes.empty()) << program.boxText();
  EXPECT_EQ(program.mainWindowClass, "ftpwinmainwindow");
  EXPECT_EQ(ftpwin::program().stackKind, FTPSTACK_WINSOCK);
  EXPECT_STREQ(ftpwin::program().stackDescription, "FTP Software inside");
  EXPECT_EQ(ftpwin::program().libraryVersion, 0x0101);
  EXPECT_STREQ(ftpwin::program().libraryName, "WINSOCK.DLL");
  EXPECT_EQ(ftpwin::program().libraryModule, HINSTANCE(0)) << "released at the end";
}

// WSAStartup's error names its message; an error no message was written
// for gets the general text with its number instead of an empty box.
TEST(FtpwinTransport, AWindowsSocketsStartErrorIsReportedByItsOwnText) {
  struct Case {
    const char* result;
    const char* text;
  } cases[] = {
      {"10091", "WINSOCK.DLL: Network not ready for communication."},
      {"10092", "WINSOCK.DLL: Version requested by FTP not supported."},
      {"10093", "WINSOCK.DLL: FTP version not supported."},
      {"10050", "WINSOCK.DLL: Network error 10050 while starting the socket library."},
      {"77", "WINSOCK.DLL: Network error 77 while starting the socket library."},
  };
  for (const Case& c : cases) {
    FtpwinRun program;
    program.setInitKey("Socket", "winsock");
    program.mapModule("WINSOCK.DLL", socketStandIn());
    program.setStandIn("StartResult", c.result);
    EXPECT_EQ(program.run(), FTPWIN_EXIT_FAILED) << c.result;
    ASSERT_EQ(program.boxes.size(), 1u) << c.result;
    EXPECT_EQ(program.boxText(), std::string(kCaption) + c.text);
    EXPECT_EQ(program.boxIcons.front(), "stop") << "no transport is an error";
    EXPECT_EQ(program.standInCount("Cleanups"), 0) << "a library that did not start is not cleaned up";
  }
}

// The JSB module's version text is digits, a point, digits and a point.
TEST(FtpwinTransport, JsbVersionTextsAreCheckedBeforeTheLibraryStarts) {
  struct Case {
    const char* standIn;  // the case name of the copy, see tests/CMakeLists.txt
    int exitCode;
    const char* text;  // empty: no box
  } cases[] = {
      {"digit", FTPWIN_EXIT_FAILED, "JSBTEST.DLL\n\nVersion needed is 2.01"},
      {"nopoint", FTPWIN_EXIT_FAILED, "JSBTEST.DLL\n\nVersion needed is 2.01"},
      {"onepoint", FTPWIN_EXIT_FAILED, "JSBTEST.DLL\n\nVersion needed is 2.01"},
      {"shortminor", FTPWIN_EXIT_FAILED, "JSBTEST.DLL\n\nCurrent version is 2.00.\n\nVersion needed is 2.01"},
      // Version 2.01 starts, but the stand-in carries no socket calls: the
      // engine cannot make the session and the program ends without a window.
      {"enough", FTPWIN_EXIT_OK, "Cannot find entry '_ACCEPT' in JSBTEST.DLL socket library."},
  };
  for (const Case& c : cases) {
    FtpwinRun program;
    program.setInitKey("Socket", "JSB");
    program.mapModule("JSBTEST.DLL", jsbStandIn(c.standIn));
    program.useJsbModule("JSBTEST.DLL");
    EXPECT_EQ(program.run(), c.exitCode) << c.standIn;
    ASSERT_EQ(program.boxes.size(), 1u) << c.standIn;
    EXPECT_TRUE(contains(program.boxText(), c.text)) << program.boxText();
    EXPECT_TRUE(program.mainWindowClass.empty());
    const bool started = c.exitCode == FTPWIN_EXIT_OK;
    EXPECT_EQ(program.standInCount("Inits"), started ? 1 : 0) << c.standIn;
    EXPECT_EQ(program.standInCount("Deinits"), started ? 1 : 0) << c.standIn;
  }
}

TEST(FtpwinTransport, AJsbStartErrorIsReportedByItsOwnText) {
  struct Case {
    const char* result;
    const char* text;
  } cases[] = {
      {"-1", "JSB Network Module not loaded"},
      {"-9", "JSB Unsupported Command"},
      {"-5", "JSB No Sockets Available"},
      {"-20", "JSBTEST.DLL: Network error -20 while starting the socket library."},
  };
  for (const Case& c : cases) {
    FtpwinRun program;
    program.setInitKey("Socket", "jsb");
    program.mapModule("JSBTEST.DLL", jsbStandIn("enough"));
    program.useJsbModule("JSBTEST.DLL");
    program.setStandIn("InitResult", c.result);
    EXPECT_EQ(program.run(), FTPWIN_EXIT_FAILED) << c.result;
    ASSERT_EQ(program.boxes.size(), 1u) << c.result;
    EXPECT_EQ(program.boxText(), std::string(kCaption) + c.text);
    EXPECT_EQ(program.standInCount("Deinits"), 0) << "a library that did not start is not ended";
  }
}

TEST(FtpwinTransport, AMissingJsbModuleIsReportedByName) {
  FtpwinRun program;
  program.setInitKey("Socket", "JSB");
  program.mapModule("JSBTEST.DLL", "");
  program.useJsbModule("JSBTEST.DLL");
  EXPECT_EQ(program.run(), FTPWIN_EXIT_FAILED);
  ASSERT_EQ(program.boxes.size(), 1u);
  EXPECT_TRUE(program.boxText().starts_with(std::string(kCaption) + "Cannot load required library JSBTEST.DLL; "))
      << program.boxText();
}

// DelayComInit starts without a transport only when no library failed to
// start: a failing WSAStartup takes the delay back.
TEST(FtpwinTransport, DelayComInitOpensTheWindowWithoutATransport) {
  FtpwinRun none;
  none.setInitKey("Socket", "none");
  none.setInitKey("DelayComInit", "yes");
  EXPECT_EQ(none.run(), FTPWIN_EXIT_OK);
  EXPECT_TRUE(none.boxes.empty()) << none.boxText();
  EXPECT_EQ(none.mainWindowClass, "ftpwinmainwindow");

  FtpwinRun failing;
  failing.setInitKey("Socket", "winsock");
  failing.setInitKey("DelayComInit", "YES");
  failing.mapModule("WINSOCK.DLL", socketStandIn());
  failing.setStandIn("StartResult", "10091");
  EXPECT_EQ(failing.run(), FTPWIN_EXIT_FAILED);
  EXPECT_TRUE(failing.mainWindowClass.empty());
  EXPECT_EQ(failing.boxText(), std::string(kCaption) + "WINSOCK.DLL: Network not ready for communication.");
}

// Values longer than their buffer are cut, never written past it: a long
// "Socket" value is reported cut, and long names in vsl.ini name no module.
TEST(FtpwinTransport, OverLongValuesInTheInitialisationFilesAreCut) {
  FtpwinRun program;
  program.setInitKey("Socket", "winsock" + std::string(500, 'x'));
  program.setInitKey("DelayComInit", std::string(300, 'Y'));
  program.mapModule("WINSOCK.DLL", "");
  WritePrivateProfileString("vsl-default", "transport", std::string(400, 't').c_str(), "vsl.ini");
  WritePrivateProfileString(std::string(19, 't').c_str(), std::string(400, 'd').c_str(), "x", "vsl.ini");
  EXPECT_EQ(program.run(), FTPWIN_EXIT_FAILED);
  ASSERT_EQ(program.boxes.size(), 2u);
  EXPECT_EQ(program.boxText(0), std::string(kCaption) + "Warning: Invalid entry 'socket=winsockxx' in file qftp.ini.");
  EXPECT_EQ(program.boxText(1), std::string(kCaption) + "No network found.");
}

}  // namespace
