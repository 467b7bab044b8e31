// help: the help lines of named commands, or the list of every command in
// as many columns as the command window is wide.
#include <platform/user.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "command/command_table.h"
#include "command/interpreter.h"

namespace ftpcore::command {

namespace {

constexpr size_t kNameField = 10;
constexpr size_t kColumnGap = 3;

void sendHelpOf(Command& c, int entry) {
  std::string name = commandEntry(entry).name;
  name.resize(std::max(name.size(), kNameField), ' ');
  unsigned first = 0, end = 0;
  helpRange(entry, &first, &end);
  for (unsigned id = first; id < end; ++id) {
    std::string text = tableText(id);
    if (text.empty()) break;
    outputLine(c, withArgument(text, name));
  }
}

void sendTexts(Command& c, int entry) {
  unsigned first = 0, end = 0;
  helpRange(entry, &first, &end);
  for (unsigned id = first; id < end; ++id) {
    std::string text = tableText(id);
    if (text.empty()) break;
    outputLine(c, text);
  }
}

HWND commandWindow(const Command& c) { return c.notify->commandWindow; }

void sendList(Command& c) {
  size_t width = 0;
  for (int i = 0; i < cmReserved; ++i) width = std::max(width, std::strlen(commandEntry(i).name));
  width += kColumnGap;
  HWND window = commandWindow(c);
  size_t characters = window ? size_t(SendMessage(window, FTPCWND_GET_WIDTH, 0, 0)) : 0;
  size_t columns = std::max<size_t>(1, characters / width);
  sendTexts(c, cmReserved);
  std::string line;
  for (int i = 0; i < cmReserved; ++i) {
    std::string name = commandEntry(i).name;
    name.resize(width, ' ');
    line += name;
    if (size_t(i) % columns == columns - 1) {
      outputLine(c, line);
      line.clear();
    }
  }
  if (!line.empty()) outputLine(c, line);
  sendTexts(c, cmNewServers);
}

}  // namespace

short runHelp(Command& c) {
  if (!c.notify || !c.notify->callback) return 0;
  if (!c.hasArgument()) {
    sendList(c);
    return 0;
  }
  for (size_t i = 1; i < c.tokens.size(); ++i) {
    short missing = 0;
    int entry = lookupCommand(c.tokens[i], &missing);
    if (entry >= 0 && entry < cmReserved) {
      sendHelpOf(c, entry);
      continue;
    }
    if (!c.continueMode()) {
      c.errorWord = c.tokens[i];
      return kUnknownCommand;
    }
    char text[96] = "";
    FTPGETERRORSTRING(c.handle, kUnknownCommand, text, sizeof text);
    outputLine(c, withArgument(text, c.tokens[i]));
  }
  return 0;
}

}  // namespace ftpcore::command
