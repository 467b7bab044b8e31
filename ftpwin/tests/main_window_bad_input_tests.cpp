// The main window given more or worse than it can take: a listing larger
// than the list holds, and servers that go away in the middle of a
// listing or a transfer.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <platform/display.h>

#include "main_window/main_window_ids.h"
#include "support/main_window_driver.h"
#include "support/scripted_peer.h"
#include "test_home.h"
#include "transfer_peer.h"

namespace {

using namespace ftpwin;
using ftpwintest::MainWindowDriver;
using platform::testing::writeFile;

// Notes every temporary message the window puts on its status line (the
// line's own text is its main area; a temporary one shows over it).
class StatusSpy {
 public:
  explicit StatusSpy(HWND statusLine) : line_(statusLine) {
    current_ = this;
    original_ = SetWindowProc(line_, spy);
  }
  ~StatusSpy() {
    SetWindowProc(line_, original_);
    current_ = nullptr;
  }
  StatusSpy(const StatusSpy&) = delete;
  StatusSpy& operator=(const StatusSpy&) = delete;
  bool saw(const std::string& part) const {
    for (const std::string& m : messages)
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
  std::string all() const {
    std::string out;
    for (const std::string& m : messages) out += "[" + m + "] ";
    return out;
  }
  std::vector<std::string> messages;

 private:
  static LRESULT CALLBACK spy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == FTPSTAT_SETAREATEXT && wParam == FTPSTAT_AREA_TEMPORARY && lParam)
      current_->messages.push_back(reinterpret_cast<LPCSTR>(lParam));
    return CallWindowProc(current_->original_, window, message, wParam, lParam);
  }
  static inline StatusSpy* current_ = nullptr;
  HWND line_;
  WNDPROC original_ = nullptr;
};

// More entries than a list can hold (its rows are counted in 15 bits).
constexpr int kMoreThanTheListHolds = 32767 + 300;

// The rows that fit are shown whole and once each, the status line says the
// listing was cut, and a smaller folder lists in full afterwards.
TEST(VsftpdWindowLarge, AListingBiggerThanTheListIsShownCutWithTheMessage) {
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client;
  ftptest::WritableVsftpd server;
  ASSERT_TRUE(server.running());
  for (int i = 0; i < kMoreThanTheListHolds; ++i) writeFile(server.rootFile("n" + std::to_string(i) + ".txt"), "x");
  std::filesystem::create_directory(server.rootFile("small"));
  writeFile(server.rootFile("small/only.txt"), "only");
  MainWindowDriver driver(server.port(), client.path());
  ASSERT_TRUE(driver.ready());
  StatusSpy status(driver.control(kIdStatusLine));
  driver.loginAnonymous();
  ASSERT_TRUE(driver.settings().loggedIn);

  const std::vector<std::string> shown = driver.names(kIdServerList);
  EXPECT_GT(shown.size(), 32000u);
  EXPECT_LT(shown.size(), size_t(kMoreThanTheListHolds));
  const std::set<std::string> distinct(shown.begin(), shown.end());
  EXPECT_EQ(distinct.size(), shown.size());
  for (const std::string& name : shown) {
    if (!std::filesystem::exists(server.rootFile(name))) {
      ADD_FAILURE() << "a row no file has: '" << name << "'";
      break;
    }
  }
  EXPECT_TRUE(status.saw("The listing holds more entries than the list can show; it was cut.")) << status.all();
  EXPECT_TRUE(driver.boxes.empty()) << driver.boxes.front().text;

  status.messages.clear();
  driver.doubleClickTreeItem(kIdServerDirList, "small");
  EXPECT_EQ(driver.names(kIdServerList), std::vector<std::string>{"only.txt"});
  EXPECT_FALSE(status.saw("it was cut")) << status.all();
  EXPECT_TRUE(driver.settings().loggedIn);
}

}  // namespace
