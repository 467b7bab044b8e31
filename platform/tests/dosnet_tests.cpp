// The real-mode services (descriptors, procedures) and one connection of
// the DOS-resident stand-in over loopback.
#include <gtest/gtest.h>

#include <platform/dosmemory.h>
#include <platform/dpmi.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "dosnet/dosnet_connection.h"

namespace {

// A descriptor reaches what its base and limit cover inside a real-mode
// block, and nothing past either end.
TEST(RealMode, DescriptorsReachTheirBlockAndNoFurther) {
  DWORD block = GlobalDosAlloc(64);
  ASSERT_NE(block, 0u);
  DWORD linear = DWORD(HIWORD(block)) << 4;
  UINT selector = AllocSelector(0);
  ASSERT_NE(selector, 0);
  ASSERT_EQ(SetSelectorBase(selector, linear + 16), selector);
  SetSelectorLimit(selector, 31);
  struct Case {
    DWORD offset, length;
    bool reachable;
  } cases[] = {
      {0, 32, true},   {31, 1, true}, {0, 33, false},           {32, 1, false},
      {16, 32, false}, {0, 0, false}, {0xFFFFFFF0u, 32, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlatformSelectorPointer(selector, c.offset, c.length) != nullptr, c.reachable)
        << c.offset << "+" << c.length;
  // A limit past the block's end still stops at the block.
  SetSelectorLimit(selector, 0xFFFF);
  EXPECT_NE(PlatformSelectorPointer(selector, 0, 48), nullptr);
  EXPECT_EQ(PlatformSelectorPointer(selector, 0, 49), nullptr);
  // Nothing above what real mode can address.
  EXPECT_EQ(SetSelectorBase(selector, 0x10FFF0), 0);
  EXPECT_EQ(FreeSelector(selector), 0);
  EXPECT_EQ(FreeSelector(selector), selector);  // once only
  EXPECT_EQ(PlatformSelectorPointer(selector, 0, 1), nullptr);
  DWORD extent = 0;
  EXPECT_NE(PlatformRealModeBytes(MAKEREALADDRESS(HIWORD(block), 60), &extent), nullptr);
  EXPECT_EQ(extent, 4u);
  GlobalDosFree(LOWORD(block));
  EXPECT_EQ(PlatformRealModeBytes(MAKEREALADDRESS(HIWORD(block), 0), &extent), nullptr);
  EXPECT_EQ(extent, 0u);
}

BOOL answerSeven(REALMODECALL* call, const WORD* words, WORD count, void*) {
  call->eax = count ? words[0] + 7u : 0u;
  return TRUE;
}

TEST(RealMode, CallsReachOnlyARegisteredProcedure) {
  DWORD address = MAKEREALADDRESS(0x2000, 0x0010);
  REALMODECALL call{};
  call.cs = REALSEGMENT(address);
  call.ip = REALOFFSET(address);
  WORD words[] = {5};
  EXPECT_FALSE(DpmiCallRealModeProcedure(&call, words, 1));
  ASSERT_TRUE(PlatformRegisterRealModeProcedure(address, answerSeven, nullptr));
  EXPECT_FALSE(PlatformRegisterRealModeProcedure(address, answerSeven, nullptr));  // taken
  EXPECT_TRUE(DpmiCallRealModeProcedure(&call, words, 1));
  EXPECT_EQ(call.eax, 12u);
  PlatformRemoveRealModeProcedure(address);
  EXPECT_FALSE(DpmiCallRealModeProcedure(&call, words, 1));
}

// A listener on 127.0.0.1 whose one connection reads only when told to.
class SlowPeer {
 public:
  SlowPeer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at);
    ::listen(listener_, 1);
    socklen_t length = sizeof at;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &length);
    port_ = ntohs(at.sin_port);
  }
  ~SlowPeer() {
    if (accepted_ >= 0) ::close(accepted_);
    ::close(listener_);
  }
  WORD port() const { return port_; }
  // Reads what has arrived, without waiting.
  size_t drain() {
    if (accepted_ < 0) accepted_ = ::accept(listener_, nullptr, nullptr);
    char bytes[65536];
    size_t total = 0;
    ssize_t got;
    while ((got = ::recv(accepted_, bytes, sizeof bytes, MSG_DONTWAIT)) > 0) total += size_t(got);
    return total;
  }

 private:
  int listener_ = -1;
  int accepted_ = -1;
  WORD port_ = 0;
};

// A write that takes nothing leaves bytes queued on a full socket, which
// the caller's idle wait then watches. A write that took nothing and then
// sent its whole queue (the peer had read meanwhile) would send the caller
// into a wait that nothing ends but the wait's ceiling.
TEST(DosNetConnection, AWriteThatTakesNothingMeansTheSocketIsFull) {
  for (bool telnet : {false, true}) {
    SCOPED_TRACE(telnet ? "control connection" : "data connection");
    SlowPeer peer;
    dosnet::Connection c;
    ASSERT_EQ(c.openActive("127.0.0.1", peer.port()), DOSNET_OK);
    for (int i = 0; i < 100 && c.state() != DOSNET_STATE_ESTABLISHED; ++i) {
      c.refresh();
      ::usleep(1000);
    }
    ASSERT_EQ(c.state(), DOSNET_STATE_ESTABLISHED);
    std::string block(1024, 'b');
    auto writeUntilRefused = [&] {
      for (int i = 0; i < 64 * 1024; ++i) {
        WORD taken = 0;
        EXPECT_EQ(c.write(reinterpret_cast<const BYTE*>(block.data()), WORD(block.size()), telnet, &taken), DOSNET_OK);
        if (taken == 0) return true;
      }
      return false;
    };
    // Until the socket is full; then the peer reads it all and the writes
    // go on: each refusal must leave bytes waiting on a full socket.
    for (int round = 0; round < 3; ++round) {
      ASSERT_TRUE(writeUntilRefused());
      EXPECT_GT(c.queued(), 0) << "nothing taken, nothing waiting";
      for (int i = 0; i < 100 && peer.drain() == 0; ++i) ::usleep(1000);
      ::usleep(20000);
      peer.drain();
    }
    c.close(true);
  }
}

}  // namespace
