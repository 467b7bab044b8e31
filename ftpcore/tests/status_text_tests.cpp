// How the status lists shorten a text to a width: one more character off the
// end at each step with "..." after the cut, until it fits or only "..." is
// left; never more than the 256-byte buffer.
#include <gtest/gtest.h>

#include <string>

#include <platform/gdi.h>

#include "server/status_lists.h"

namespace {

using ftpcore::statuslists::kTextMax;
using ftpcore::statuslists::shorten;

class Shortening : public ::testing::Test {
 protected:
  void SetUp() override { dc_ = CreateCompatibleDC(0); }
  void TearDown() override { DeleteDC(dc_); }
  int width(const std::string& text) {
    SIZE size{};
    GetTextExtentPoint(dc_, text.c_str(), int(text.size()), &size);
    return size.cx;
  }
  std::string cut(const std::string& text, int available) {
    std::string out(kTextMax + 1 + 16, 'G');  // guard bytes after the buffer
    shorten(dc_, text.c_str(), available, out.data());
    EXPECT_EQ(out.substr(kTextMax + 1), std::string(16, 'G')) << "wrote past the buffer";
    return out.c_str();
  }
  HDC dc_ = 0;
};

TEST_F(Shortening, CutsFromTheEndUntilTheTextFits) {
  const std::string name = "workstation-17.example.org";
  struct Case {
    const char* what;
    std::string text;
    int available;
    std::string expected;
  } cases[] = {
      {"room to spare", name, width(name) + 10, name},
      {"exactly its width", name, width(name), name},
      {"room for eleven characters and the dots", name, width("workstation..."), "workstation..."},
      {"one pixel short of that", name, width("workstation...") - 1, "workstatio..."},
      {"nothing fits", name, 0, "..."},
      {"an empty text", "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cut(c.text, c.available), c.expected);
  }
}

TEST_F(Shortening, ALongerTextThanTheBufferIsCutToIt) {
  const std::string huge(5000, 'w');
  EXPECT_EQ(cut(huge, 1 << 20), std::string(kTextMax, 'w'));
  const std::string shortened = cut(huge, width(std::string(10, 'w') + "..."));
  EXPECT_EQ(shortened, std::string(10, 'w') + "...");
}

}  // namespace
