// The kernel's reading of version resources: walking the blocks of a copied
// resource, and finding a file's resource.
#pragma once

#include <platform/version.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One block of a version resource, every part inside the bytes it was read
// from.
struct VersionBlock {
  const BYTE* start = nullptr;
  size_t length = 0;
  std::string_view key;
  const BYTE* value = nullptr;
  size_t valueLength = 0;
  size_t childrenOffset = 0;  // from start; equals length when there are none
};

// Reads the block at `start` with `available` bytes at most; FALSE when it
// does not hold together (lengths past the end, a key without terminator).
bool readVersionBlock(const BYTE* start, size_t available, VersionBlock* block);

// The child of `parent` with `key` (any case); FALSE when none.
bool findVersionChild(const VersionBlock& parent, std::string_view key, VersionBlock* child);

// The root of a whole resource: key VS_VERSION_INFO and the fixed
// information with its signature. FALSE for anything else.
bool readVersionRoot(const BYTE* data, size_t size, VersionBlock* root);

// The version resource of a file named as a program names it
// (GetFileVersionInfoSize); empty when there is none.
std::vector<BYTE> versionResourceOfFile(const char* fileName);

// The host file of a name that stands for a module: a loaded module's name
// or the file name GetModuleFileName gives it, or a name the module map
// knows. Empty when the name is none of those.
std::string moduleHostFile(const char* fileName);

// The whole of a small file named the same way (a font file); FALSE when
// it is missing, empty or longer than `limit`.
bool readProgramFile(const char* fileName, size_t limit, std::vector<BYTE>* bytes);

}  // namespace platform
