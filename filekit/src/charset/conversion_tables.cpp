// Loading the conversion tables from the library's resources.
#include "charset/conversion_tables.h"

#include <platform/kernel.h>
#include <platform/module.h>

#include <cstring>
#include <mutex>

namespace filekit::charset {

namespace {

constexpr WORD kTableType = 264;
constexpr int kTableCount = 6;
constexpr DWORD kTableSize = 128;

struct LoadedTables {
  std::mutex lock;
  bool loaded = false;
  BYTE tables[kTableCount][kTableSize];
};

LoadedTables& loadedTables() {
  static LoadedTables tables;
  return tables;
}

bool loadOne(WORD id, BYTE* into) {
  HINSTANCE module = PlatformModuleInstance();
  HRSRC found = FindResource(module, MAKEINTRESOURCE(id), MAKEINTRESOURCE(kTableType));
  if (!found || SizeofResource(module, found) != kTableSize) return false;
  HGLOBAL block = LoadResource(module, found);
  const void* data = block ? LockResource(block) : nullptr;
  if (!data) return false;
  std::memcpy(into, data, kTableSize);
  FreeResource(block);
  return true;
}

}  // namespace

bool loadConversionTables() {
  LoadedTables& all = loadedTables();
  std::lock_guard guard(all.lock);
  if (all.loaded) return true;
  for (int i = 0; i < kTableCount; ++i)
    if (!loadOne(WORD(kAnsiToRoman8 + i), all.tables[i])) return false;
  all.loaded = true;
  return true;
}

BYTE convertThrough(ConversionTable table, BYTE c) { return loadedTables().tables[table - kAnsiToRoman8][c - 0x80]; }

}  // namespace filekit::charset
