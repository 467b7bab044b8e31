// Real-mode ("DOS") memory: blocks below one megabyte that both a
// protected-mode caller (through a selector) and real-mode code (through a
// segment) can reach. The stand-in keeps the conventional-memory address
// space as bookkeeping: a segment names a block's place in it, the selector
// is a global memory handle whose lock gives the block's bytes.
#pragma once

#include <platform/kernel.h>

// Returns the segment in the high word and the selector in the low word,
// or 0 when no block of that size is free. Blocks are zero-filled.
PLATFORM_API DWORD GlobalDosAlloc(DWORD bytes);
// Returns 0 on success, the selector when it names no real-mode block.
PLATFORM_API UINT GlobalDosFree(UINT selector);
// The bytes behind a selector from GlobalDosAlloc, or null.
PLATFORM_API void* PlatformDosPointer(UINT selector);
