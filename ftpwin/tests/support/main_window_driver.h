// Drives FTPWIN's main window through the headless display's test calls, as
// a person would: it types into the edits, clicks buttons and rows, drags
// names and answers the boxes that come up. Used by the tests and by the
// screenshot tool.
#pragma once

#include <ftpcore.h>

#include <functional>
#include <string>
#include <vector>

#include "main_window/main_window.h"

namespace ftpwintest {

// One box that came up while the window worked: what it said and which
// button answered it.
struct SeenBox {
  std::string text;
  int answer;
};

class MainWindowDriver {
 public:
  // A session over Windows Sockets for a server on 127.0.0.1 and `port`,
  // the client pane in the host folder `clientFolder`.
  // With `answerBoxes` off the boxes wait for a person (a screen).
  MainWindowDriver(unsigned short port, const std::string& clientFolder, bool answerBoxes = true);
  ~MainWindowDriver();
  MainWindowDriver(const MainWindowDriver&) = delete;
  MainWindowDriver& operator=(const MainWindowDriver&) = delete;

  bool ready() const { return window_ != 0; }
  HWND window() const { return window_; }
  HWND control(int id) const;
  HWND toolButton(int command) const;
  FTPSETTINGS& settings() { return record_->settings; }
  FTPHANDLE session() const { return session_; }

  void pump();
  // Replaces an edit's text by typing it.
  void type(int id, const std::string& text);
  void pressEnterIn(int id);
  void click(int id);
  void clickTool(int command);
  void chooseMenu(int command);

  // Logs in by the login fields: anonymous with an e-mail address, or a
  // user with a password.
  void loginAnonymous(const std::string& address = "guest@example.invalid");
  void login(const std::string& user, const std::string& password);

  std::vector<std::string> names(int listId) const;
  bool lists(int listId, const std::string& name) const;
  std::vector<std::string> treeItems(int treeId) const;
  std::string text(int id) const;
  // Selects rows of a file list by name (Ctrl-click after the first).
  bool select(int listId, const std::vector<std::string>& rows);
  // Clicks `first`, then Shift-clicks `last`: one change of the selection
  // to the whole range. beforeRangeEnd, when set, runs between the clicks.
  bool selectRange(int listId, const std::string& first, const std::string& last);
  std::function<void()> beforeRangeEnd;
  // Drags the selected rows of a list onto a control of the window.
  void dragSelectionTo(int listId, HWND target, int x = 10, int y = 10);
  void doubleClickTreeItem(int treeId, const std::string& name);

  // Boxes are answered by `answer` (default: the default button); each is
  // noted.
  std::function<int(const std::string&)> answer;
  // Called with each box before it is answered (pictures of it).
  std::function<void(HWND)> onBox;
  std::vector<SeenBox> boxes;

 private:
  static void respond(HWND dialog, void* context);
  int rowOf(int listId, const std::string& name) const;
  void clickRow(int listId, int index, WPARAM keys);
  HINSTANCE socketModule_ = 0;
  FTPHANDLE session_ = 0;
  bool answerBoxes_ = true;
  HGLOBAL block_ = 0;
  ftpwin::MainWindowRecord* record_ = nullptr;
  HWND window_ = 0;
};

// The host folder's DOS name, for comparisons with what the window shows.
std::string dosNameOf(const std::string& hostPath);

}  // namespace ftpwintest
