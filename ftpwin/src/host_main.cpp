// The host's main: the process's arguments become the program entry's
// command line, quoted so that FTPWIN's own splitting gives them back.
#include <ftpwin.h>
#include <platform/user.h>

#include <string>

namespace {

std::string quoted(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string text = "\"";
  for (char c : argument) {
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  return text + "\"";
}

}  // namespace

int FtpwinHostMain(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + quoted(argv[i]);
  return FtpwinMain(FtpwinInstance(), 0, commandLine.data(), SW_SHOWNORMAL);
}
