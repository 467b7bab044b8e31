// libFuzzer target: bitmap files of any content through the engine's
// picture loader. The loader runs over a copy of exactly the input's size,
// and its block comes from an allocator of exactly the asked size, so that
// a read past either is caught. A block it returns is then read as the
// platform's bitmap decoder reads it: the header, the colour table and
// every row of the bits.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "windows/picture_file.h"

using namespace ftpcore::windows;

// ---- the four memory calls the loader makes, without the platform ----------
namespace {
struct Block {
  void* memory;
  DWORD size;
};
std::map<WORD, Block>& blocks() {
  static std::map<WORD, Block> all;
  return all;
}
WORD gNext = 1;
}  // namespace

PLATFORM_API HGLOBAL GlobalAlloc(UINT, DWORD bytes) {
  void* memory = std::malloc(bytes ? bytes : 1);
  if (!memory) return 0;
  // Handles are words: skip 0 and any still in use when the count wraps.
  while (gNext == 0 || blocks().count(gNext)) ++gNext;
  WORD handle = gNext++;
  blocks()[handle] = {memory, bytes};
  return handle;
}
PLATFORM_API void* GlobalLock(HGLOBAL block) {
  auto it = blocks().find(block);
  return it == blocks().end() ? nullptr : it->second.memory;
}
PLATFORM_API BOOL GlobalUnlock(HGLOBAL) { return TRUE; }
PLATFORM_API DWORD GlobalSize(HGLOBAL block) {
  auto it = blocks().find(block);
  return it == blocks().end() ? 0 : it->second.size;
}
PLATFORM_API HGLOBAL GlobalFree(HGLOBAL block) {
  auto it = blocks().find(block);
  if (it == blocks().end()) return block;
  std::free(it->second.memory);
  blocks().erase(it);
  return 0;
}

namespace {

class MemorySource : public PictureSource {
 public:
  explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  DWORD size() const override { return DWORD(bytes_.size()); }
  bool read(void* buffer, WORD count) override {
    if (bytes_.size() - place_ < count) return false;
    std::memcpy(buffer, bytes_.data() + place_, count);
    place_ += count;
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t place_ = 0;
};

volatile uint8_t gSink;

// What the decoder reads: header and table from the block's start, then
// rows * rowBytes bits at the bits offset.
void readAsTheDecoderDoes(const uint8_t* memory, DWORD size, const PictureLayout& layout) {
  const uint64_t table = sizeof(BITMAPINFOHEADER) + uint64_t(layout.colours) * sizeof(RGBQUAD);
  const uint64_t bits = uint64_t(layout.rowBytes) * layout.rows;
  if (table + bits > size) std::abort();  // the decoder would read past the block
  uint8_t sum = 0;
  for (uint64_t i = 0; i < table + bits; ++i) sum ^= memory[i];
  gSink = sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemorySource source(std::vector<uint8_t>(data, data + size));
  PictureLayout layout;
  HGLOBAL block = readPicture(source, &layout);
  if (!block) return 0;
  if (pictureBitsOffset(layout) != sizeof(BITMAPINFOHEADER) + layout.colours * sizeof(RGBQUAD)) std::abort();
  readAsTheDecoderDoes(static_cast<const uint8_t*>(GlobalLock(block)), GlobalSize(block), layout);
  GlobalFree(block);
  return 0;
}
