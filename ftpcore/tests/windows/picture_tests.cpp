// The bitmap loader against files whose headers lie, the picture pop-up and
// the running cloud driven by the test clock.
#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include <platform/module.h>

#include "windows/picture_file.h"
#include "windows/running_cloud.h"
#include "windows/windows_support.h"

namespace {

using ftpcore::windows::cloudFrameWidth;
using ftpcore::windows::PictureLayout;
using ftpcore::windows::runningCloudView;
using windows_test::pixel;

constexpr COLORREF kRed = RGB(255, 0, 0), kWhite = RGB(255, 255, 255), kBlue = RGB(0, 0, 255);

// Eight colours, 16 x 8 pixels, the column's colour at each pixel.
std::string goodPicture() {
  std::vector<COLORREF> palette = {
      0, kRed, RGB(0, 255, 0), kBlue, kWhite, RGB(255, 255, 0), RGB(0, 255, 255), RGB(128, 128, 128)};
  return windows_test::bmp8(16, 8, palette, [](int x, int) { return BYTE(x % 8); });
}

void put32(std::string& file, size_t offset, uint32_t value) { std::memcpy(&file[offset], &value, 4); }
void put16(std::string& file, size_t offset, uint16_t value) { std::memcpy(&file[offset], &value, 2); }

constexpr size_t kType = 0, kBitsOffset = 10, kInfoSize = 14, kWidth = 18, kHeight = 22, kPlanes = 26, kDepth = 28,
                 kCompression = 30, kImageSize = 34, kColoursUsed = 46;

class Pictures : public windows_test::DriveD {
 protected:
  HGLOBAL read(const std::string& bytes, PictureLayout* layout) {
    return ftpcore::windows::readPictureFile(write("PIC.BMP", bytes).c_str(), layout);
  }
};

TEST_F(Pictures, HeadersThatLieYieldNoPicture) {
  const std::string good = goodPicture();
  const uint32_t size = uint32_t(good.size());
  struct Case {
    const char* lie;
    std::function<void(std::string&)> edit;
  } cases[] = {
      {"not BM", [](std::string& f) { f[kType] = 'X'; }},
      {"short information header", [](std::string& f) { put32(f, kInfoSize, 12); }},
      {"longer information header", [](std::string& f) { put32(f, kInfoSize, 108); }},
      {"run-length compression", [](std::string& f) { put32(f, kCompression, 1); }},
      {"two planes", [](std::string& f) { put16(f, kPlanes, 2); }},
      {"16 bits a pixel", [](std::string& f) { put16(f, kDepth, 16); }},
      {"more colours than 8 bits name", [](std::string& f) { put32(f, kColoursUsed, 257); }},
      {"more colours than 4 bits name",
       [](std::string& f) {
         put16(f, kDepth, 4);
         put32(f, kColoursUsed, 17);
       }},
      {"colours run past the bits", [](std::string& f) { put32(f, kColoursUsed, 200); }},
      {"height 0", [](std::string& f) { put32(f, kHeight, 0); }},
      {"height of the most negative number", [](std::string& f) { put32(f, kHeight, uint32_t(INT32_MIN)); }},
      {"height beyond the file", [](std::string& f) { put32(f, kHeight, 9); }},
      {"huge height", [](std::string& f) { put32(f, kHeight, 0x40000000); }},
      {"width 0", [](std::string& f) { put32(f, kWidth, 0); }},
      {"negative width", [](std::string& f) { put32(f, kWidth, uint32_t(-16)); }},
      {"image size below the rows", [](std::string& f) { put32(f, kImageSize, 16 * 8 - 1); }},
      {"image size beyond the file", [](std::string& f) { put32(f, kImageSize, 16 * 8 + 1); }},
      {"image size near 4 GB", [](std::string& f) { put32(f, kImageSize, 0xFFFFFFF0u); }},
      {"bits beyond the file", [size](std::string& f) { put32(f, kBitsOffset, size); }},
      {"bits offset near 4 GB", [](std::string& f) { put32(f, kBitsOffset, 0xFFFFFF00u); }},
      {"bits inside the colour table", [](std::string& f) { put32(f, kBitsOffset, 14 + 40 + 4); }},
      {"file cut short", [](std::string& f) { f.pop_back(); }},
      {"only the file header", [](std::string& f) { f.resize(14); }},
  };
  const DWORD live = PlatformLiveAllocations();
  for (const Case& c : cases) {
    std::string bytes = good;
    c.edit(bytes);
    PictureLayout layout;
    HGLOBAL block = read(bytes, &layout);
    EXPECT_EQ(block, 0) << c.lie;
    if (block) GlobalFree(block);
    EXPECT_EQ(FTPPICTUREDRAW(write("LIE.BMP", bytes).c_str(), PlatformModuleInstance(), 0), 0) << c.lie;
    WNDCLASS wc;
    EXPECT_FALSE(GetClassInfo(PlatformModuleInstance(), "picture", &wc)) << c.lie;
  }
  EXPECT_EQ(PlatformLiveAllocations(), live);
}

TEST_F(Pictures, TheBlockHoldsHeaderTableAndBits) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> edit;
    DWORD imageSize;
  } cases[] = {
      {"as written", [](std::string&) {}, 128},
      {"image size 0 is computed from the rows", [](std::string& f) { put32(f, kImageSize, 0); }, 128},
      {"top-down rows", [](std::string& f) { put32(f, kHeight, uint32_t(-8)); }, 128},
      {"colour count 0 means all 256",
       [](std::string& f) {
         // The table grows to 256 entries; the bits follow it.
         put32(f, kColoursUsed, 0);
         std::string table(248 * 4, '\0');
         f.insert(14 + 40 + 8 * 4, table);
         put32(f, kBitsOffset, 14 + 40 + 256 * 4);
       },
       128},
  };
  for (const Case& c : cases) {
    std::string bytes = goodPicture();
    c.edit(bytes);
    PictureLayout layout;
    HGLOBAL block = read(bytes, &layout);
    ASSERT_NE(block, 0) << c.what;
    EXPECT_EQ(layout.imageSize, c.imageSize) << c.what;
    EXPECT_EQ(GlobalSize(block), ftpcore::windows::pictureBitsOffset(layout) + layout.imageSize) << c.what;
    HBITMAP bitmap = ftpcore::windows::pictureBitmap(block, layout, 0);
    EXPECT_NE(bitmap, 0) << c.what;
    DeleteObject(bitmap);
    GlobalFree(block);
  }
}

TEST_F(Pictures, RunningOutOfMemoryAnywhereLeavesNothingBehind) {
  const std::string name = write("PIC.BMP", goodPicture());
  // The file library keeps a record of the task's last error from the first
  // error on; a missing file makes it before the count starts.
  PictureLayout first;
  EXPECT_EQ(ftpcore::windows::readPictureFile("D:\\MISSING.BMP", &first), 0);
  int refused = 0;
  for (DWORD nth = 1; nth <= 8; ++nth) {
    const DWORD live = PlatformLiveAllocations();
    PictureLayout layout;
    PlatformFailAllocation(nth);
    HGLOBAL block = ftpcore::windows::readPictureFile(name.c_str(), &layout);
    PlatformFailAllocation(0);
    if (block) {
      EXPECT_EQ(GlobalSize(block), ftpcore::windows::pictureBitsOffset(layout) + layout.imageSize);
      GlobalFree(block);
    } else {
      ++refused;
    }
    EXPECT_EQ(PlatformLiveAllocations(), live) << nth;
  }
  EXPECT_GE(refused, 1);
}

TEST_F(Pictures, ThePopUpShowsThePictureCentredAndAClickErasesIt) {
  HWND owner = windows_test::createParent(300, 200);
  HWND picture = FTPPICTUREDRAW(write("START.BMP", goodPicture()).c_str(), PlatformModuleInstance(), owner);
  ASSERT_NE(picture, 0);
  char title[64] = "";
  GetWindowText(picture, title, sizeof title);
  EXPECT_STREQ(title, "Start-up Picture");
  RECT client, frame, over;
  GetClientRect(picture, &client);
  EXPECT_EQ(client.right, 16);
  EXPECT_EQ(client.bottom, 8);
  GetWindowRect(picture, &frame);
  GetWindowRect(owner, &over);
  EXPECT_LE(std::abs((frame.left + frame.right) - (over.left + over.right)), 1);
  EXPECT_LE(std::abs((frame.top + frame.bottom) - (over.top + over.bottom)), 1);
  POINT origin{0, 0};
  ClientToScreen(picture, &origin);
  const int border = origin.x - frame.left;
  EXPECT_EQ(pixel(picture, border + 1, origin.y - frame.top), kRed);  // column 1: the table's red
  EXPECT_EQ(pixel(picture, border + 3, origin.y - frame.top + 7), kBlue);
  PlatformClick(picture);
  PlatformPumpMessages(0);
  EXPECT_FALSE(IsWindow(picture));
  WNDCLASS wc;
  EXPECT_FALSE(GetClassInfo(PlatformModuleInstance(), "picture", &wc));
  DestroyWindow(owner);
}

// A strip 8 wide: red (transparent) except a white column at x = 0 and a
// blue one at x = 5.
std::string strip(int width) {
  return windows_test::bmp24(width, 4, [](int x, int) { return x == 0 ? kWhite : x == 5 ? kBlue : kRed; });
}

class RunningCloud : public windows_test::DriveD {
 protected:
  void TearDown() override { DestroyWindow(parent_); }
  HWND create(const std::string& file, int width = 20) {
    parent_ = windows_test::createParent(100, 40);
    return windows_test::createChild("ftpcorerunningcloud", file.c_str(), 0, 0, width, 4, parent_, 9);
  }
  static void ticks(int count) {
    for (int i = 0; i < count; ++i) {
      PlatformAdvanceClock(CLOUD_TICK_MS);
      PlatformPumpMessages(0);
    }
  }
  HWND parent_ = 0;
};

TEST_F(RunningCloud, MovesOnePixelATickAndWrapsRound) {
  HWND cloud = create(write("STRIP.BMP", strip(9)));
  ASSERT_NE(cloud, 0);
  EXPECT_EQ(runningCloudView(cloud).stripWidth, 9);
  EXPECT_EQ(runningCloudView(cloud).frameWidth, 3);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(pixel(cloud, 0, 1), kWhite);
  EXPECT_EQ(pixel(cloud, 1, 1), face);  // red lets the background through
  ticks(4);
  EXPECT_EQ(runningCloudView(cloud).offset, 4);
  EXPECT_EQ(pixel(cloud, 1, 1), kBlue);  // strip x 5 now stands at frame x 1
  ticks(5);
  EXPECT_EQ(runningCloudView(cloud).offset, 0);
  EXPECT_EQ(pixel(cloud, 0, 1), kWhite);
  ticks(8);  // the frame runs off the strip's end and takes its start after it
  EXPECT_EQ(runningCloudView(cloud).offset, 8);
  EXPECT_EQ(pixel(cloud, 1, 1), kWhite);
}

TEST_F(RunningCloud, FrameWidthsNeverReachZero) {
  struct Case {
    int strip;
    bool fixed;
    int value, width;
  } cases[] = {{96, false, 3, 32},  {2, false, 3, 1},   {1, false, 3, 1}, {96, true, 40, 40},
               {96, true, 500, 96}, {96, false, 0, 32}, {96, true, 0, 1}, {0, false, 3, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(cloudFrameWidth(c.strip, c.fixed, c.value), c.width) << c.strip << " " << c.fixed << " " << c.value;
}

TEST_F(RunningCloud, NarrowStripsAndZeroFramesKeepRunning) {
  for (int width : {1, 2}) {
    HWND cloud = create(write("NARROW.BMP", strip(width)));
    ASSERT_NE(cloud, 0);
    SendMessage(cloud, CLOUD_SETFRAME, 0, 0);  // no frames: ignored
    ticks(3);
    EXPECT_EQ(runningCloudView(cloud).frameWidth, 1) << width;
    EXPECT_EQ(runningCloudView(cloud).offset, 3 % width) << width;
    DestroyWindow(parent_);
    parent_ = 0;
  }
  HWND cloud = create(write("STRIP.BMP", strip(12)));
  SendMessage(cloud, CLOUD_SETFRAME, 0, 4);
  EXPECT_EQ(runningCloudView(cloud).frameWidth, 3);
  SendMessage(cloud, CLOUD_SETFRAME, 1, 5);
  EXPECT_EQ(runningCloudView(cloud).frameWidth, 5);
  SendMessage(cloud, CLOUD_SETFRAME, 1, 0);
  EXPECT_EQ(runningCloudView(cloud).frameWidth, 5);
}

TEST_F(RunningCloud, TheTransparentColourAndANewPictureCanBeChosen) {
  HWND cloud = create(write("STRIP.BMP", strip(9)));
  SendMessage(cloud, CLOUD_SETTRANSPARENT, 0, LPARAM(kWhite));
  PlatformPumpMessages(0);
  EXPECT_EQ(pixel(cloud, 0, 1), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(pixel(cloud, 1, 1), kRed);
  const std::string other = write("OTHER.BMP", windows_test::bmp24(6, 4, [](int, int) { return kBlue; }));
  EXPECT_EQ(SendMessage(cloud, CLOUD_LOADPICTURE, 0, reinterpret_cast<LPARAM>(other.c_str())), 1);
  EXPECT_EQ(runningCloudView(cloud).stripWidth, 6);
  const std::string lie = write("LIE.BMP", "BM nothing else");
  EXPECT_EQ(SendMessage(cloud, CLOUD_LOADPICTURE, 0, reinterpret_cast<LPARAM>(lie.c_str())), 0);
  EXPECT_EQ(runningCloudView(cloud).stripWidth, 6);  // the old picture stays
}

}  // namespace
