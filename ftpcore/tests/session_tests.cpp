// Sessions: creation per stack kind, vendor recognition, entry binding,
// values, and connection failures on loopback.
#include <gtest/gtest.h>

#include <platform/display.h>
#include <platform/dosmemory.h>
#include <platform/kernel.h>
#include <platform/testing.h>
#include <platform/winsock.h>
#include <uikit.h>

#include <string>
#include <vector>

#include "session/engine_messages.h"
#include "support/session_fixture.h"
#include "support/vsftpd_server.h"
#include "transport/control_connection.h"
#include "transport/stack_binding.h"

namespace ftptest {
namespace {

using namespace ftpcore;

TEST(VendorRecognition, WindowsSocketsDescriptions) {
  struct Case {
    const char* description;
    WORD vendor;
  } cases[] = {
      {"Kestrane TCP/IP", 1},           {"The kestrane stack", 1}, {"FTP Software PC/TCP", 4},
      {"Our FTP Software", 0},          {"B&W sockets", 5},        {"Microsoft then Netmanage", 12},
      {"Netmanage then Microsoft", 13}, {"by Wollongong", 3},      {"plain sockets", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(winsockVendor(c.description), c.vendor) << c.description;
}

TEST(VendorRecognition, JsbTransportNames) {
  struct Case {
    const char* name;
    WORD vendor;
  } cases[] = {{"pathway", 3}, {"pathway2", 0}, {"FTP", 4},    {"bw", 5},       {"hparpa", 6}, {"novlwp", 7},
               {"netone", 8},  {"PCNFS32", 9},  {"3open", 10}, {"zybhpso", 11}, {"tcp", 0}};
  for (const Case& c : cases) EXPECT_EQ(jsbVendor(c.name), c.vendor) << c.name;
}

class Messages {
 public:
  Messages() {
    setEngineMessageHandler([this](const EngineMessage& m) { texts.push_back(m.text); });
  }
  ~Messages() { setEngineMessageHandler(nullptr); }
  std::vector<std::string> texts;
};

TEST(SessionCreation, AMissingEntryIsNamedAndNoSessionIsMade) {
  platform::testing::ScopedPlatformHome home;
  platform::testing::writeFile(home.path() + "/platform.ini",
                               std::string("[Modules]\nWINSOCKX.DLL=") + PARTIAL_WINSOCK_PATH + "\n");
  PlatformReloadHome();
  Messages messages;
  HINSTANCE module = LoadLibrary("WINSOCKX.DLL");
  ASSERT_GE(module, 32);
  DWORD live = PlatformLiveAllocations();
  EXPECT_EQ(FTPGETHANDLE(FTPSTACK_WINSOCK, 0x0101, module, 0, "sockets", "WINSOCKX"), 0);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "Cannot find entry 'WSACANCELASYNCREQUEST' in WINSOCKX socket library.");
  EXPECT_EQ(PlatformLiveAllocations(), live);
  FreeLibrary(module);
}

// Without a handler of its own, the message is UIKIT's box, which a host
// without a screen answers through the dialog responder.
struct SeenBox {
  std::string caption, text;
  int boxes = 0;
};
void answerBox(HWND box, void* context) {
  auto* seen = static_cast<SeenBox*>(context);
  char caption[128] = "", text[512] = "";
  PlatformWindowText(box, caption, sizeof caption);
  PlatformWindowText(GetDlgItem(box, QMB_TEXT_ID), text, sizeof text);
  seen->caption = caption;
  seen->text = text;
  ++seen->boxes;
  PlatformClick(GetDlgItem(box, IDOK));
}

TEST(SessionCreation, EngineMessagesAreShownInTheLibrarysBox) {
  SeenBox seen;
  PLATFORMDIALOGRESPONDER previous = PlatformSetDialogResponder(answerBox, &seen);
  EXPECT_EQ(FTPGETHANDLE(3, 0, 0, 0, "", ""), 0);
  PlatformSetDialogResponder(previous, nullptr);
  EXPECT_EQ(seen.boxes, 1);
  EXPECT_EQ(seen.caption, "Ondrel FTP");
  EXPECT_EQ(seen.text, "Unsupported socket library. Only JSB is supported.");
}

TEST(SessionCreation, UnsupportedKindsAndTheDosKind) {
  Messages messages;
  EXPECT_EQ(FTPGETHANDLE(3, 0, 0, 0, "", ""), 0);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "Unsupported socket library. Only JSB is supported.");
  FTPHANDLE dos = FTPGETHANDLE(FTPSTACK_DOS, 0, 0, 0, "", "");
  ASSERT_NE(dos, 0);
  EXPECT_EQ(FTPCOMINITIALIZE(dos), 90);
  char name[40];
  EXPECT_EQ(FTPCOMINSTALLED(name, sizeof name), 90);
  EXPECT_EQ(FTPCLOSEHANDLE(dos), 0);
  EXPECT_EQ(FTPCLOSEHANDLE(dos), 19);     // stale
  EXPECT_EQ(FTPCLOSEHANDLE(0x7777), 19);  // invented
}

TEST(SessionCreation, OutOfMemoryLeavesNothingAllocated) {
  DWORD live = PlatformLiveAllocations();
  for (DWORD nth = 1; nth <= 3; ++nth) {
    Messages messages;
    PlatformFailAllocation(nth);
    FTPHANDLE handle = FTPGETHANDLE(FTPSTACK_DOS, 0, 0, 0, "", "");
    PlatformFailAllocation(0);
    if (handle) FTPCLOSEHANDLE(handle);
    EXPECT_EQ(PlatformLiveAllocations(), live) << nth;
  }
}

TEST(SessionValues, CancelGoesToTheDisconnectRequestOnceEscalated) {
  SessionFixture f(Stack::Winsock);
  FTPSETVALUE(f.handle, nullptr, 3, 1);
  EXPECT_EQ(f.session->cancelRequested, 1);
  f.session->cancelRequested = 0;
  f.session->escalated = 1;
  FTPSETVALUE(f.handle, nullptr, 3, 1);
  EXPECT_EQ(f.session->cancelRequested, 0);
  EXPECT_EQ(f.session->disconnectRequested, 1);
  for (WORD id : {3, 8, 9, 19, 21, 99}) EXPECT_EQ(FTPGETVALUE(f.handle, &f.settings, id), 0) << id;
  EXPECT_EQ(FTPGETSTRING(f.handle, nullptr, 2), f.session->replyLine);
}

TEST(SessionValues, NoWorkAreaMeansNoGreetingText) {
  SessionFixture f(Stack::Winsock);
  FTPHANDLE bare = FTPGETHANDLE(FTPSTACK_DOS, 0, 0, 4, "", "");
  EXPECT_EQ(FTPGETSTRING(bare, nullptr, 1), nullptr);
  FTPCLOSEHANDLE(bare);
}

// Values 5 and 6: the words FILEKIT gets for text toward and from the
// server, per pair of character sets and the national replacement settings.
TEST(SessionValues, TranslationFlagsFollowTheCharacterSets) {
  struct Case {
    char server, client;
    std::vector<int> on;
    WORD toServer, fromServer;
  } cases[] = {
      {'j', 'P', {FTPB_MCS_TO_NRC}, 169, 0x8029},
      {'e', 'W', {}, 170, 0x802A},
      {'d', 'W', {}, 171, 0x802B},
      {'P', 'P', {}, 0, 0},
      {'P', 'W', {}, 256, 1},
      {'D', 'W', {}, 0x0004, 0x0400},
      {'D', 'W', {FTPB_MCS_TO_NRC, FTPB_NRC_TO_MCS}, 0x0024, 0x2400},
      {'D', 'W', {FTPB_ROMAN8_TO_ISO7, FTPB_ISO7_TO_ROMAN8}, 0x0004, 0x0400},
      {'I', 'W', {FTPB_MCS_TO_NRC}, 0x0048, 0x0800},
      {'I', 'P', {FTPB_NRC_TO_MCS}, 0x0009, 0x4900},
      {'R', 'W', {FTPB_ROMAN8_TO_ISO7, FTPB_ISO7_TO_ROMAN8}, 0x0012, 0x1200},
      {'R', 'P', {FTPB_MCS_TO_NRC, FTPB_NRC_TO_MCS}, 0x0003, 0x0300},
      {0, 'P', {}, 0x0001, 0x0100},
  };
  for (const Case& c : cases) {
    SessionFixture f(Stack::Winsock);
    f.settings.enums[FTPE_ASCII_SERVER_TYPE] = WORD(c.server);
    f.settings.enums[FTPE_ASCII_CLIENT_TYPE] = WORD(c.client);
    for (int index : c.on) f.settings.booleans[index] = 1;
    EXPECT_EQ(FTPGETVALUE(f.handle, &f.settings, 5), c.toServer) << c.server << c.client << c.on.size();
    EXPECT_EQ(FTPGETVALUE(f.handle, &f.settings, 6), c.fromServer) << c.server << c.client << c.on.size();
  }
}

TEST(SessionValues, ShortDatePictureSetsOrderAndWidths) {
  platform::testing::ScopedPlatformHome home;
  platform::testing::writeFile(home.windowsFile("win.ini"), "[intl]\nsShortDate=dd.MM.yyyy\nsDate=.\n");
  FTPHANDLE handle = FTPGETHANDLE(FTPSTACK_DOS, 0, 0, 0, "", "");
  const DateFormat& d = findSession(handle)->dateFormat;
  EXPECT_EQ(d.dateOrder, 2);
  EXPECT_EQ(d.fourDigitYear, 1);
  EXPECT_EQ(d.twoDigitMonth, 1);
  EXPECT_EQ(d.twoDigitDay, 1);
  EXPECT_EQ(d.dateSeparator[0], '.');
  FTPCLOSEHANDLE(handle);
}

class ConnectFailures : public ::testing::TestWithParam<Stack> {};

TEST_P(ConnectFailures, DigitNamesAndClosedPortsAreRefused) {
  SessionFixture f(GetParam());
  short refused = GetParam() == Stack::Winsock ? 2109 : 1085;
  f.session->notify = &f.notify;
  EXPECT_EQ(openControlConnection(*f.session, &f.settings, "1abc", &f.notify), refused);
  EXPECT_EQ(f.session->controlSocket, -1);
  f.setPort(freeLoopbackPort());
  EXPECT_EQ(openControlConnection(*f.session, &f.settings, "127.0.0.1", &f.notify), refused);
  EXPECT_EQ(f.session->controlSocket, -1);
  // The asynchronous lookup reports the library's own error; the JSB lookup
  // is synchronous and finds no address.
  short unknown = GetParam() == Stack::Winsock ? 3049 : 51;
  EXPECT_EQ(openControlConnection(*f.session, &f.settings, "no-such-host.invalid", &f.notify), unknown);
}

INSTANTIATE_TEST_SUITE_P(BothModules, ConnectFailures, ::testing::Values(Stack::Winsock, Stack::Jsb));

}  // namespace
}  // namespace ftptest
