// Handle-based global and local memory, and the failing-allocation hook.
#include <gtest/gtest.h>

#include <cstring>

#include <platform/kernel.h>
#include <platform/testing.h>

namespace {

struct Heap {
  const char* name;
  HANDLE (*alloc)(UINT, DWORD);
  HANDLE (*realloc)(HANDLE, DWORD, UINT);
  HANDLE (*free)(HANDLE);
  void* (*lock)(HANDLE);
  BOOL (*unlock)(HANDLE);
  DWORD (*size)(HANDLE);
};

const Heap kHeaps[] = {
    {"global", GlobalAlloc, GlobalReAlloc, GlobalFree, GlobalLock, GlobalUnlock, GlobalSize},
    {"local", [](UINT f, DWORD n) { return LocalAlloc(f, UINT(n)); },
     [](HANDLE h, DWORD n, UINT f) { return LocalReAlloc(h, UINT(n), f); }, LocalFree, LocalLock, LocalUnlock,
     [](HANDLE h) { return DWORD(LocalSize(h)); }},
};

class MemoryTest : public ::testing::TestWithParam<Heap> {
 protected:
  void TearDown() override { PlatformFailAllocation(0); }
};

TEST_P(MemoryTest, BlocksKeepTheirDataThroughGrowth) {
  const Heap& heap = GetParam();
  HANDLE block = heap.alloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
  ASSERT_NE(block, 0);
  auto* data = static_cast<BYTE*>(heap.lock(block));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[15], 0);
  std::memcpy(data, "sixteen bytes!!", 16);
  heap.unlock(block);

  ASSERT_EQ(heap.realloc(block, 4000, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
  EXPECT_EQ(heap.size(block), 4000u);
  data = static_cast<BYTE*>(heap.lock(block));
  EXPECT_STREQ(reinterpret_cast<char*>(data), "sixteen bytes!!");
  EXPECT_EQ(data[3999], 0);
  heap.unlock(block);

  ASSERT_EQ(heap.realloc(block, 100, 0), block);  // shrinking keeps the block in place
  EXPECT_EQ(heap.size(block), 100u);
  EXPECT_EQ(heap.free(block), 0);
}

TEST_P(MemoryTest, StaleAndInventedHandlesAreRefused) {
  const Heap& heap = GetParam();
  HANDLE block = heap.alloc(GMEM_MOVEABLE, 8);
  ASSERT_EQ(heap.free(block), 0);
  for (HANDLE bad : {block, HANDLE(0), HANDLE(0xFFFF), HANDLE(0x1234)}) {
    EXPECT_EQ(heap.lock(bad), nullptr) << bad;
    EXPECT_EQ(heap.size(bad), 0u);
    EXPECT_EQ(heap.realloc(bad, 10, GMEM_MOVEABLE), 0);
    EXPECT_EQ(heap.free(bad), bad);
  }
}

TEST_P(MemoryTest, ALockedBlockMovesOnlyWhenAllowed) {
  const Heap& heap = GetParam();
  HANDLE block = heap.alloc(GMEM_MOVEABLE, 8);
  ASSERT_NE(heap.lock(block), nullptr);
  EXPECT_EQ(heap.realloc(block, 64000, 0), 0);
  EXPECT_EQ(heap.size(block), 8u);
  EXPECT_EQ(heap.realloc(block, 64000, GMEM_MOVEABLE), block);
  heap.unlock(block);
  heap.free(block);
}

TEST_P(MemoryTest, TheHookFailsExactlyTheNthAllocation) {
  const Heap& heap = GetParam();
  DWORD live = PlatformLiveAllocations();
  PlatformFailAllocation(3);
  HANDLE first = heap.alloc(GMEM_MOVEABLE, 4);
  HANDLE second = heap.alloc(GMEM_MOVEABLE, 4);
  EXPECT_EQ(heap.realloc(second, 1000, GMEM_MOVEABLE), 0);  // growing counts as an allocation
  HANDLE fourth = heap.alloc(GMEM_MOVEABLE, 4);
  EXPECT_NE(first, 0);
  EXPECT_NE(second, 0);
  EXPECT_NE(fourth, 0);
  EXPECT_EQ(heap.size(second), 4u);
  for (HANDLE h : {first, second, fourth}) heap.free(h);
  EXPECT_EQ(PlatformLiveAllocations(), live);
}

INSTANTIATE_TEST_SUITE_P(Heaps, MemoryTest, ::testing::ValuesIn(kHeaps),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
