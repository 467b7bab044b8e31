// Strings and custom resources compiled into the test program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <platform/kernel.h>
#include <platform/module.h>

namespace {

TEST(Resources, LoadStringCopiesAndCutsToCapacity) {
  HINSTANCE self = PlatformModuleInstance();
  struct Case {
    UINT id;
    int capacity;
    const char* expected;
  } cases[] = {
      {1, 64, "Short"},
      {1, 6, "Short"},
      {1, 5, "Shor"},
      {1, 1, ""},
      {2, 32, "A string of exactly thirty-two "},
      {3, 64, "Quote \"inside\" and tab\tend"},
      {4, 64, "Caf\xE9 and \xA3 and \x80"},  // stored in the Windows character set
      {99, 64, ""},
      {65000, 64, ""},
  };
  for (const Case& c : cases) {
    char buffer[80];
    std::memset(buffer, '#', sizeof buffer);
    int length = LoadString(self, c.id, buffer, c.capacity);
    EXPECT_STREQ(buffer, c.expected) << c.id << " in " << c.capacity;
    EXPECT_EQ(length, int(std::strlen(c.expected)));
    EXPECT_EQ(buffer[c.capacity], '#');  // never past the capacity
  }
  char buffer[4] = "abc";
  EXPECT_EQ(LoadString(self, 1, buffer, 0), 0);
  EXPECT_EQ(LoadString(0x7777, 1, buffer, sizeof buffer), 0);
}

TEST(Resources, CustomTypesByNumberAndName) {
  HINSTANCE self = PlatformModuleInstance();
  struct Case {
    LPCSTR name;
    std::string bytes;
  } cases[] = {
      {MAKEINTRESOURCE(256), std::string("\x00\x01\x02\xFF"
                                         "AB",
                                         6)},
      {"#256", std::string("\x00\x01\x02\xFF"
                           "AB",
                           6)},
      {"table", std::string("\x00\x10\x20\x30\xFF", 5)},
  };
  for (const Case& c : cases) {
    HRSRC found = FindResource(self, c.name, MAKEINTRESOURCE(264));
    ASSERT_NE(found, 0);
    ASSERT_EQ(SizeofResource(self, found), c.bytes.size());
    HGLOBAL loaded = LoadResource(self, found);
    auto* data = static_cast<const char*>(LockResource(loaded));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, c.bytes.size()), c.bytes);
    EXPECT_NE(GlobalFree(loaded), 0);  // compiled data cannot be freed as a block
  }
  EXPECT_EQ(FindResource(self, MAKEINTRESOURCE(257), MAKEINTRESOURCE(264)), 0);
  EXPECT_EQ(FindResource(self, MAKEINTRESOURCE(256), MAKEINTRESOURCE(265)), 0);
  EXPECT_EQ(LoadResource(self, 0x7777), 0);
  EXPECT_EQ(LockResource(0), nullptr);
}

}  // namespace
