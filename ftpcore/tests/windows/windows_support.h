// A parent window that records its controls' command messages, and bitmap
// files built in memory, for the engine's window-class tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <ftpcore.h>
#include <platform/display.h>
#include <platform/dos.h>
#include <platform/testing.h>

#include "test_home.h"

namespace windows_test {

struct Notice {
  WORD id;
  HWND control;
  WORD code;
  bool operator==(const Notice&) const = default;
};

// Every command message the parent received, in order.
std::vector<Notice>& notices();
// Runs for each command message as it arrives (empty: nothing runs).
std::function<void(const Notice&)>& onNotice();

// A top-level window of `width` x `height` client pixels whose command
// messages land in notices().
HWND createParent(int width, int height);

HWND createChild(const char* className, const char* text, int x, int y, int width, int height, HWND parent, int id);

// A BMP file: 24-bit pixels from `colour`, or 8-bit indexes into `palette`.
std::string bmp24(int width, int height, const std::function<COLORREF(int, int)>& colour);
std::string bmp8(int width, int height, const std::vector<COLORREF>& palette,
                 const std::function<BYTE(int, int)>& index);

// Drive D: on a fresh folder; files are written there by their DOS names.
class DriveD : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FTPGETVERSION(), FTPCORE_VERSION);  // the engine, and its classes, are loaded
    ASSERT_TRUE(PlatformDosMapDrive(3, folder_.path().c_str()));
    notices().clear();
    onNotice() = nullptr;
  }
  // `name` in upper case, 8.3; returns "D:\NAME".
  std::string write(const std::string& name, const std::string& bytes) {
    platform::testing::writeFile(folder_.file(name), bytes);
    return "D:\\" + name;
  }
  platform::testing::TempFolder folder_;
};

inline COLORREF pixel(HWND window, int x, int y) { return COLORREF(PlatformWindowPixel(window, x, y)); }

}  // namespace windows_test
