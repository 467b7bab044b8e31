// The controls library's own status window during transfers, read back
// through the headless display, and its Cancel button pressed mid-transfer.
#include <gtest/gtest.h>
#include <platform/display.h>
#include <platform/user.h>

#include <string>

#include "transfer_fixture.h"

namespace ftptest {
namespace {

std::string fieldText(HWND window, int id) {
  char text[300] = "";
  PlatformWindowText(GetDlgItem(window, id), text, sizeof text);
  return text;
}

HWND gPressOn = 0;
void pressCancel(HWND, UINT, UINT id, DWORD) {
  KillTimer(0, id);
  // The button's command, as a click on it sends.
  if (gPressOn) SendMessage(gPressOn, WM_COMMAND, 2, 0);
}

class StatusWindowed : public TransferTest {
 protected:
  StatusWindowed() : TransferTest(8 << 20) {}
  void SetUp() override {
    TransferTest::SetUp();
    ftpcore::useStatusWindowCalls(nullptr);
    setBool(FTPB_QUIET_STATUS, false);
  }
};

TEST_F(StatusWindowed, TheWindowShowsWhatWasReceived) {
  writeHostFile(remote("seen.bin"), std::string(300000, 'v'));
  ASSERT_EQ(receive("seen.bin", "SEEN.BIN", 300000), 0);
  HWND w = s().statusWindow;
  ASSERT_NE(w, 0);
  EXPECT_EQ(fieldText(w, 812), "Receiving SEEN.BIN");
  EXPECT_EQ(fieldText(w, 813), "from seen.bin");
  EXPECT_EQ(fieldText(w, 816), "300,000 received");
  EXPECT_EQ(fieldText(w, 818), "300,000 characters");
  EXPECT_EQ(fieldText(w, 821), "FTP File Transfer Protocol");
  EXPECT_EQ(fieldText(w, 822), "Binary transfer");
  EXPECT_EQ(fieldText(w, 2), "Cancel");
  FTPDESTROYSTATUSWINDOW(f.handle);
  EXPECT_EQ(s().statusWindow, 0);
}

TEST_F(StatusWindowed, ItsCancelButtonStopsASend) {
  writeHostFile(local("long.bin"), std::string(16 << 20, 'c'));
  setBool(FTPB_DISPLAY_USER_COMMANDS, true);
  ASSERT_EQ(FTPCREATESTATUSWINDOW(f.handle, 0), 0);
  gPressOn = s().statusWindow;
  SetTimer(0, 0, 300, pressCancel);
  EXPECT_EQ(send("LONG.BIN", "long.bin"), 26);
  EXPECT_EQ(fieldText(gPressOn, 820), "Cancelling file transfer ...");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(gPressOn, 2)));
  bool aborted = false;
  for (const Notice& n : f.notices) aborted |= n.code == FTPN_COMMAND_ECHO && n.text == "ABOR";
  EXPECT_TRUE(aborted);
  gPressOn = 0;
  expectSessionUsable();
}

}  // namespace
}  // namespace ftptest
