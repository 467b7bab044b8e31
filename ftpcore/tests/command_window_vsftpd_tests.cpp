// The command window in a dialog against Debian's vsftpd: the owner runs
// each line typed into it, and the engine's output comes back into it
// through the sink, each kind with its prefix.
#include <ftpcore.h>
#include <gtest/gtest.h>
#include <platform/display.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "command_fixture.h"

namespace {

constexpr int kCommandWindowId = 1104;
constexpr WORD kLastForwardedCode = 7;

struct Dialog {
  ftptest::CommandSession* session = nullptr;
  HWND window = 0;
  HWND commandWindow = 0;
  std::vector<short> results;
};
Dialog* gDialog = nullptr;

// The sink of the client: output codes go into the command window.
void forward(HWND, WORD code, WORD, void* data) {
  if (!gDialog) return;
  if (code >= FTPN_OUTPUT && code <= kLastForwardedCode)
    SendMessage(gDialog->commandWindow, FTPCWND_ADD_LINE, code, LPARAM(data));
  else if (code == FTPN_FINISHED) SendMessage(gDialog->commandWindow, FTPCWND_COMMAND_FINISHED, 0, 0);
}

LRESULT dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && wParam == kCommandWindowId && HIWORD(lParam) == FTPCWND_ENTERED && gDialog) {
    char line[256] = "";
    SendMessage(HWND(LOWORD(lParam)), FTPCWND_TAKE_LINE, sizeof line, LPARAM(line));
    ftptest::SessionFixture& f = gDialog->session->f;
    gDialog->results.push_back(FTPDOCOMMAND(f.handle, &f.settings, 1, line, &f.notify));
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

std::vector<std::string> readBack(HWND commandWindow) {
  std::vector<std::string> lines;
  char text[300];
  while (FTPGETHOSTRESPONSE(commandWindow, text, sizeof text)) lines.push_back(text);
  return lines;
}

bool has(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

bool hasStarting(const std::vector<std::string>& lines, const std::string& start) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

TEST(CommandWindowVsftpdTest, TypedCommandsRunThroughTheOwnerAndShowTheirOutputWithPrefixes) {
  auto peer = ftptest::makePeer("vsftpd");
  ASSERT_TRUE(peer->running());
  ftptest::writeHostFile(peer->file("notes.txt"), "some notes\n");
  ftptest::CommandSession session;
  session.f.setPort(peer->port());
  session.setBoolean(FTPB_DISPLAY_USER_COMMANDS, true);
  session.setBoolean(FTPB_DISPLAY_SERVER_ERROR, true);
  session.f.notify.callback = forward;

  WNDCLASS wc{};
  wc.lpfnWndProc = dialogProc;
  wc.lpszClassName = "cmdwndtestdialog";
  RegisterClass(&wc);
  Dialog dialog;
  dialog.session = &session;
  dialog.window = CreateWindow("cmdwndtestdialog", "Commands", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 10, 10, 700,
                               420, 0, 0, 0, nullptr);
  dialog.commandWindow = CreateWindow(FTPCWND_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 690, 390, dialog.window,
                                      HMENU(kCommandWindowId), 0, nullptr);
  session.f.notify.commandWindow = dialog.commandWindow;
  gDialog = &dialog;

  SetFocus(dialog.commandWindow);
  for (const std::string& line : {"open 127.0.0.1 " + peer->user() + " " + peer->password(), std::string("dir"),
                                  std::string("cd /no-such-directory")}) {
    PlatformTypeText(line.c_str());
    PlatformPressKey(VK_RETURN, 0);
    PlatformPumpMessages(0);
  }
  std::vector<std::string> lines = readBack(dialog.commandWindow);
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  ASSERT_EQ(dialog.results.size(), 3u) << all;
  EXPECT_EQ(dialog.results[0], 0) << all;
  EXPECT_EQ(dialog.results[1], 0) << all;
  EXPECT_NE(dialog.results[2], 0) << all;
  EXPECT_TRUE(has(lines, "ftp>dir")) << all;        // the echo, with the prompt
  EXPECT_TRUE(hasStarting(lines, ">LIST")) << all;  // a command sent, with ">"
  EXPECT_TRUE(hasStarting(lines, "150 ")) << all;   // a server reply, no prefix
  EXPECT_TRUE(hasStarting(lines, "226 ")) << all;
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),  // the listing line itself
                          [](const std::string& l) { return l.find("notes.txt") != std::string::npos; }))
      << all;
  EXPECT_TRUE(hasStarting(lines, "*550 ")) << all;  // a server error, with "*"
  ASSERT_TRUE(PlatformSaveScreenshot(dialog.window, session.clientFile("dialog.png").c_str()));

  gDialog = nullptr;
  session.f.notify.callback = nullptr;
  DestroyWindow(dialog.window);
}

}  // namespace
