// Requests to the DOS-resident connection manager through the real-mode
// call service.
#include "transport/dos_requests.h"

#include <platform/dos.h>
#include <platform/dosmemory.h>
#include <platform/dpmi.h>
#include <platform/kernel.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "session/result_codes.h"

namespace ftpcore {

namespace {

constexpr DWORD kResultAreaBytes = 4;
// A ring of modules longer than this is taken for a broken one.
constexpr int kMostModules = 32;
constexpr BYTE kFirstMappedStatus = DOSNET_PASSWORD_REQUIRED;
constexpr BYTE kLastMappedStatus = DOSNET_CIRCUIT_FAILED;
constexpr const char* kDeviceBeame = "UDP-IP10";
constexpr const char* kDeviceFusion = "_SO000";

// The signature block in front of a handler. `found` stays false when no
// memory lies there; the result is 83 or 84 when no descriptor could be
// made for it.
short readSignature(DWORD handler, DOSNETSIGNATURE* signature, bool* found) {
  *found = false;
  DWORD linear = REALLINEAR(handler);
  UINT selector = AllocSelector(0);
  if (!selector) return FTPERR_DOS_NO_DESCRIPTOR;
  short result = kOk;
  if (linear < sizeof *signature || !SetSelectorBase(selector, linear - sizeof *signature)) {
    result = FTPERR_DOS_SEGMENT_BASE;
  } else {
    SetSelectorLimit(selector, sizeof *signature - 1);
    const void* bytes = PlatformSelectorPointer(selector, 0, sizeof *signature);
    if (bytes) {
      std::memcpy(signature, bytes, sizeof *signature);
      *found = true;
    }
  }
  FreeSelector(selector);
  return result;
}

bool named(const DOSNETSIGNATURE& signature, const char* name) {
  char padded[DOSNET_NAME_LENGTH] = {};
  std::memcpy(padded, name, std::min(std::strlen(name), sizeof padded));
  return std::memcmp(signature.marker, DOSNET_MARKER, sizeof signature.marker) == 0 && signature.zero == 0 &&
         std::memcmp(signature.name, padded, sizeof padded) == 0;
}

// From the manager's module along its ring to the Telnet module. The walk
// is bounded: a ring that never closes, or one that leads into memory
// where no module lies, ends as "no Telnet module".
short walkToTelnet(DWORD manager, DOSNETSIGNATURE signature, DWORD* entry) {
  DWORD at = manager;
  for (int i = 0; i < kMostModules; ++i) {
    if (named(signature, DOSNET_TELNET_NAME)) {
      *entry = at;
      return kOk;
    }
    at = signature.next;
    if (at == manager) return FTPERR_DOS_TELNET_NOT_INSTALLED;
    bool found = false;
    if (short failed = readSignature(at, &signature, &found)) return failed;
    if (!found || std::memcmp(signature.marker, DOSNET_MARKER, sizeof signature.marker) != 0)
      return FTPERR_DOS_TELNET_NOT_INSTALLED;
  }
  return FTPERR_DOS_TELNET_NOT_INSTALLED;
}

short findTelnetEntry(DWORD* entry) {
  for (int vector = DOSNET_FIRST_VECTOR; vector <= DOSNET_LAST_VECTOR; ++vector) {
    DWORD handler = DpmiGetRealModeVector(BYTE(vector));
    if (!handler) continue;
    DOSNETSIGNATURE signature{};
    bool found = false;
    if (short failed = readSignature(handler, &signature, &found)) return failed;
    if (found && named(signature, DOSNET_MANAGER_NAME)) return walkToTelnet(handler, signature, entry);
  }
  return FTPERR_DOS_NOT_INSTALLED;
}

short codeOfStatus(BYTE status) {
  if (status == DOSNET_OK) return kOk;
  if (status >= kFirstMappedStatus && status <= kLastMappedStatus)
    return short(FTPERR_DOS_PASSWORD_REQUIRED + (status - kFirstMappedStatus));
  return FTPERR_DOS_MISC;
}

DWORD areaAddress(const DosRequestBlock& b) { return MAKEREALADDRESS(HIWORD(b.area), 0); }

// What the manager leaves in the result area after a request; cleared
// first, so that a shorter answer is not read with an older one's bytes.
void clearArea(const DosRequestBlock& b) {
  void* bytes = PlatformSelectorPointer(LOWORD(b.area), 0, kResultAreaBytes);
  if (bytes) std::memset(bytes, 0, kResultAreaBytes);
}

short readArea(const DosRequestBlock& b, short result, DWORD* value) {
  const void* bytes = PlatformSelectorPointer(LOWORD(b.area), 0, kResultAreaBytes);
  if (result == kOk && bytes) std::memcpy(value, bytes, kResultAreaBytes);
  return result;
}

short call(DosRequestBlock& b, WORD function, std::initializer_list<WORD> extra) {
  WORD words[DOSNET_STACK_WORDS] = {function, b.handle, REALOFFSET(b.control), REALSEGMENT(b.control)};
  WORD count = 4;
  for (WORD word : extra)
    if (count < DOSNET_STACK_WORDS) words[count++] = word;
  REALMODECALL registers{};
  registers.cs = REALSEGMENT(b.entry);
  registers.ip = REALOFFSET(b.entry);
  if (!DpmiCallRealModeProcedure(&registers, words, count)) return FTPERR_DOS_DPMI;
  b.lastStatus = BYTE(registers.eax & 0xFF);
  return codeOfStatus(b.lastStatus);
}

short callWithArea(DosRequestBlock& b, WORD function, DWORD* value) {
  DWORD area = areaAddress(b);
  clearArea(b);
  return readArea(b, call(b, function, {REALOFFSET(area), REALSEGMENT(area)}), value);
}

bool attached(const DosRequestBlock& b) { return (b.state & kBlockAttached) != 0; }

// The count word at the start of a real-mode buffer.
WORD countWord(DWORD buffer) {
  WORD count = 0;
  const void* bytes = PlatformSelectorPointer(LOWORD(buffer), 0, DOSNET_COUNT_BYTES);
  if (bytes) std::memcpy(&count, bytes, sizeof count);
  return count;
}

short transfer(DosRequestBlock& b, WORD function, DWORD buffer, WORD count, WORD* done) {
  *done = 0;
  if (!attached(b)) return FTPERR_DOS_NO_MEMORY_HANDLE;
  if (!(b.state & kBlockOpen)) return kCommunicationsError;
  short result = call(b, function, {count, 0, HIWORD(buffer)});
  if (result != kOk) return result;
  // The manager's count is not trusted past what was asked.
  *done = std::min(countWord(buffer), count);
  return kOk;
}

bool deviceOpens(const char* name) {
  WORD handle = 0;
  if (DosOpen(name, DOS_OPEN_READ, &handle) != 0) return false;
  DosClose(handle);
  return true;
}

}  // namespace

bool allocateRequestBlock(HGLOBAL* handle, DosRequestBlock** block) {
  *handle = GlobalAlloc(GHND, sizeof(DosRequestBlock));
  *block = *handle ? static_cast<DosRequestBlock*>(GlobalLock(*handle)) : nullptr;
  if (*block) return true;
  if (*handle) GlobalFree(*handle);
  *handle = 0;
  return false;
}

void freeRequestBlock(HGLOBAL* handle, DosRequestBlock** block) {
  if (!*handle) return;
  GlobalUnlock(*handle);
  GlobalFree(*handle);
  *handle = 0;
  *block = nullptr;
}

short prepareRequestBlock(DosRequestBlock& b, bool second) {
  std::memset(&b, 0, sizeof b);
  b.area = GlobalDosAlloc(kResultAreaBytes);
  if (!b.area) return kNoMemory;
  b.state = kBlockPrepared;
  b.second = second ? 1 : 0;
  auto fail = [&](short code) {
    releaseRequestBlock(b);
    return code;
  };
  DWORD entry = 0;  // the block is packed: no pointers into it
  if (short found = findTelnetEntry(&entry)) return fail(found);
  b.entry = entry;
  DWORD control = 0;
  if (short made = callWithArea(b, DOSNET_ATTACH, &control)) return fail(made);
  b.control = control;
  b.state |= kBlockAttached;
  b.controlSelector = AllocSelector(0);
  if (!b.controlSelector) return fail(FTPERR_DOS_NO_DESCRIPTOR);
  if (!SetSelectorBase(b.controlSelector, REALLINEAR(control))) return fail(FTPERR_DOS_SEGMENT_BASE);
  SetSelectorLimit(b.controlSelector, sizeof(DOSNETBLOCK) - 1);
  DOSNETBLOCK* block = controlBlockOf(b);
  if (!block) return fail(FTPERR_DOS_NO_MEMORY_HANDLE);
  b.handle = block->handle;
  return kOk;
}

void releaseRequestBlock(DosRequestBlock& b) {
  if (attached(b)) call(b, DOSNET_DETACH, {});
  if (b.controlSelector) FreeSelector(b.controlSelector);
  if (b.area) GlobalDosFree(LOWORD(b.area));
  std::memset(&b, 0, sizeof b);
}

WORD recogniseDosStack() {
  for (int vector = DOSNET_FIRST_VECTOR; vector <= DOSNET_LAST_VECTOR; ++vector) {
    DWORD handler = DpmiGetRealModeVector(BYTE(vector));
    DOSNETSIGNATURE signature{};
    bool found = false;
    if (handler && readSignature(handler, &signature, &found) == kOk && found && named(signature, DOSNET_MANAGER_NAME))
      return kDosVendorOwnStack;
  }
  if (deviceOpens(kDeviceBeame)) return kDosVendorBeame;
  if (deviceOpens(kDeviceFusion)) return kDosVendorFusion;
  return 0;
}

short identifyDosStack(DosRequestBlock& b, WORD* vendor) {
  DWORD value = 0;
  short result = callWithArea(b, DOSNET_IDENTIFY, &value);
  *vendor = LOWORD(value);
  return result;
}

DOSNETBLOCK* controlBlockOf(DosRequestBlock& b) {
  if (!attached(b)) return nullptr;
  return static_cast<DOSNETBLOCK*>(PlatformSelectorPointer(b.controlSelector, 0, sizeof(DOSNETBLOCK)));
}

short resetControlBlock(DosRequestBlock& b, BYTE type) {
  DOSNETBLOCK* block = controlBlockOf(b);
  if (!block) return FTPERR_DOS_NO_MEMORY_HANDLE;
  WORD flags = WORD(block->flags & ~(DOSNET_FLAG_TRANSIENT | DOSNET_FLAG_PASSIVE));
  std::memset(block, 0, sizeof *block);
  block->flags = flags;
  block->handle = BYTE(b.handle);
  block->state = DOSNET_STATE_OPENING;
  block->type = type;
  return kOk;
}

short dosStatus(DosRequestBlock& b, WORD* state) {
  *state = 0;
  DOSNETBLOCK* block = controlBlockOf(b);
  if (!block) return FTPERR_DOS_NO_MEMORY_HANDLE;
  block->flags2 |= DOSNET_FLAG2_REFRESH;
  short result = call(b, DOSNET_STATUS, {});
  *state = block->state;
  return result;
}

short dosOpen(DosRequestBlock& b, const char* host, WORD port) {
  size_t length = std::strlen(host);
  if (length > DOSNET_HOST_NAME_MAX) return FTPERR_DOS_INVALID_HOST;
  DOSNETBLOCK* block = controlBlockOf(b);
  if (!block) return FTPERR_DOS_NO_MEMORY_HANDLE;
  block->flags &= WORD(~DOSNET_FLAG_PASSIVE);
  block->nameLength = BYTE(length);
  std::memcpy(block->name, host, length);
  block->name[length] = 0;
  block->remotePort = port;
  short result = call(b, DOSNET_OPEN, {});
  if (result == kOk) b.state |= kBlockOpen;
  return result;
}

short dosListen(DosRequestBlock& b) {
  DOSNETBLOCK* block = controlBlockOf(b);
  if (!block) return FTPERR_DOS_NO_MEMORY_HANDLE;
  block->flags |= DOSNET_FLAG_PASSIVE;
  short result = call(b, DOSNET_OPEN, {});
  if (result == kOk) b.state |= kBlockOpen;
  return result;
}

short dosClose(DosRequestBlock& b, bool reset) {
  DOSNETBLOCK* block = controlBlockOf(b);
  if (!block) return FTPERR_DOS_NO_MEMORY_HANDLE;
  if (reset) block->flags2 |= DOSNET_FLAG2_RESET_CLOSE;
  else block->flags2 &= WORD(~DOSNET_FLAG2_RESET_CLOSE);
  b.state &= WORD(~kBlockOpen);
  return call(b, DOSNET_CLOSE, {});
}

short dosRead(DosRequestBlock& b, DWORD buffer, WORD capacity, WORD* count) {
  return transfer(b, DOSNET_READ, buffer, capacity, count);
}

short dosWrite(DosRequestBlock& b, DWORD buffer, WORD count, WORD* taken) {
  return transfer(b, DOSNET_WRITE, buffer, count, taken);
}

short dosControl(DosRequestBlock& b, WORD subFunction, DWORD* value) {
  *value = 0;
  if (!attached(b)) return FTPERR_DOS_NO_MEMORY_HANDLE;
  DWORD area = areaAddress(b);
  clearArea(b);
  return readArea(b, call(b, DOSNET_CONTROL, {subFunction, REALOFFSET(area), REALSEGMENT(area)}), value);
}

bool dosBlockOpen(const DosRequestBlock* b) { return b && (b->state & kBlockOpen); }

}  // namespace ftpcore
