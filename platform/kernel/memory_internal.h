#pragma once

#include <platform/types.h>

namespace platform {

// A global handle over data the heap does not own (compiled resources):
// GlobalLock returns the data itself and GlobalFree only drops the handle.
HGLOBAL globalFromBorrowed(const void* data, DWORD size);
// Drops such a handle; GlobalFree refuses borrowed blocks.
void releaseBorrowed(HGLOBAL block);
// Forgets found and loaded resources of a module that is going away.
void forgetModuleResources(HINSTANCE module);
// The bytes of conventional memory at a linear address and how many follow
// up to the end of their real-mode block; null (extent 0) outside every
// block.
void* conventionalBytes(DWORD linear, DWORD* extent);
// Where a GlobalDosAlloc block lies: false for any other selector.
bool dosBlockPlacement(UINT selector, DWORD* linear, DWORD* size);
// Takes one from an injected allocation-failure countdown: true when this
// allocation is the one that fails.
bool injectedAllocationFailure();

}  // namespace platform
