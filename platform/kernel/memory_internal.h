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

}  // namespace platform
