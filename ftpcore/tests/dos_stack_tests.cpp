// The DOS-resident stack (stack kind 1): whether it is found, what each
// of the manager's answers becomes, and the bounds that hold against a
// broken manager. The stand-in manager is the real peer; a manager laid
// out by hand in conventional memory stands in for what the stand-in
// never does (a ring that never closes, statuses on demand, a count past
// the buffer).
#include <gtest/gtest.h>

#include <platform/dosmemory.h>
#include <platform/dosnet.h>
#include <platform/dpmi.h>
#include <platform/kernel.h>
#include <platform/testing.h>

#include <cstring>
#include <string>
#include <vector>

#include "control/control_channel.h"
#include "session/session.h"
#include "support/scripted_peer.h"
#include "support/session_fixture.h"
#include "support/vsftpd_server.h"
#include "test_home.h"
#include "transport/control_connection.h"
#include "transport/dos_connection.h"
#include "transport/dos_requests.h"

namespace ftptest {
namespace {

using namespace ftpcore;

std::string errorText(short code) {
  char text[160] = "";
  FTPGETERRORSTRING(0, code, text, sizeof text);
  return text;
}

// A manager built by hand: modules of 32 bytes each (signature, then the
// handler) in one real-mode block, hooked on the lowest vector the engine
// scans, answering with what the test sets.
class HandMadeManager {
 public:
  static constexpr WORD kModuleBytes = 32;

  // `names` in ring order; `next[i]` is the module index module i leads
  // to (-1: an address where no memory lies).
  HandMadeManager(std::vector<const char*> names, std::vector<int> next) {
    block_ = GlobalDosAlloc(DWORD(names.size()) * kModuleBytes);
    auto* bytes = static_cast<BYTE*>(PlatformDosPointer(LOWORD(block_)));
    for (size_t i = 0; i < names.size(); ++i) {
      DOSNETSIGNATURE signature{};
      std::memcpy(signature.marker, DOSNET_MARKER, 2);
      std::memcpy(signature.name, names[i], std::strlen(names[i]));
      signature.next = next[i] < 0 ? kNowhere : handler(size_t(next[i]));
      std::memcpy(bytes + i * kModuleBytes, &signature, sizeof signature);
    }
    DpmiSetRealModeVector(DOSNET_FIRST_VECTOR, handler(0));
  }
  ~HandMadeManager() {
    for (DWORD served : served_) PlatformRemoveRealModeProcedure(served);
    for (DWORD ccb : blocks_) GlobalDosFree(LOWORD(ccb));
    DpmiSetRealModeVector(DOSNET_FIRST_VECTOR, 0);
    GlobalDosFree(LOWORD(block_));
  }

  DWORD handler(size_t module) const {
    return MAKEREALADDRESS(HIWORD(block_), module * kModuleBytes + sizeof(DOSNETSIGNATURE));
  }
  void serve(size_t module) {
    served_.push_back(handler(module));
    PlatformRegisterRealModeProcedure(handler(module), answer, this);
  }

  BYTE attachStatus = DOSNET_OK;
  WORD vendor = 0;
  WORD readCount = 0;  // what a read claims to have read

 private:
  static constexpr DWORD kNowhere = MAKEREALADDRESS(0x9F00, 0x0010);

  static BOOL answer(REALMODECALL* call, const WORD* words, WORD count, void* context) {
    auto* self = static_cast<HandMadeManager*>(context);
    BYTE status = self->respond(words, count);
    call->eax = status;
    return TRUE;
  }

  BYTE respond(const WORD* words, WORD count) {
    auto word = [&](int i) { return i < count ? words[i] : WORD(0); };
    DWORD extent = 0;
    switch (word(0)) {
      case DOSNET_ATTACH: {
        if (attachStatus != DOSNET_OK) return attachStatus;
        DWORD ccb = GlobalDosAlloc(sizeof(DOSNETBLOCK));
        blocks_.push_back(ccb);
        DWORD address = MAKEREALADDRESS(HIWORD(ccb), 0);
        std::memcpy(PlatformRealModeBytes(MAKEREALADDRESS(word(5), word(4)), &extent), &address, 4);
        return DOSNET_OK;
      }
      case DOSNET_IDENTIFY:
        std::memcpy(PlatformRealModeBytes(MAKEREALADDRESS(word(5), word(4)), &extent), &vendor, 2);
        return DOSNET_OK;
      case DOSNET_STATUS: {
        auto* ccb = static_cast<DOSNETBLOCK*>(PlatformRealModeBytes(MAKEREALADDRESS(word(3), word(2)), &extent));
        ccb->state = DOSNET_STATE_ESTABLISHED;
        return DOSNET_OK;
      }
      case DOSNET_READ: {
        // Fills what the buffer holds and claims more.
        auto* buffer = static_cast<BYTE*>(PlatformRealModeBytes(MAKEREALADDRESS(word(6), word(5)), &extent));
        std::memset(buffer + 2, 'x', extent - 2);
        std::memcpy(buffer, &readCount, 2);
        return DOSNET_OK;
      }
      default: return DOSNET_OK;
    }
  }

  DWORD block_ = 0;
  std::vector<DWORD> served_;
  std::vector<DWORD> blocks_;
};

// FTPCOMINSTALLED with the stand-in as platform.ini sets it up, and the
// same answer from FTPCOMINITIALIZE on a session of stack kind 1.
TEST(DosStackProbe, TheStandInIsFoundOrSaysWhyNot) {
  struct Case {
    const char* name;
    bool installed;
    std::vector<std::pair<const char*, const char*>> settings;
    short code;
    const char* text;  // the stack's name for 0, else the error's text
  } cases[] = {
      {"not installed", false, {}, 90, "Ondrel Network Series 2.0 or above is not installed."},
      {"no Telnet module", true, {{"Telnet", "0"}}, 91, "Ondrel Network Series Telnet Connection is not installed."},
      {"locked", true, {{"RequirePassword", "1"}}, 92, "Network error: Password required."},
      {"installed", true, {}, 0, "Ondrel Network Series"},
      {"on another vector", true, {{"Vector", "0x7F"}}, 0, "Ondrel Network Series"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::testing::ScopedPlatformHome home;
    if (c.installed) installDosStack(home.path(), c.settings);
    char name[60] = "left over";
    short code = FTPCOMINSTALLED(name, sizeof name);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(code == 0 ? std::string(name) : errorText(code), c.text);
    FTPHANDLE handle = FTPGETHANDLE(FTPSTACK_DOS, 0, 0, 0, "", "");
    ASSERT_NE(handle, 0);
    EXPECT_EQ(FTPCOMINITIALIZE(handle), c.code);
    Session* s = findSession(handle);
    EXPECT_EQ(s->stackReady, c.code == 0 ? 1 : 0);
    EXPECT_EQ(s->stackVendor, c.code == 0 ? kDosVendorOwnStack : 0);
    EXPECT_EQ(FTPCLOSEHANDLE(handle), 0);
    // A small buffer takes the start of the name, terminated.
    char small[8];
    if (c.code == 0) {
      EXPECT_EQ(FTPCOMINSTALLED(small, sizeof small), 0);
      EXPECT_STREQ(small, "Ondrel ");
    }
  }
}

// What each status of the manager reads as, and what a manager that is
// laid out wrong gives: never a hang, never a read outside its memory.
TEST(DosStackProbe, ManagerAnswersAndBrokenRingsAreClearErrors) {
  platform::testing::ScopedPlatformHome home;  // the stand-in stays out
  struct Status {
    BYTE status;
    short code;
    const char* text;
  } statuses[] = {
      {DOSNET_PASSWORD_REQUIRED, 92, "Network error: Password required."},
      {DOSNET_NO_RESOURCES, 93, "Network error: No more resources available."},
      {DOSNET_HOST_NOT_FOUND, 94, "Network error: Host not found."},
      {DOSNET_CIRCUIT_FAILED, 95, "Network error: The circuit failed."},
      {DOSNET_BAD_REQUEST, 99, "Miscellaneous network error code."},
      {0xFF, 99, "Miscellaneous network error code."},
  };
  for (const Status& st : statuses) {
    HandMadeManager manager({DOSNET_MANAGER_NAME, DOSNET_TELNET_NAME}, {1, 0});
    manager.serve(1);
    manager.attachStatus = st.status;
    char name[60];
    EXPECT_EQ(FTPCOMINSTALLED(name, sizeof name), st.code) << int(st.status);
    EXPECT_EQ(errorText(st.code), st.text);
  }
  struct Ring {
    const char* name;
    std::vector<const char*> modules;
    std::vector<int> next;
    bool served;
    short code;
  } rings[] = {
      {"a ring that never comes back to its start", {DOSNET_MANAGER_NAME, "Other", "Another"}, {1, 2, 1}, false, 91},
      {"a ring that leads where no memory lies", {DOSNET_MANAGER_NAME, "Other"}, {1, -1}, false, 91},
      {"a Telnet module whose entry answers nothing", {DOSNET_MANAGER_NAME, DOSNET_TELNET_NAME}, {1, 0}, false, 82},
  };
  for (const Ring& r : rings) {
    SCOPED_TRACE(r.name);
    HandMadeManager manager(r.modules, r.next);
    if (r.served) manager.serve(1);
    char name[60];
    EXPECT_EQ(FTPCOMINSTALLED(name, sizeof name), r.code);
  }
  {
    SCOPED_TRACE("the vendor says it is Fusion");
    HandMadeManager manager({DOSNET_MANAGER_NAME, DOSNET_TELNET_NAME}, {1, 0});
    manager.serve(1);
    manager.vendor = kDosVendorFusion;
    char name[60];
    EXPECT_EQ(FTPCOMINSTALLED(name, sizeof name), 44);
    EXPECT_STREQ(name, "Fusion");
    EXPECT_EQ(errorText(44), "Ondrel Network Series: The current TCP stack is not supported.");
  }
  {
    SCOPED_TRACE("a vector whose signature would lie below address 0");
    DpmiSetRealModeVector(DOSNET_FIRST_VECTOR, MAKEREALADDRESS(0, 8));
    char name[60];
    EXPECT_EQ(FTPCOMINSTALLED(name, sizeof name), 84);
    EXPECT_EQ(errorText(84), "Cannot set segment base address.");
    DpmiSetRealModeVector(DOSNET_FIRST_VECTOR, 0);
  }
  {
    SCOPED_TRACE("no descriptor to read a signature with");
    HandMadeManager manager({DOSNET_MANAGER_NAME, DOSNET_TELNET_NAME}, {1, 0});
    manager.serve(1);
    // The request block, its result area, then the descriptor.
    PlatformFailAllocation(3);
    char name[60];
    EXPECT_EQ(FTPCOMINSTALLED(name, sizeof name), 83);
    EXPECT_EQ(errorText(83), "Cannot allocate descriptor.");
    PlatformFailAllocation(0);
  }
}

// A manager that claims more bytes than the read asked for: the engine
// takes only what it asked for, and the reply reader's buffer holds.
TEST(DosStackBounds, AReadCountBeyondTheBufferIsClamped) {
  platform::testing::ScopedPlatformHome home;
  HandMadeManager manager({DOSNET_MANAGER_NAME, DOSNET_TELNET_NAME}, {1, 0});
  manager.serve(1);
  FTPHANDLE handle = FTPGETHANDLE(FTPSTACK_DOS, 0, 0, 0, "", "");
  Session& s = *findSession(handle);
  ASSERT_EQ(openControlConnection(s, nullptr, "127.0.0.1", nullptr), 0);
  manager.readCount = 0xFFFF;
  short failure = 0;
  ASSERT_EQ(receiveControlBytes(s, &failure), ReadOutcome::Data);
  EXPECT_EQ(s.receiveCount, 254);
  EXPECT_EQ(std::string(s.receiveBuffer, 254), std::string(254, 'x'));
  manager.readCount = 0x0100;  // more than the two bytes of room left
  ASSERT_EQ(receiveControlBytes(s, &failure), ReadOutcome::Data);
  EXPECT_EQ(s.receiveCount, kReceiveBufferSize);
  EXPECT_EQ(receiveControlBytes(s, &failure), ReadOutcome::Nothing);  // full: nothing is read
  FTPCLOSEHANDLE(handle);
}

// The stand-in side: a read larger than its buffer fills the buffer's
// block and no more, the bytes in order.
TEST(DosStackBounds, TheStandInFillsNoMoreThanTheBufferHolds) {
  using Peer = ScriptedPeer;
  std::string sent;
  for (int i = 0; i < 200; ++i) sent += char('a' + i % 26);
  Peer peer({Peer::send(sent), Peer::expect("never sent")});
  SessionFixture f(Stack::Dos);
  f.setPort(peer.port());
  Session& s = *f.session;
  ASSERT_EQ(openControlConnection(s, &f.settings, "127.0.0.1", &f.notify), 0);
  DWORD small = GlobalDosAlloc(32);
  std::string got;
  for (int i = 0; i < 100 && got.size() < sent.size(); ++i) {
    WORD count = 0;
    ASSERT_EQ(dosRead(*s.requestBlockA, small, 60000, &count), 0);
    EXPECT_LE(count, 30);
    got.append(static_cast<char*>(PlatformDosPointer(LOWORD(small))) + 2, count);
    if (count == 0) PlatformIdleWait(100);
  }
  EXPECT_EQ(got, sent);
  GlobalDosFree(LOWORD(small));
}

// Connections that fail, each with its code and its text.
TEST(DosStackConnect, FailuresCarryTheirCodeAndText) {
  struct Case {
    const char* name;
    std::string host;
    short code;
    const char* text;
  } cases[] = {
      {"refused", "127.0.0.1", 16, "Cannot connect to server."},
      {"unknown host", "no-such-host.invalid", 94, "Network error: Host not found."},
      {"a name of 65 characters", std::string(61, 'a') + ".com", 81, "Invalid host name."},
      // 64 characters still reach the manager, which looks the name up.
      {"a name of 64 characters", std::string(56, 'a') + ".invalid", 94, "Network error: Host not found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionFixture f(Stack::Dos);
    f.setPort(freeLoopbackPort());
    EXPECT_EQ(openControlConnection(*f.session, &f.settings, c.host.c_str(), &f.notify), c.code);
    EXPECT_EQ(errorText(c.code), c.text);
    EXPECT_FALSE(dosControlOpen(*f.session));
  }
}

// The manager's connections run out: the second session cannot start,
// says so, and starts once the first has gone.
TEST(DosStackConnect, ConnectionsRunOutAndComeBack) {
  platform::testing::ScopedPlatformHome home;
  installDosStack(home.path(), {{"Connections", "3"}});
  FTPHANDLE first = FTPGETHANDLE(FTPSTACK_DOS, 0, 0, 0, "", "");
  FTPHANDLE second = FTPGETHANDLE(FTPSTACK_DOS, 0, 0, 0, "", "");
  EXPECT_EQ(FTPCOMINITIALIZE(first), 0);
  EXPECT_EQ(FTPCOMINITIALIZE(second), 93);
  EXPECT_EQ(errorText(93), "Network error: No more resources available.");
  EXPECT_EQ(findSession(second)->requestBlockA, nullptr);  // what it took went back
  EXPECT_EQ(FTPCLOSEHANDLE(first), 0);
  EXPECT_EQ(FTPCOMINITIALIZE(second), 0);
  EXPECT_EQ(FTPCLOSEHANDLE(second), 0);
}

// A server that accepts and never greets: the wait ends at the timeout.
TEST(DosStackConnect, ASilentServerTimesOut) {
  using Peer = ScriptedPeer;
  Peer peer({Peer::expect("never sent")});
  SessionFixture f(Stack::Dos);
  f.setPort(peer.port());
  f.setTimeouts(1, 1);
  ASSERT_EQ(openControlConnection(*f.session, &f.settings, "127.0.0.1", &f.notify), 0);
  char line[132];
  int length = 0;
  EXPECT_EQ(readReplyLine(*f.session, &f.settings, line, sizeof line, &length, nullptr), 15);
  EXPECT_EQ(errorText(15), "The request timed out.");
  EXPECT_EQ(f.session->timedOut, 1);
}

// The server engine runs on socket libraries only.
TEST(DosStackServer, FtpServerStartRefusesTheDosStack) {
  SessionFixture f(Stack::Dos);
  short error = 0;
  WORD socket = 0;
  EXPECT_EQ(FTPSERVERSTART(f.handle, 0, nullptr, &error, &socket), 0);
  EXPECT_EQ(error, 44);
  EXPECT_EQ(errorText(error), "Ondrel Network Series: The current TCP stack is not supported.");
}

}  // namespace
}  // namespace ftptest
