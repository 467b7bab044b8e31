// The stand-in DOS-resident connection manager: its resident block with
// the signature ring ("CON MGR", then "Telnet"), the vector it hooks, and
// the requests of dosnet.h carried out over POSIX sockets.
#include <platform/dosmemory.h>
#include <platform/dosnet.h>
#include <platform/dpmi.h>
#include <platform/kernel.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dosnet/dosnet_connection.h"

namespace {

using dosnet::Connection;

constexpr WORD kVendorOwnStack = 1;
constexpr int kDefaultVector = 0x6A;
constexpr int kDefaultConnections = 16;
constexpr int kMostConnections = 64;
// The resident block: per module a signature and a 16-byte handler stub.
constexpr WORD kModuleBytes = 32;
constexpr WORD kResidentBytes = 2 * kModuleBytes;
constexpr WORD kAddressBytes = 4;

struct Slot {
  bool used = false;
  DWORD block = 0;  // segment:selector of the control block's real-mode memory
  std::unique_ptr<Connection> connection;
  DWORD address() const { return MAKEREALADDRESS(HIWORD(block), 0); }
};

struct Manager {
  DWORD resident = 0;  // segment:selector
  BYTE vector = 0;
  DWORD previousVector = 0;
  bool requirePassword = false;
  std::vector<Slot> slots;
  std::vector<DWORD> entries;
  DWORD lastAddress = 0;  // this machine's address as the last connection saw it
};

std::mutex gMutex;
Manager* gManager = nullptr;

// The words of a request; missing ones read as 0.
struct Request {
  const WORD* words;
  WORD count;
  WORD word(int i) const { return i < count ? words[i] : 0; }
  DWORD address(int i) const { return MAKEREALADDRESS(word(i + 1), word(i)); }
};

template <typename T>
T* bytesAt(DWORD address, DWORD needed) {
  DWORD extent = 0;
  void* bytes = PlatformRealModeBytes(address, &extent);
  return bytes && extent >= needed ? static_cast<T*>(bytes) : nullptr;
}

int setting(const char* key, int fallback) { return PlatformSettingInt(DOSNET_SECTION, key, fallback); }

BYTE attach(Manager& m, const Request& r) {
  if (m.requirePassword) return DOSNET_PASSWORD_REQUIRED;
  auto* area = bytesAt<BYTE>(r.address(4), kAddressBytes);
  if (!area) return DOSNET_BAD_REQUEST;
  for (size_t i = 0; i < m.slots.size(); ++i) {
    Slot& slot = m.slots[i];
    if (slot.used) continue;
    slot.block = GlobalDosAlloc(sizeof(DOSNETBLOCK));
    if (!slot.block) return DOSNET_NO_RESOURCES;
    slot.used = true;
    slot.connection = std::make_unique<Connection>();
    auto* block = bytesAt<DOSNETBLOCK>(slot.address(), sizeof(DOSNETBLOCK));
    block->handle = BYTE(i + 1);
    block->state = DOSNET_STATE_CLOSED;
    DWORD address = slot.address();
    std::memcpy(area, &address, kAddressBytes);
    return DOSNET_OK;
  }
  return DOSNET_NO_RESOURCES;
}

void detach(Slot& slot) {
  slot.connection.reset();
  GlobalDosFree(LOWORD(slot.block));
  slot = Slot{};
}

// The bytes of a read or write buffer: the count word and at most `asked`
// bytes after it, clamped to the block that holds the buffer.
BYTE* transferBuffer(const Request& r, WORD* room) {
  DWORD extent = 0;
  auto* bytes = static_cast<BYTE*>(PlatformRealModeBytes(r.address(5), &extent));
  if (!bytes || extent < DOSNET_COUNT_BYTES) return nullptr;
  DWORD fits = extent - DOSNET_COUNT_BYTES;
  *room = WORD(std::min<DWORD>({DWORD(r.word(4)), fits, DWORD(0xFFFF)}));
  return bytes;
}

BYTE control(Manager& m, Connection& c, const Request& r) {
  auto* area = bytesAt<BYTE>(r.address(5), kAddressBytes);
  if (!area) return DOSNET_BAD_REQUEST;
  switch (r.word(4)) {
    case DOSNET_CTL_LOCAL_PORT: {
      WORD port = 0;
      BYTE status = c.bindPassive(&port);
      std::memcpy(area, &port, sizeof port);
      return status;
    }
    case DOSNET_CTL_LOCAL_ADDRESS: {
      DWORD address = c.localAddress() ? c.localAddress() : m.lastAddress;
      std::memcpy(area, &address, sizeof address);
      return DOSNET_OK;
    }
    case DOSNET_CTL_QUEUED: {
      BYTE status = c.refresh();
      WORD queued = c.queued();
      std::memcpy(area, &queued, sizeof queued);
      return status;
    }
    case DOSNET_CTL_INTERRUPT: return c.interrupt();
    case DOSNET_CTL_URGENT_MARK: return c.urgentMark();
    default: return DOSNET_BAD_REQUEST;
  }
}

BYTE connectionRequest(Manager& m, Slot& slot, DOSNETBLOCK& block, const Request& r) {
  Connection& c = *slot.connection;
  switch (r.word(0)) {
    case DOSNET_STATUS: return c.refresh();
    case DOSNET_OPEN: {
      if (block.flags & DOSNET_FLAG_PASSIVE) return c.listenPassive();
      char host[DOSNET_HOST_NAME_MAX + 1];
      size_t length = std::min<size_t>(block.nameLength, DOSNET_HOST_NAME_MAX);
      std::memcpy(host, block.name, length);
      host[length] = 0;
      return c.openActive(host, block.remotePort);
    }
    case DOSNET_CLOSE: c.close((block.flags2 & DOSNET_FLAG2_RESET_CLOSE) != 0); return DOSNET_OK;
    case DOSNET_READ: {
      WORD room = 0, count = 0;
      BYTE* buffer = transferBuffer(r, &room);
      if (!buffer) return DOSNET_BAD_REQUEST;
      BYTE status = c.read(buffer + DOSNET_COUNT_BYTES, room, &count);
      std::memcpy(buffer, &count, sizeof count);
      return status;
    }
    case DOSNET_WRITE: {
      WORD room = 0, taken = 0;
      BYTE* buffer = transferBuffer(r, &room);
      if (!buffer) return DOSNET_BAD_REQUEST;
      BYTE status = c.write(buffer + DOSNET_COUNT_BYTES, room, block.type == DOSNET_TYPE_CONTROL, &taken);
      std::memcpy(buffer, &taken, sizeof taken);
      return status;
    }
    case DOSNET_CONTROL: return control(m, c, r);
    default: return DOSNET_BAD_REQUEST;
  }
}

BYTE answer(Manager& m, const Request& r) {
  WORD function = r.word(0);
  if (function == DOSNET_ATTACH) return attach(m, r);
  if (function == DOSNET_IDENTIFY) {
    auto* area = bytesAt<BYTE>(r.address(4), sizeof(WORD));
    if (!area) return DOSNET_BAD_REQUEST;
    std::memcpy(area, &kVendorOwnStack, sizeof kVendorOwnStack);
    return DOSNET_OK;
  }
  WORD handle = r.word(1);
  if (handle == 0 || handle > m.slots.size() || !m.slots[handle - 1].used) return DOSNET_BAD_REQUEST;
  Slot& slot = m.slots[handle - 1];
  // The caller names the block it was given; any other address is refused.
  if (r.address(2) != slot.address()) return DOSNET_BAD_REQUEST;
  if (function == DOSNET_DETACH) {
    detach(slot);
    return DOSNET_OK;
  }
  auto* block = bytesAt<DOSNETBLOCK>(slot.address(), sizeof(DOSNETBLOCK));
  if (!block) return DOSNET_BAD_REQUEST;
  BYTE status = connectionRequest(m, slot, *block, r);
  Connection& c = *slot.connection;
  block->state = function == DOSNET_CLOSE ? BYTE(DOSNET_STATE_CLOSING) : c.state();
  block->queued = c.queued();
  if (c.localAddress()) m.lastAddress = c.localAddress();
  return status;
}

BOOL entry(REALMODECALL* call, const WORD* words, WORD count, void*) {
  std::lock_guard lock(gMutex);
  if (!gManager) return FALSE;
  BYTE status = count < 4 ? BYTE(DOSNET_BAD_REQUEST) : answer(*gManager, Request{words, count});
  call->eax = (call->eax & ~0xFFu) | status;
  return TRUE;
}

void writeSignature(BYTE* at, const char* name, DWORD next) {
  DOSNETSIGNATURE signature{};
  std::memcpy(signature.marker, DOSNET_MARKER, sizeof signature.marker);
  std::memcpy(signature.name, name, std::min(std::strlen(name), sizeof signature.name));
  signature.next = next;
  std::memcpy(at, &signature, sizeof signature);
}

void removeManager(Manager* m) {
  for (DWORD address : m->entries) PlatformRemoveRealModeProcedure(address);
  for (Slot& slot : m->slots)
    if (slot.used) detach(slot);
  if (m->vector) DpmiSetRealModeVector(m->vector, m->previousVector);
  if (m->resident) GlobalDosFree(LOWORD(m->resident));
  delete m;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL DosNetInstall(void) {
  std::lock_guard lock(gMutex);
  if (gManager) return TRUE;
  auto* m = new Manager;
  m->requirePassword = setting("RequirePassword", 0) != 0;
  int connections = setting("Connections", kDefaultConnections);
  m->slots.resize(size_t(std::max(1, std::min(connections, kMostConnections))));
  int vector = setting("Vector", kDefaultVector);
  bool telnet = setting("Telnet", 1) != 0;
  m->resident = GlobalDosAlloc(kResidentBytes);
  auto* bytes = static_cast<BYTE*>(PlatformDosPointer(LOWORD(m->resident)));
  if (!bytes || vector < DOSNET_FIRST_VECTOR || vector > DOSNET_LAST_VECTOR) {
    removeManager(m);
    return FALSE;
  }
  WORD segment = HIWORD(m->resident);
  DWORD manager = MAKEREALADDRESS(segment, sizeof(DOSNETSIGNATURE));
  DWORD telnetEntry = MAKEREALADDRESS(segment, kModuleBytes + sizeof(DOSNETSIGNATURE));
  writeSignature(bytes, DOSNET_MANAGER_NAME, telnet ? telnetEntry : manager);
  m->entries.push_back(manager);
  if (telnet) {
    writeSignature(bytes + kModuleBytes, DOSNET_TELNET_NAME, manager);
    m->entries.push_back(telnetEntry);
  }
  for (DWORD address : m->entries) PlatformRegisterRealModeProcedure(address, entry, nullptr);
  m->vector = BYTE(vector);
  m->previousVector = DpmiGetRealModeVector(m->vector);
  DpmiSetRealModeVector(m->vector, manager);
  gManager = m;
  return TRUE;
}

extern "C" __attribute__((visibility("default"))) void DosNetRemove(void) {
  std::lock_guard lock(gMutex);
  if (!gManager) return;
  removeManager(gManager);
  gManager = nullptr;
}
