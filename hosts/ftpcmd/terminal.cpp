#include "terminal.h"

#include <platform/display.h>
#include <platform/kernel.h>
#include <platform/user.h>
#include <readline/history.h>
#include <readline/readline.h>
#include <uikit.h>

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "command_words.h"

namespace {

// Code page 1252's characters 0x80..0x9F (0: not assigned).
constexpr char32_t kHighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

void appendCp1252(std::string& out, unsigned char c) {
  char32_t wide = c >= 0x80 && c < 0xA0 ? kHighControls[c - 0x80] : c;
  appendUtf8(out, wide ? wide : U'?');
}

char toCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == c) return char(0x80 + i);
  return '?';
}

bool gInteractive = false;

// Reads an answer from the terminal, without echo when hidden.
bool askOnTerminal(const std::string& prompt, bool hidden, std::string* answer) {
  std::fprintf(stderr, "%s ", shownOnTerminal(prompt).c_str());
  std::fflush(stderr);
  termios saved{};
  bool quiet = hidden && tcgetattr(STDIN_FILENO, &saved) == 0;
  if (quiet) {
    termios silent = saved;
    silent.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
  }
  std::string typed;
  bool got = readLine(stdin, &typed);
  if (quiet) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fputc('\n', stderr);
  }
  *answer = fromUtf8(typed);
  std::fill(typed.begin(), typed.end(), '\0');
  return got;
}

// A dialog that is not a box (the server wizard): a terminal cannot fill
// it in, so what it says is shown and it is cancelled.
void cancelDialog(HWND dialog) {
  char description[2048] = "";
  PlatformDescribeDialog(dialog, description, sizeof description);
  std::fprintf(stderr, "%s\n", shownOnTerminal(description, true).c_str());
  PlatformClick(GetDlgItem(dialog, IDCANCEL));
}

void respond(HWND box, void*) {
  if (!GetDlgItem(box, QMB_TEXT_ID) && GetDlgItem(box, IDCANCEL)) {
    cancelDialog(box);
    return;
  }
  char caption[128] = "", text[512] = "";
  PlatformWindowText(GetDlgItem(box, QMB_TEXT_ID), text, sizeof text);
  HWND input = GetDlgItem(box, QMB_INPUT_ID);
  if (!input) {
    // A message box: its text is shown and its default button taken.
    PlatformWindowText(box, caption, sizeof caption);
    std::fprintf(stderr, "%s: %s\n", shownOnTerminal(caption).c_str(), shownOnTerminal(text, true).c_str());
    HWND ok = GetDlgItem(box, IDOK);
    PlatformClick(ok ? ok : GetDlgItem(box, IDCANCEL));
    return;
  }
  bool hidden = (GetWindowLong(input, GWL_STYLE) & ES_PASSWORD) != 0;
  std::string answer;
  if (!gInteractive || !askOnTerminal(text, hidden, &answer)) {
    PlatformClick(GetDlgItem(box, IDCANCEL));
    return;
  }
  PlatformTypeText(answer.c_str());
  std::fill(answer.begin(), answer.end(), '\0');
  PlatformClick(GetDlgItem(box, IDOK));
}

}  // namespace

std::string toUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) appendCp1252(out, c);
  return out;
}

std::string shownOnTerminal(const std::string& text, bool lineBreaks) {
  constexpr unsigned char kFirstPrintable = 0x20, kDelete = 0x7F, kCaretOffset = 0x40;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (lineBreaks && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\t' || (lineBreaks && c == '\n')) {
      out += char(c);
    } else if (c < kFirstPrintable || c == kDelete) {
      out += '^';
      out += c == kDelete ? '?' : char(c + kCaretOffset);
    } else {
      appendCp1252(out, c);
    }
  }
  return out;
}

std::string fromUtf8(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (length == 1 || i + size_t(length) > text.size()) {
      out += c < 0x80 ? char(c) : '?';
      ++i;
      continue;
    }
    char32_t wide = c & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) wide = (wide << 6) | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3F);
    out += toCp1252(wide);
    i += size_t(length);
  }
  return out;
}

bool readLine(std::FILE* in, std::string* line) {
  line->clear();
  int c;
  while ((c = std::fgetc(in)) != EOF && c != '\n') *line += char(c);
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return c != EOF || !line->empty();
}

namespace {

constexpr int kHistoryLines = 1000;
std::string gHistoryFile;

}  // namespace

void startLineEditing() {
  const char* home = PlatformHomeDirectory();
  gHistoryFile = std::string(home ? home : ".") + "/ftpcmd_history";
  rl_readline_name = "ftpcmd";
  // Readline puts the terminal back before a Ctrl-C reaches ftpcmd's own
  // handler, which decides what it means.
  rl_catch_signals = 1;
  using_history();
  stifle_history(kHistoryLines);
  read_history(gHistoryFile.c_str());
}

void stopLineEditing() {
  if (gHistoryFile.empty()) return;
  write_history(gHistoryFile.c_str());
  history_truncate_file(gHistoryFile.c_str(), kHistoryLines);
}

bool readCommandLine(std::FILE* in, bool interactive, std::string* line) {
  std::string typed;
  if (interactive) {
    char* read = readline("ftp> ");
    if (!read) return false;
    typed = read;
    std::free(read);
    // Passwords typed on open or user lines stay out of the history.
    if (!typed.empty() && typed.find_first_not_of(' ') != std::string::npos && !holdsSecret(typed)) {
      add_history(typed.c_str());
      append_history(1, gHistoryFile.c_str());
    }
  } else if (!readLine(in, &typed)) {
    return false;
  }
  *line = fromUtf8(typed);
  return true;
}

void answerBoxesOnTerminal(bool interactive) {
  gInteractive = interactive;
  PlatformSetDialogResponder(respond, nullptr);
}

int terminalColumns() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}
