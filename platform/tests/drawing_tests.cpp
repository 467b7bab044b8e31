// Drawing: DCs, clipping, blits with monochrome bitmaps, text metrics that
// stay fixed, painting order, and screenshots whose pixels show the
// controls as drawn (the tests fail when the drawing breaks).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include <platform/gdi.h>
#include <platform/kernel.h>
#include <platform/testing.h>

#include "gui_test_support.h"
#include "test_home.h"

namespace {

using guitest::pump;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class MemoryCanvas : public ::testing::Test {
 protected:
  void SetUp() override {
    dc = CreateCompatibleDC(0);
    HDC screen = GetDC(0);
    bitmap = CreateCompatibleBitmap(screen, 40, 30);
    ReleaseDC(0, screen);
    SelectObject(dc, bitmap);
    RECT all{0, 0, 40, 30};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }
  void TearDown() override {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  HDC dc = 0;
  HBITMAP bitmap = 0;
};

TEST_F(MemoryCanvas, FillsAndLinesStayInsideTheClip) {
  IntersectClipRect(dc, 10, 10, 20, 20);
  ExcludeClipRect(dc, 12, 12, 14, 14);
  RECT all{0, 0, 40, 30};
  FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  SelectClipRgn(dc, 0);
  EXPECT_EQ(GetPixel(dc, 9, 9), kWhite);
  EXPECT_EQ(GetPixel(dc, 10, 10), kBlack);
  EXPECT_EQ(GetPixel(dc, 12, 12), kWhite);
  EXPECT_EQ(GetPixel(dc, 19, 19), kBlack);
  EXPECT_EQ(GetPixel(dc, 20, 20), kWhite);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, red);
  MoveTo(dc, 0, 25);
  LineTo(dc, 5, 25);
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_EQ(GetPixel(dc, 4, 25), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 5, 25), kWhite);  // the last point is left out
  EXPECT_EQ(GetPixel(dc, 100, 100), COLORREF(-1));
}

TEST_F(MemoryCanvas, MonochromeMasksBlitAsTextAndBackgroundColours) {
  const BYTE bits[] = {0xF0, 0x00, 0x0F, 0x00};  // two rows of 8: left half white, then right half
  HBITMAP mask = CreateBitmap(8, 2, 1, 1, bits);
  HDC source = CreateCompatibleDC(dc);
  SelectObject(source, mask);
  SetTextColor(dc, RGB(255, 0, 0));
  SetBkColor(dc, RGB(0, 0, 255));
  EXPECT_TRUE(BitBlt(dc, 0, 0, 8, 2, source, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 7, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
  // SRCAND with the mask keeps what lies under its white part.
  RECT row{0, 5, 8, 6};
  FillRect(dc, &row, HBRUSH(GetStockObject(GRAY_BRUSH)));
  SetTextColor(dc, kBlack);
  SetBkColor(dc, kWhite);
  BitBlt(dc, 0, 5, 8, 1, source, 0, 0, SRCAND);
  EXPECT_EQ(GetPixel(dc, 0, 5), RGB(128, 128, 128));
  EXPECT_EQ(GetPixel(dc, 7, 5), kBlack);
  StretchBlt(dc, 20, 0, 16, 4, source, 0, 0, 8, 2, SRCCOPY);
  EXPECT_EQ(GetPixel(dc, 21, 1), kWhite);
  EXPECT_EQ(GetPixel(dc, 35, 3), kWhite);
  EXPECT_EQ(GetPixel(dc, 35, 0), kBlack);
  DeleteDC(source);
  EXPECT_TRUE(DeleteObject(mask));
}

TEST(Fonts, EachNamedFontHasFixedMetrics) {
  HDC dc = GetDC(0);
  struct Case {
    HFONT font;
    bool fixedPitch;
  };
  HFONT dialogFont = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  HFONT oem = CreateFont(13, 9, 0, 0, 500, 0, 0, 0, OEM_CHARSET, 0, 0, 0, FIXED_PITCH | FF_MODERN, "q_ftp");
  for (Case c : {Case{HFONT(GetStockObject(SYSTEM_FONT)), false}, Case{HFONT(GetStockObject(SYSTEM_FIXED_FONT)), true},
                 Case{dialogFont, false}, Case{oem, true}}) {
    SelectObject(dc, c.font);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_GT(tm.tmHeight, 9);
    EXPECT_LT(tm.tmHeight, 20);
    DWORD wide = GetTextExtent(dc, "WWWW", 4), thin = GetTextExtent(dc, "iiii", 4);
    EXPECT_EQ(LOWORD(wide) == LOWORD(thin), c.fixedPitch);
    EXPECT_EQ(HIWORD(wide), tm.tmHeight);
  }
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(dialogFont);
  DeleteObject(oem);
  ReleaseDC(0, dc);
}

TEST(Fonts, DrawTextWrapsAtSpacesAndMeasuresWithCalcRect) {
  HDC dc = GetDC(0);
  SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int word = LOWORD(GetTextExtent(dc, "alpha ", 6));
  RECT box{0, 0, word + 2, 0};
  int height = DrawText(dc, "alpha alpha alpha", -1, &box, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(height, 3 * tm.tmHeight);
  RECT single{0, 0, 0, 0};
  DrawText(dc, "&File", -1, &single, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(single.right, LOWORD(GetTextExtent(dc, "File", 4)));  // the marker takes no room
  ReleaseDC(0, dc);
}

int gPaintOrder = 0;
int gParentPainted = 0, gChildPainted = 0;
LRESULT CALLBACK orderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    (GetParent(window) ? gChildPainted : gParentPainted) = ++gPaintOrder;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    FillRect(dc, &ps.rcPaint, HBRUSH(GetStockObject(GetParent(window) ? BLACK_BRUSH : GRAY_BRUSH)));
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

const char* paintOrderClass() {
  static bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = orderProc;
    wc.lpszClassName = "testPaintOrder";
    return RegisterClass(&wc) != 0;
  }();
  return registered ? "testPaintOrder" : nullptr;
}

TEST(Painting, ParentsPaintBeforeChildrenAndValidatedWindowsAreLeftAlone) {
  ASSERT_TRUE(paintOrderClass());
  HWND parent = CreateWindow("testPaintOrder", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
  HWND child = CreateWindow("testPaintOrder", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, parent, 1, 0, nullptr);
  gPaintOrder = 0;
  pump();
  EXPECT_EQ(gParentPainted, 1);
  EXPECT_EQ(gChildPainted, 2);
  EXPECT_EQ(PlatformWindowPixel(parent, 5, 5), LONG(RGB(128, 128, 128)));
  EXPECT_EQ(PlatformWindowPixel(parent, 15, 15), LONG(kBlack));
  gPaintOrder = 0;
  RECT corner{0, 0, 5, 5};
  InvalidateRect(parent, &corner, TRUE);
  pump();
  EXPECT_EQ(gPaintOrder, 1);  // the child lies outside the invalid corner
  DestroyWindow(parent);
  EXPECT_FALSE(IsWindow(child));
}

TEST(Painting, AChildThatPaintedEarlyStaysOnTopOfItsParentsPainting) {
  ASSERT_TRUE(paintOrderClass());
  HWND parent = CreateWindow("testPaintOrder", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
  HWND child = CreateWindow("testPaintOrder", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, parent, 1, 0, nullptr);
  UpdateWindow(child);  // before the parent, as a control that redraws itself at once
  pump();
  EXPECT_EQ(PlatformWindowPixel(parent, 15, 15), LONG(kBlack));
  EXPECT_EQ(PlatformWindowPixel(parent, 5, 5), LONG(RGB(128, 128, 128)));
  DestroyWindow(parent);
}

TEST(Painting, DestroyingAParentBeforeItsChildrenIsSafe) {
  ASSERT_TRUE(paintOrderClass());
  HWND parent = CreateWindow("testPaintOrder", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
  HWND child = CreateWindow("button", "x", WS_CHILD | WS_VISIBLE, 1, 1, 20, 20, parent, 5, 0, nullptr);
  HWND grandchild = CreateWindow("edit", "y", WS_CHILD | WS_VISIBLE, 1, 1, 10, 10, child, 6, 0, nullptr);
  SetFocus(grandchild);
  SetCapture(child);
  EXPECT_TRUE(DestroyWindow(parent));
  for (HWND gone : {parent, child, grandchild}) EXPECT_FALSE(IsWindow(gone));
  EXPECT_EQ(GetFocus(), 0);
  EXPECT_EQ(GetCapture(), 0);
  EXPECT_EQ(SendMessage(grandchild, WM_GETTEXTLENGTH, 0, 0), 0);
  pump();
}

// Screenshots of the sample dialog: the pixels of named controls show the
// original look.
class SampleScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog = CreateDialog(PlatformModuleInstance(), MAKEINTRESOURCE(100), 0, guitest::recordingDialog);
    ASSERT_NE(dialog, 0);
    ShowWindow(dialog, SW_SHOW);
    pump();
  }
  void TearDown() override { DestroyWindow(dialog); }
  // A pixel of a control, in the control's own coordinates.
  COLORREF at(int id, int x, int y) {
    HWND control = GetDlgItem(dialog, id);
    RECT window, item;
    GetWindowRect(dialog, &window);
    GetWindowRect(control, &item);
    return COLORREF(PlatformWindowPixel(dialog, item.left - window.left + x, item.top - window.top + y));
  }
  int darkPixels(int id) {
    RECT r;
    GetClientRect(GetDlgItem(dialog, id), &r);
    int count = 0;
    for (int y = 0; y < r.bottom; ++y)
      for (int x = 0; x < r.right; ++x) count += at(id, x, y) == kBlack;
    return count;
  }
  HWND dialog = 0;
};

TEST_F(SampleScreenshot, CaptionFrameButtonsAndEditsLookAsTheyShould) {
  RECT window;
  GetWindowRect(dialog, &window);
  EXPECT_EQ(PlatformWindowPixel(dialog, 0, 0), LONG(kBlack));                              // frame
  EXPECT_EQ(PlatformWindowPixel(dialog, 30, 10), LONG(GetSysColor(COLOR_ACTIVECAPTION)));  // active caption
  EXPECT_EQ(at(IDOK, 0, 5), kBlack);  // the default button's thick outline
  EXPECT_EQ(at(IDOK, 1, 5), kBlack);
  EXPECT_EQ(at(IDCANCEL, 1, 5), GetSysColor(COLOR_BTNHIGHLIGHT));  // a plain button's bevel
  EXPECT_EQ(at(IDCANCEL, 5, 5), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(at(102, 0, 0), kBlack);  // the edit's border
  EXPECT_EQ(at(104, 5, 5), kWhite);  // and its white inside
  EXPECT_GT(darkPixels(IDOK), 60);   // "OK" is written in black
}

TEST_F(SampleScreenshot, CheckingAndTypingChangeThePicture) {
  int before = darkPixels(105);
  CheckDlgButton(dialog, 105, BST_CHECKED);
  int after = darkPixels(105);
  EXPECT_GT(after, before + 10);  // the cross of the check mark
  int emptyEdit = darkPixels(102);
  SetDlgItemText(dialog, 102, "Ondrel");
  EXPECT_GT(darkPixels(102), emptyEdit + 20);
  SendDlgItemMessage(dialog, 102, EM_SETSEL, 0, MAKELPARAM(0, 6));
  SetFocus(GetDlgItem(dialog, 102));
  EXPECT_EQ(at(102, 3, 2), GetSysColor(COLOR_HIGHLIGHT));  // the selection band above the letters
}

TEST_F(SampleScreenshot, ScreenshotsAreWrittenAsPngOfTheWindowsSize) {
  platform::testing::TempFolder folder;
  std::string path = folder.file("sample.png");
  ASSERT_TRUE(PlatformSaveScreenshot(dialog, path.c_str()));
  std::string png = platform::testing::readFile(path);
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
           (uint32_t(uint8_t(png[at + 2])) << 8) | uint8_t(png[at + 3]);
  };
  RECT window;
  GetWindowRect(dialog, &window);
  EXPECT_EQ(be32(16), uint32_t(window.right - window.left));
  EXPECT_EQ(be32(20), uint32_t(window.bottom - window.top));
  std::string screen = folder.file("screen.png");
  ASSERT_TRUE(PlatformSaveScreenshot(0, screen.c_str()));
  png = platform::testing::readFile(screen);
  PLATFORMDISPLAYMETRICS m;
  PlatformGetDisplayMetrics(&m);
  EXPECT_EQ(be32(16), uint32_t(m.width));
  EXPECT_FALSE(PlatformSaveScreenshot(dialog, (folder.path() + "/missing/dir/x.png").c_str()));
}

TEST(Display, MetricsAreFixedAndConfigurable) {
  PLATFORMDISPLAYMETRICS saved;
  PlatformGetDisplayMetrics(&saved);
  PLATFORMDISPLAYMETRICS small{640, 400, 1, 96, 0, 0};
  PlatformSetDisplayMetrics(&small);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 400);
  HDC dc = GetDC(0);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1);
  EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
  ReleaseDC(0, dc);
  PlatformSetDisplayMetrics(&saved);
  EXPECT_STREQ(PlatformDisplayName(), "headless");
}

}  // namespace

namespace {

// The colours of the 4 x 2 picture: its top row red, green, blue, white;
// its bottom row black.
void expectColours(HBITMAP bitmap) {
  ASSERT_NE(bitmap, 0);
  BITMAP info{};
  ASSERT_GT(GetObject(bitmap, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 4);
  EXPECT_EQ(info.bmHeight, 2);
  HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, bitmap);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 3, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0, 0, 0));
  DeleteDC(dc);
}

TEST(Bitmaps, BmpResourcesAndFilesDecodeToTheirColours) {
  HBITMAP fromResource = LoadBitmap(PlatformModuleInstance(), MAKEINTRESOURCE(700));
  expectColours(fromResource);
  std::string path = std::string(GUI_FIXTURES) + "/colours.bmp";
  HBITMAP fromFile = PlatformLoadBitmapFile(path.c_str());
  expectColours(fromFile);
  EXPECT_TRUE(DeleteObject(fromResource));
  EXPECT_TRUE(DeleteObject(fromFile));
}

TEST(Bitmaps, FilesThatAreNotPicturesOrAreCutShortGiveNoBitmap) {
  platform::testing::TempFolder folder;
  std::string whole = platform::testing::readFile(std::string(GUI_FIXTURES) + "/colours.bmp");
  struct Case {
    const char* name;
    std::string bytes;
  };
  for (const Case& c : {Case{"text.bmp", "just some text"}, Case{"cut.bmp", whole.substr(0, whole.size() - 3)},
                        Case{"header.bmp", whole.substr(0, 20)}, Case{"empty.bmp", ""}}) {
    platform::testing::writeFile(folder.file(c.name), c.bytes);
    EXPECT_EQ(PlatformLoadBitmapFile(folder.file(c.name).c_str()), 0) << c.name;
  }
  EXPECT_EQ(PlatformLoadBitmapFile(folder.file("missing.bmp").c_str()), 0);
  EXPECT_EQ(LoadBitmap(PlatformModuleInstance(), MAKEINTRESOURCE(701)), 0);
}

TEST(Bitmaps, TheSystemCheckBoxCellsShowTheirMarks) {
  HBITMAP boxes = LoadBitmap(0, MAKEINTRESOURCE(OBM_CHECKBOXES));
  ASSERT_NE(boxes, 0);
  BITMAP info{};
  GetObject(boxes, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 4 * 13);
  EXPECT_EQ(info.bmHeight, 3 * 13);
  HDC dc = CreateCompatibleDC(0);
  SelectObject(dc, boxes);
  EXPECT_EQ(GetPixel(dc, 6, 6), kWhite);            // unchecked box: empty inside
  EXPECT_EQ(GetPixel(dc, 13 + 6, 6), kBlack);       // checked box: the cross
  EXPECT_EQ(GetPixel(dc, 13 + 6, 13 + 6), kBlack);  // checked radio button: the dot
  DeleteDC(dc);
  DeleteObject(boxes);
}

}  // namespace
