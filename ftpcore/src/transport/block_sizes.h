// The data-connection block each socket stack gets unless a setting
// chooses one; shared by the client's transfers and the server's.
#pragma once

#include <platform/types.h>

#include "session/session.h"

namespace ftpcore {

// Fifteen FILEKIT buffers, and a size a 16-bit count carries: one receive
// fills the local writer's gather buffer at once. Blocks of 4 KiB cost a
// system call and a clock read per 4 KiB on a fast link.
constexpr WORD kFastDataBlock = 15 * 4096;
// Two stacks keep sizes of their own: vendor 1's socket buffers are set to
// its block, and vendor 3 takes small blocks.
constexpr WORD kVendor1DataBlock = 16384;
constexpr WORD kVendor3DataBlock = 1024;

inline WORD stackDataBlock(const Session& s) {
  if (s.stackKind == kStackWinsock && s.stackVendor == 1) return kVendor1DataBlock;
  if (s.stackKind == kStackWinsock && s.stackVendor == 3) return kVendor3DataBlock;
  return kFastDataBlock;
}

}  // namespace ftpcore
