// The 16-bit handle table every library keeps its records in: the order
// handles come out in, when the range is exhausted, and that a freed or
// invented handle finds nothing.
#include <gtest/gtest.h>

#include <platform/shared/handle_table.h>

#include <vector>

namespace {

struct Range {
  const char* name;
  WORD first, last, start;
  std::vector<WORD> handedOut;  // the first handles, in order, with none freed
};

// The memory heaps' range from its start, the server's range counting from
// 0x5100, and a range that wraps back to its first handle.
const Range kRanges[] = {
    {"FromFirst", 0x0100, 0xFFFE, 0x0100, {0x0100, 0x0101, 0x0102}},
    {"FromStart", 1, 0xFFFF, 0x5100, {0x5100, 0x5101, 0x5102}},
    {"WrapsAtLast", 5, 0xFFFF, 0xFFFE, {0xFFFE, 0xFFFF, 5, 6}},
};

class HandleTableRanges : public ::testing::TestWithParam<Range> {};

TEST_P(HandleTableRanges, HandsOutInTurnFromTheStart) {
  const Range& r = GetParam();
  platform::HandleTable<int> table(r.first, r.last, r.start);
  for (size_t i = 0; i < r.handedOut.size(); ++i) {
    EXPECT_EQ(table.insert(int(i)), r.handedOut[i]) << i;
    ASSERT_NE(table.find(r.handedOut[i]), nullptr);
    EXPECT_EQ(*table.find(r.handedOut[i]), int(i));
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, HandleTableRanges, ::testing::ValuesIn(kRanges),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(HandleTable, AFreedHandleIsNotHandedOutAgainUntilTheRangeComesRound) {
  platform::HandleTable<int> table(10, 13);
  WORD a = table.insert(1);
  WORD b = table.insert(2);
  EXPECT_TRUE(table.erase(a));
  EXPECT_EQ(table.find(a), nullptr) << "a stale handle finds nothing";
  EXPECT_FALSE(table.erase(a));
  EXPECT_EQ(table.insert(3), 12);
  EXPECT_EQ(table.insert(4), 13);
  EXPECT_EQ(table.insert(5), a) << "the freed handle comes back only after the range wrapped";
  EXPECT_EQ(table.insert(6), 0) << "b is still in use, so the range is full";
  EXPECT_NE(table.find(b), nullptr);
  EXPECT_EQ(table.size(), 4u);
}

TEST(HandleTable, InventedHandlesFindNothing) {
  platform::HandleTable<int> table(0x0100, 0x01FF);
  WORD h = table.insert(7);
  for (WORD invented : {WORD(0), WORD(h + 1), WORD(h - 1), WORD(0xFFFF)}) EXPECT_EQ(table.find(invented), nullptr);
}

TEST(HandleTable, AdoptsHandlesMadeElsewhereOnce) {
  platform::HandleTable<int> table(1, 0xFFFF);
  EXPECT_TRUE(table.adopt(0x0123, 1));
  EXPECT_FALSE(table.adopt(0x0123, 2)) << "a handle in use is not taken twice";
  EXPECT_FALSE(table.adopt(0, 3)) << "0 is never a handle";
  ASSERT_NE(table.find(0x0123), nullptr);
  EXPECT_EQ(*table.find(0x0123), 1);
}

}  // namespace
