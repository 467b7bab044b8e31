// The command line: FTPWIN's splitting rules, the platform's joining of
// the process's arguments, and the settings file the first one opens.
#include <gtest/gtest.h>

#include <ftpwin.h>
#include <platform/kernel.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_line.h"
#include "ftpwin_fixture.h"

namespace {

using ftpwin::splitCommandLine;
using ftpwin::testing::FtpwinRun;
using Arguments = std::vector<std::string>;

TEST(FtpwinCommandLine, SplitsByBlanksAndQuotes) {
  struct Case {
    const char* line;
    Arguments arguments;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"one.qfw", {"one.qfw"}},
      {"  one.qfw   two  ", {"one.qfw", "two"}},
      {"\"my file.qfw\"", {"my file.qfw"}},
      {"\"my file.qfw\" next", {"my file.qfw", "next"}},
      // Two quotes in a row inside quotes give one quote character.
      {"\"say \"\"hi\"\".qfw\"", {"say \"hi\".qfw"}},
      // A backslash takes the next character as it is and goes.
      {"\"a\\\"b c\"", {"a\"b c"}},
      {"\"c:\\\\dir\\\\x y.qfw\"", {"c:\\dir\\x y.qfw"}},
      // A quote not followed by a blank or the end stays in the argument.
      {"\"a\"b c\"", {"a\"b c"}},
      // Without its closing quote the argument runs to the end.
      {"\"open ended", {"open ended"}},
      // Unquoted arguments keep backslashes and quotes as they are.
      {"c:\\dir\\one.qfw", {"c:\\dir\\one.qfw"}},
      {"a\"b", {"a\"b"}},
      {"\"\"", {""}},
      // At most four arguments.
      {"1 2 3 4 5 6", {"1", "2", "3", "4"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.arguments) << c.line;
}

// The platform hands the process's arguments over quoted so that FTPWIN's
// splitting gives back each one whole.
TEST(FtpwinCommandLine, TheProcessArgumentsComeBackWhole) {
  const Arguments cases[] = {
      {"plain.qfw"},          {"my file.qfw"},     {"say \"hi\".qfw", "two"}, {"c:\\dir with blank\\x.qfw"},
      {"c:\\dir\\plain.qfw"}, {"", "after empty"}, {"ends with quote\""},     {"tab\there"},
  };
  for (const Arguments& arguments : cases) {
    std::vector<char*> argv{const_cast<char*>("ftpwin")};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    char line[512] = "";
    PlatformJoinArguments(int(argv.size() - 1), argv.data(), line, sizeof line);
    EXPECT_EQ(splitCommandLine(line), arguments) << line;
  }
}

// The first argument is the settings file: a bare name is taken from the
// working directory.
TEST(FtpwinCommandLine, AQuotedNameWithABlankOpensThatSettingsFile) {
  FtpwinRun program;
  platform::testing::TempFolder folder;
  platform::testing::writeFile(folder.file("my file.qfw"),
                               "[FTP Server Data]\nOndrel FTP=\nSERVERNAME=quoted.example\n");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  std::string serverName;
  program.onMainWindow = [&serverName](HWND window) {
    FtpwinTestRunCommand(
        window,
        [](HWND, FTPHANDLE, FTPSETTINGS* settings, void* context) {
          *static_cast<std::string*>(context) = settings->texts[FTPS_SERVERNAME];
        },
        &serverName);
    PostMessage(window, WM_CLOSE, 0, 0);
  };
  program.setInitKey("Socket", "winsock");
  const int code = program.run("\"my file.qfw\"");
  // The same name as one argument of the process, through the host's main.
  std::string fromHost;
  program.onMainWindow = [&fromHost](HWND window) {
    FtpwinTestRunCommand(
        window,
        [](HWND, FTPHANDLE, FTPSETTINGS* settings, void* context) {
          *static_cast<std::string*>(context) = settings->texts[FTPS_SERVERNAME];
        },
        &fromHost);
    PostMessage(window, WM_CLOSE, 0, 0);
  };
  const int hostCode = program.runHost({"my file.qfw"});
  std::filesystem::current_path(previous);
  EXPECT_EQ(code, FTPWIN_EXIT_OK);
  EXPECT_EQ(hostCode, FTPWIN_EXIT_OK);
  EXPECT_TRUE(program.boxes.empty()) << program.boxText();
  EXPECT_EQ(serverName, "quoted.example");
  EXPECT_EQ(fromHost, "quoted.example");
}

// A named file that is not there is reported by the engine and the program
// goes on untitled; without a name settings.qfw is read quietly when there.
TEST(FtpwinCommandLine, AMissingSettingsFileIsReportedAndTheProgramGoesOn) {
  FtpwinRun program;
  program.setInitKey("Socket", "winsock");
  EXPECT_EQ(program.run("c:\\no\\such\\file.qfw"), FTPWIN_EXIT_OK);
  ASSERT_EQ(program.boxes.size(), 1u);
  EXPECT_NE(program.boxText().find("file.qfw"), std::string::npos) << program.boxText();
  EXPECT_EQ(program.mainWindowClass, "ftpwinmainwindow");

  FtpwinRun quiet;
  quiet.setInitKey("Socket", "winsock");
  EXPECT_EQ(quiet.run(""), FTPWIN_EXIT_OK);
  EXPECT_TRUE(quiet.boxes.empty()) << quiet.boxText();
}

}  // namespace
