// The transfer status window and its gauge, driven by STATUSWINDOWSET and
// the platform's clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <platform/display.h>
#include <platform/gdi.h>
#include <platform/testing.h>
#include <uikit.h>

#include "gui_support.h"

namespace {

using uikit::testing::textOf;

int gCancels = 0;
WORD gCancelArgument = 0;
void countCancel(WORD argument) {
  ++gCancels;
  gCancelArgument = argument;
}

const void* num(LONG value) { return reinterpret_cast<const void*>(intptr_t(value)); }

class StatusWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    gCancels = 0;
    window_ = STATUSWINDOWCREATE(0, 1, 20, 30, countCancel, 77);
    ASSERT_NE(window_, 0);
  }
  void TearDown() override { STATUSWINDOWDESTROY(window_, nullptr, nullptr); }

  std::string field(int id) { return textOf(GetDlgItem(window_, id)); }
  void set(WORD f, LONG value) { STATUSWINDOWSET(window_, f, num(value)); }
  // One second of the clock, with the timer's message let through.
  void seconds(int count) {
    for (int i = 0; i < count; ++i) {
      PlatformAdvanceClock(1000);
      PlatformPumpMessages(0);
    }
  }
  HWND window_ = 0;
};

TEST_F(StatusWindow, ByteAndTotalFieldsFollowDirectionAndSizeKind) {
  struct Case {
    LONG direction, sizeKind, bytes, total;
    const char *bytesText, *totalText;
  } cases[] = {
      {2, 2, 1234567, 2000000, "1,234,567 received", "2,000,000 characters"},
      {1, 1, 10, 1000, "10 sent", "1,000 records"},
      {3, 3, 999, 1000, "999", "1,000 estimated chars"},
      {1, 4, 5, 0, "5 sent", "unknown filesize"},
      {1, 0, 0, 0, "", ""},
      {1, 9, 1, 12, "1 sent", "12"},
  };
  for (const Case& c : cases) {
    set(1, c.direction);
    set(2, c.sizeKind);
    set(5, c.bytes);
    set(6, c.total);
    EXPECT_EQ(field(816), c.bytesText);
    EXPECT_EQ(field(818), c.totalText);
  }
  EXPECT_EQ(STATUSWINDOWGET(window_, 1), 1);
  set(14, 4242);
  EXPECT_EQ(STATUSWINDOWGET(window_, 14), 4242);
  EXPECT_EQ(STATUSWINDOWGET(window_, 2), 0);
}

TEST_F(StatusWindow, NameLinesSayWhatMovesWhereAndShortenLongPaths) {
  set(1, 2);
  STATUSWINDOWSET(window_, 3, "readme.txt");
  STATUSWINDOWSET(window_, 4, "ftp.example.org");
  EXPECT_EQ(field(812), "Receiving readme.txt");
  EXPECT_EQ(field(813), "from ftp.example.org");
  STATUSWINDOWSET(window_, 4, "");
  EXPECT_EQ(field(813), "");
  set(1, 1);
  const std::string deep = "c:\\projects\\archive\\documents\\reports\\quarterly\\finance\\2024\\summary.txt";
  STATUSWINDOWSET(window_, 3, deep.c_str());
  std::string shown = field(812);
  EXPECT_EQ(shown.rfind("Sending c:\\", 0), 0u) << shown;
  EXPECT_NE(shown.find("\\...\\summary.txt"), std::string::npos) << shown;
  EXPECT_LT(shown.size(), deep.size());
  STATUSWINDOWSET(window_, 4, std::string(300, 'w').c_str());
  EXPECT_LT(field(813).size(), 200u);
  EXPECT_EQ(field(813).rfind("to www", 0), 0u);
}

TEST_F(StatusWindow, StatusLinesAndCancelCaption) {
  for (WORD f = 7; f <= 10; ++f) STATUSWINDOWSET(window_, f, ("line " + std::to_string(f)).c_str());
  for (int id = 820; id <= 823; ++id) EXPECT_EQ(field(id), "line " + std::to_string(id - 813));
  STATUSWINDOWSET(window_, 12, "Stop");
  EXPECT_EQ(field(2), "Stop");
  STATUSWINDOWSET(window_, 99, "ignored");
}

TEST_F(StatusWindow, ElapsedTimeRunsWithTheClock) {
  STATUSWINDOWRESET(window_);
  EXPECT_EQ(field(817), "0:00");
  struct Step {
    int seconds;
    const char* shown;
  } steps[] = {{5, "0:05"}, {60, "1:05"}, {3660, "1:02:05"}};
  for (const Step& s : steps) {
    PlatformAdvanceClock(DWORD(s.seconds) * 1000);
    PlatformPumpMessages(0);
    EXPECT_EQ(field(817), s.shown);
  }
}

TEST_F(StatusWindow, EstimateAfterTwentySecondsAndItsRenewal) {
  STATUSWINDOWRESET(window_);
  set(6, 1000000);
  seconds(20);
  EXPECT_EQ(field(814), "");  // no bytes yet, no estimate
  set(5, 250000);
  EXPECT_EQ(field(814), "Estimated time remaining 1:00");
  seconds(5);
  set(5, 500000);  // the next estimate is due only 10 seconds later
  EXPECT_EQ(field(814), "Estimated time remaining 0:55");
  seconds(5);
  EXPECT_EQ(field(814), "Estimated time remaining 0:30");
}

TEST_F(StatusWindow, NoProgressForTenSecondsIsStalledUntilBytesMove) {
  STATUSWINDOWRESET(window_);
  set(6, 1000000);
  seconds(1);
  set(5, 1000);
  int stalledAt = 0;
  for (int t = 2; t <= 30 && !stalledAt; ++t) {
    seconds(1);
    if (field(814) == "Transfer stalled.") stalledAt = t;
  }
  ASSERT_GE(stalledAt, 11);
  EXPECT_LE(stalledAt, 16);
  set(5, 2000);
  seconds(5);
  EXPECT_EQ(field(814).rfind("Estimated time remaining ", 0), 0u) << field(814);
}

TEST_F(StatusWindow, UnknownSizeNeverEstimates) {
  STATUSWINDOWRESET(window_);
  set(2, 4);
  set(6, 1000);
  for (int t = 1; t <= 30; ++t) {
    set(5, 10 * t);
    seconds(1);
    ASSERT_EQ(field(814), "") << t;
  }
  EXPECT_EQ(field(818), "unknown filesize");
}

TEST_F(StatusWindow, EstimatingOffClearsTheRemainingTime) {
  STATUSWINDOWRESET(window_);
  set(6, 1000);
  seconds(20);
  set(5, 500);
  EXPECT_NE(field(814), "");
  set(15, 0);
  EXPECT_EQ(field(814), "");
}

TEST_F(StatusWindow, CancelCallsTheCallbackOnceAndOnlyWhileEnabled) {
  PlatformClick(GetDlgItem(window_, IDCANCEL));
  PlatformPumpMessages(0);
  EXPECT_EQ(gCancels, 1);
  EXPECT_EQ(gCancelArgument, 77);
  STATUSWINDOWSET(window_, 13, nullptr);
  PlatformClick(GetDlgItem(window_, IDCANCEL));
  PlatformPumpMessages(0);
  EXPECT_EQ(gCancels, 1);
  SendMessage(window_, WM_CLOSE, 0, 0);  // the system menu's Close cancels in any case
  EXPECT_EQ(gCancels, 2);
  STATUSWINDOWSET(window_, 13, "");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window_, IDCANCEL)));
}

// Pixels of the bar's colour on a row through the bar.
int barPixels(HWND gauge) {
  PlatformPumpMessages(0);
  RECT r, dialog;
  GetWindowRect(gauge, &r);
  GetWindowRect(GetParent(gauge), &dialog);
  const int y = r.top - dialog.top + (r.bottom - r.top) * 3 / 4;
  int count = 0;
  for (int x = r.left - dialog.left; x < r.right - dialog.left; ++x)
    if (PlatformWindowPixel(GetParent(gauge), x, y) == LONG(RGB(128, 0, 0))) ++count;
  return count;
}

TEST_F(StatusWindow, GaugeShowsTheShareOfTheTotal) {
  HWND gauge = GetDlgItem(window_, 815);
  ASSERT_NE(gauge, 0);
  ASSERT_TRUE(IsWindowVisible(gauge));
  set(6, 50000000);
  set(5, 50000000);
  const int full = barPixels(gauge);
  ASSERT_GT(full, 50);
  struct Case {
    LONG position, total;
    int expected;
  } cases[] = {{25000000, 50000000, full / 2},
               {0, 50000000, 0},
               {60000000, 50000000, full},
               {7, 0, full},
               {12500000, 50000000, full / 4}};
  for (const Case& c : cases) {
    set(6, c.total);
    set(5, c.position);
    EXPECT_NEAR(barPixels(gauge), c.expected, 1) << c.position << " of " << c.total;
  }
}

TEST(StatusWindowKinds, KindsChooseTheTemplateAndUnknownOnesCreateNothing) {
  EXPECT_EQ(STATUSWINDOWCREATE(0, 3, 0, 0, countCancel, 0), 0);
  EXPECT_EQ(STATUSWINDOWCREATE(0, 0, 0, 0, countCancel, 0), 0);
  HWND full = STATUSWINDOWCREATE(0, 0x101, 10, 10, countCancel, 0);
  HWND small = STATUSWINDOWCREATE(0, 2, 10, 10, nullptr, 0);
  ASSERT_NE(full, 0);
  ASSERT_NE(small, 0);
  EXPECT_EQ(textOf(full), "File Transfer in Progress");
  EXPECT_EQ(textOf(small), "Status");
  EXPECT_NE(GetDlgItem(full, 815), 0);
  EXPECT_EQ(GetDlgItem(small, 815), 0);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(small, IDCANCEL)));  // no callback, no Cancel
  STATUSWINDOWRESET(small);                                    // clock calls do nothing on a status-only window
  STATUSWINDOWSTARTCLOCK(small);
  int x = -1, y = -1;
  STATUSWINDOWDESTROY(small, &x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
  EXPECT_FALSE(IsWindow(small));
  STATUSWINDOWSET(small, 7, "gone");  // ignored
  STATUSWINDOWDESTROY(small, &x, nullptr);
  STATUSWINDOWDESTROY(0, nullptr, nullptr);
  STATUSWINDOWDESTROY(full, nullptr, nullptr);
}

TEST(StatusWindowKinds, CentresOverItsOwner) {
  HWND owner = STATUSWINDOWCREATE(0, 2, 100, 100, nullptr, 0);
  HWND window = STATUSWINDOWCREATE(owner, 1, -1, -1, countCancel, 0);
  RECT o = uikit::testing::screenRect(owner), w = uikit::testing::screenRect(window);
  EXPECT_NEAR((w.left + w.right) / 2, (o.left + o.right) / 2, 1);
  EXPECT_GE(w.top, 0);
  STATUSWINDOWDESTROY(window, nullptr, nullptr);
  STATUSWINDOWDESTROY(owner, nullptr, nullptr);
}

}  // namespace
