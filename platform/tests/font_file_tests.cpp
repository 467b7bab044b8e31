// The suite's font file: added, drawn with, removed; and refused whole when
// it is missing, broken, unversioned or too old.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <platform/dos.h>
#include <platform/fontfile.h>
#include <platform/gdi.h>
#include <platform/kernel.h>
#include <platform/version.h>

#include "test_home.h"

using platform::testing::ScopedPlatformHome;
using platform::testing::TempFolder;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

class FontFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string ini = home.path() + "/platform.ini";
    WritePrivateProfileString("Drives", "E", drive.path().c_str(), ini.c_str());
    PlatformDosReset();
    font = platform::testing::readFile(FIXED_FONT_FILE);
    platform::testing::writeFile(drive.file("Q_FTP.FON"), font);
    dc = CreateCompatibleDC(0);
    HDC screen = GetDC(0);
    bitmap = CreateCompatibleBitmap(screen, 120, 20);
    ReleaseDC(0, screen);
    SelectObject(dc, bitmap);
  }
  void TearDown() override {
    DeleteDC(dc);
    DeleteObject(bitmap);
    PlatformDosReset();
  }

  // The metrics of the font "q_ftp" as a program asks for it.
  TEXTMETRIC metricsOfFace() {
    HFONT made = CreateFont(13, 9, 0, 0, FW_MEDIUM, 0, 0, 0, OEM_CHARSET, 0, 0, 0, FIXED_PITCH | FF_MODERN, "q_ftp");
    HGDIOBJ old = SelectObject(dc, made);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    DeleteObject(made);
    return metrics;
  }
  bool faceIsTheFile() {
    TEXTMETRIC m = metricsOfFace();
    return m.tmHeight == 13 && m.tmAveCharWidth == 9 && m.tmCharSet == OEM_CHARSET;
  }
  std::string variant(const char* name, void (*edit)(std::string*)) {
    std::string bytes = font;
    edit(&bytes);
    platform::testing::writeFile(drive.file(name), bytes);
    return std::string("E:\\") + name;
  }

  ScopedPlatformHome home;
  TempFolder drive;
  std::string font;
  HDC dc = 0;
  HBITMAP bitmap = 0;
};

TEST_F(FontFile, AnAddedFileGivesItsFaceUntilTheLastRemoval) {
  EXPECT_FALSE(faceIsTheFile());
  ASSERT_EQ(AddFontResource("E:\\Q_FTP.FON"), 1);
  ASSERT_EQ(AddFontResource("e:\\q_ftp.fon"), 1);  // a second user of the same file
  EXPECT_TRUE(faceIsTheFile());

  HFONT made = CreateFont(13, 9, 0, 0, FW_MEDIUM, 0, 0, 0, OEM_CHARSET, 0, 0, 0, FIXED_PITCH | FF_MODERN, "Q_FTP");
  SelectObject(dc, made);
  EXPECT_EQ(LOWORD(GetTextExtent(dc, "Hi!", 3)), 27);  // three cells of nine
  RECT all{0, 0, 120, 20};
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  TextOut(dc, 0, 0, "I", 1);
  // The design's I: a bar of three at the top and bottom rows, a stem in
  // the middle column, inside the cell's margins.
  for (int x = 3; x <= 5; ++x) {
    EXPECT_EQ(GetPixel(dc, x, 3), kBlack) << x;
    EXPECT_EQ(GetPixel(dc, x, 9), kBlack) << x;
  }
  for (int y = 4; y <= 8; ++y) {
    EXPECT_EQ(GetPixel(dc, 4, y), kBlack) << y;
    EXPECT_NE(GetPixel(dc, 3, y), kBlack) << y;
  }
  EXPECT_NE(GetPixel(dc, 4, 1), kBlack);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(made);

  EXPECT_TRUE(RemoveFontResource("E:\\Q_FTP.FON"));
  EXPECT_TRUE(faceIsTheFile());
  EXPECT_TRUE(RemoveFontResource("E:\\Q_FTP.FON"));
  EXPECT_FALSE(faceIsTheFile());
  EXPECT_FALSE(RemoveFontResource("E:\\Q_FTP.FON"));
}

TEST_F(FontFile, TheFileCarriesVersion402) {
  DWORD size = GetFileVersionInfoSize("E:\\Q_FTP.FON", nullptr);
  ASSERT_GT(size, 0u);
  std::string block(size, '\0');
  ASSERT_TRUE(GetFileVersionInfo("E:\\Q_FTP.FON", 0, size, block.data()));
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
  VS_FIXEDFILEINFO fixed;
  std::memcpy(&fixed, value, sizeof fixed);
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00040002u);
  EXPECT_EQ(fixed.dwFileType, DWORD(VFT_FONT));
  ASSERT_TRUE(VerQueryValue(block.data(), "\\StringFileInfo\\040904E4\\FileVersion", &value, &length));
  EXPECT_STREQ(static_cast<const char*>(value), "4.02");
  // By the name the module map knows, beside the libraries.
  EXPECT_EQ(GetFileVersionInfoSize("q_ftp.fon", nullptr), size);
}

FONTFILEHEADER* headerOf(std::string* bytes) { return reinterpret_cast<FONTFILEHEADER*>(bytes->data()); }

TEST_F(FontFile, MissingBrokenUnversionedOrOldFilesAreRefused) {
  platform::testing::writeFile(drive.file("TEXT.FON"), "not a font at all, only some text\n");
  const std::string refused[] = {
      "E:\\MISSING.FON",
      "E:\\TEXT.FON",
      "Q:\\Q_FTP.FON",
      variant("CUT.FON", [](std::string* b) { b->resize(100); }),
      variant("NOVER.FON", [](std::string* b) { headerOf(b)->versionSize = 0; }),
      variant("OLD.FON",
              [](std::string* b) {
                size_t at = b->find("VS_VERSION_INFO");
                DWORD old = 0x00040001;  // 4.01
                std::memcpy(b->data() + at + 16 + 8, &old, sizeof old);
              }),
      variant("WIDE.FON", [](std::string* b) { headerOf(b)->cellWidth = 40; }),
      variant("LONG.FON", [](std::string* b) { headerOf(b)->lastChar = 0xFF; }),
      variant("FAR.FON", [](std::string* b) { headerOf(b)->glyphOffset = 0xFFFFFFF0u; }),
      variant("NONAME.FON", [](std::string* b) { std::memset(headerOf(b)->faceName, 'x', FONTFILE_FACE_CAPACITY); }),
  };
  for (const std::string& name : refused) {
    SCOPED_TRACE(name);
    EXPECT_EQ(AddFontResource(name.c_str()), 0);
    EXPECT_FALSE(faceIsTheFile());
    EXPECT_FALSE(RemoveFontResource(name.c_str()));
  }
  EXPECT_EQ(AddFontResource(nullptr), 0);
  EXPECT_EQ(AddFontResource(""), 0);
}

}  // namespace
