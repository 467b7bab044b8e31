// The main window given more than it can take: a listing larger than the
// list holds, and a selection whose names overflow the file-names edit.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include <platform/display.h>
#include <platform/testing.h>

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

// Enough 8.3 client names (13 characters with the blank) that their
// selection overflows the file-names edit (1,023 characters); file i holds
// i + 1 bytes.
constexpr int kOverflowingFiles = 100;
constexpr int kOverflowingBytes = kOverflowingFiles * (kOverflowingFiles + 1) / 2;

std::vector<std::string> makeOverflowingFiles(const platform::testing::TempFolder& client) {
  std::vector<std::string> names;
  for (int i = 0; i < kOverflowingFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "file%04d.txt", i);
    writeFile(client.file(name), std::string(size_t(i + 1), 'x'));
    names.push_back(name);
  }
  return names;
}

std::string mainStatus(const MainWindowDriver& driver) {
  char text[FTPSTAT_TEXT_SIZE] = "";
  PlatformWindowText(driver.control(kIdStatusLine), text, sizeof text);
  return text;
}

// Notes whether a toolbar button was last grayed or not.
class GraySpy {
 public:
  explicit GraySpy(HWND button) : button_(button) {
    current_ = this;
    original_ = SetWindowProc(button_, spy);
  }
  ~GraySpy() {
    SetWindowProc(button_, original_);
    current_ = nullptr;
  }
  GraySpy(const GraySpy&) = delete;
  GraySpy& operator=(const GraySpy&) = delete;
  bool grayed = true;

 private:
  static LRESULT CALLBACK spy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == PALBTN_SETGRAYED) current_->grayed = wParam != 0;
    return CallWindowProc(current_->original_, window, message, wParam, lParam);
  }
  static inline GraySpy* current_ = nullptr;
  HWND button_;
  WNDPROC original_ = nullptr;
};

MainWindowDriver* gSelecting = nullptr;
GraySpy* gCancelGray = nullptr;
bool gCancelWasGrayed = true;

// A selection whose names overflow the edit is summed up in full, in a
// loop that the Cancel button, ungrayed while it runs, stops; afterwards
// Cancel is gray again.
TEST(LongSelectionWindow, ASelectionTooLongForTheEditIsSummedInACancellableLoop) {
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client;
  const std::vector<std::string> names = makeOverflowingFiles(client);
  MainWindowDriver driver(1, client.path());
  ASSERT_TRUE(driver.ready());
  GraySpy cancelGray(driver.toolButton(kToolCancel));
  ASSERT_EQ(driver.names(kIdClientList).size(), names.size());
  ASSERT_TRUE(driver.selectRange(kIdClientList, names.front(), names.back()));
  EXPECT_EQ(mainStatus(driver), "Selected " + std::to_string(kOverflowingFiles) + " files (" +
                                    std::to_string(kOverflowingBytes) + " bytes)");
  EXPECT_LT(driver.text(kIdClientNames).size(), names.size() * 13);  // the edit holds what fits
  EXPECT_TRUE(cancelGray.grayed);

  gSelecting = &driver;
  gCancelGray = &cancelGray;
  gCancelWasGrayed = true;
  // The timer comes due once the range's click is handled: inside the loop.
  driver.beforeRangeEnd = [] {
    SetTimer(0, 0, 0, [](HWND, UINT, UINT id, DWORD) {
      KillTimer(0, id);
      gCancelWasGrayed = gCancelGray->grayed;
      PlatformClick(gSelecting->toolButton(kToolCancel));
    });
  };
  ASSERT_TRUE(driver.selectRange(kIdClientList, names.front(), names.back()));
  driver.beforeRangeEnd = nullptr;
  gSelecting = nullptr;
  gCancelGray = nullptr;
  EXPECT_FALSE(gCancelWasGrayed);
  EXPECT_EQ(mainStatus(driver).find("Selected " + std::to_string(kOverflowingFiles)), std::string::npos)
      << mainStatus(driver);
  EXPECT_TRUE(cancelGray.grayed);
  EXPECT_TRUE(driver.boxes.empty()) << driver.boxes.front().text;
}

// Without memory for the whole text of such a selection the edit keeps
// the names that fit, the summary covers those, and the window says the
// list was cut.
TEST(LongSelectionWindow, WithoutMemoryForTheWholeSelectionTheEditKeepsWhatFits) {
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder client;
  const std::vector<std::string> names = makeOverflowingFiles(client);
  MainWindowDriver driver(1, client.path());
  ASSERT_TRUE(driver.ready());
  // The click itself may allocate first: the failure moves on by one
  // allocation a time until it meets the block of the whole text.
  constexpr DWORD kAllocationsTried = 8;
  for (DWORD nth = 1; nth <= kAllocationsTried && driver.boxes.empty(); ++nth) {
    driver.beforeRangeEnd = [nth] { PlatformFailAllocation(nth); };
    ASSERT_TRUE(driver.selectRange(kIdClientList, names.front(), names.back()));
    PlatformFailAllocation(0);
  }
  ASSERT_EQ(driver.boxes.size(), 1u);
  EXPECT_NE(driver.boxes[0].text.find("Low on memory.  Filelist truncated."), std::string::npos)
      << driver.boxes[0].text;
  const std::string edit = driver.text(kIdClientNames);
  EXPECT_GT(edit.size(), 1000u);
  EXPECT_EQ(edit.rfind("file0000.txt ", 0), 0u) << edit;
  const size_t fitting = (edit.size() + 1) / 13;
  EXPECT_EQ(mainStatus(driver), "Selected " + std::to_string(fitting) + " files (" +
                                    std::to_string(fitting * (fitting + 1) / 2) + " bytes)");
}

}  // namespace
