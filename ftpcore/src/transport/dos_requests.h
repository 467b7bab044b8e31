// Requests to the DOS-resident connection manager: finding it through the
// real-mode vectors, preparing a request block per connection, and the
// requests themselves, each returning 0 or an engine code (80 to 99).
#pragma once

#include <platform/dosnet.h>

#include "session/session.h"

namespace ftpcore {

// Request block state bits.
inline constexpr WORD kBlockPrepared = 0x0001;
inline constexpr WORD kBlockAttached = 0x0002;
inline constexpr WORD kBlockOpen = 0x0004;

inline constexpr WORD kDosVendorOwnStack = 1;
inline constexpr WORD kDosVendorFusion = 2;
inline constexpr WORD kDosVendorBeame = 5;

// One per connection, zero-filled, in a locked global block.
#pragma pack(push, 1)
struct DosRequestBlock {
  DWORD area;     // segment:selector of the 4-byte result area
  WORD handle;    // the manager's connection handle
  DWORD control;  // real-mode address of the connection control block
  WORD controlSelector;
  WORD state;       // kBlock... bits
  WORD second;      // 1 for the data connection
  BYTE lastStatus;  // as the manager returned it
  DWORD entry;      // real-mode address of the Telnet module's entry
  BYTE reserved[115];
};
#pragma pack(pop)
static_assert(sizeof(DosRequestBlock) == 136, "a request block is 136 bytes");

// A locked, zero-filled request block in a global block; false when out
// of memory.
bool allocateRequestBlock(HGLOBAL* handle, DosRequestBlock** block);
void freeRequestBlock(HGLOBAL* handle, DosRequestBlock** block);

// Finds the manager's Telnet entry (90, 91, 83, 84) and attaches the block.
short prepareRequestBlock(DosRequestBlock& b, bool second);
// Detaches the block and frees what preparing it took.
void releaseRequestBlock(DosRequestBlock& b);

// Local recognition: the manager's signature on a vector gives 1, the
// DOS devices UDP-IP10 and _SO000 give 5 and 2, else 0.
WORD recogniseDosStack();
// The vendor the manager reports of itself (0 when it says none).
short identifyDosStack(DosRequestBlock& b, WORD* vendor);

// The control block's bytes, or null when the block is not attached.
DOSNETBLOCK* controlBlockOf(DosRequestBlock& b);
// Clears the control block for a new connection of `type`.
short resetControlBlock(DosRequestBlock& b, BYTE type);

short dosStatus(DosRequestBlock& b, WORD* state);
// Name (at most 64 characters, else 81) and port of an active open.
short dosOpen(DosRequestBlock& b, const char* host, WORD port);
short dosListen(DosRequestBlock& b);
short dosClose(DosRequestBlock& b, bool reset);
// Reads at most `capacity` bytes into the real-mode buffer (count word
// first); *count is clamped to what was asked.
short dosRead(DosRequestBlock& b, DWORD buffer, WORD capacity, WORD* count);
short dosWrite(DosRequestBlock& b, DWORD buffer, WORD count, WORD* taken);
short dosControl(DosRequestBlock& b, WORD subFunction, DWORD* value);

bool dosBlockOpen(const DosRequestBlock* b);

}  // namespace ftpcore
