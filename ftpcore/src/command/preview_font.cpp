#include "command/preview_font.h"

#include <platform/kernel.h>
#include <platform/module.h>

#include <cstring>

namespace ftpcore::command {
namespace {

constexpr const char* kFontFile = "q_ftp.fon";
constexpr const char* kFontFace = "q_ftp";
constexpr int kFontHeight = 13, kFontWidth = 9;
constexpr int kFolderCapacity = 260;

// The font file sits in the engine's own folder.
std::string fontFilePath() {
  char path[kFolderCapacity];
  int length = GetModuleFileName(PlatformModuleInstance(), path, sizeof path);
  std::string folder(path, size_t(length > 0 ? length : 0));
  size_t cut = folder.find_last_of("\\/");
  return cut == std::string::npos ? std::string(kFontFile) : folder.substr(0, cut + 1) + kFontFile;
}

}  // namespace

HFONT PreviewFont::open() {
  release();
  // Beside the engine; else where the platform's module map puts it (a
  // program that links the engine's objects lives in another folder).
  std::string file = fontFilePath();
  if (!AddFontResource(file.c_str())) {
    file = kFontFile;
    if (!AddFontResource(file.c_str())) return 0;
  }
  file_ = file;
  font_ = CreateFont(kFontHeight, kFontWidth, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, OEM_CHARSET, 0, 0, 0,
                     FIXED_PITCH | FF_MODERN, kFontFace);
  if (!font_) release();
  return font_;
}

void PreviewFont::release() {
  if (font_) DeleteObject(font_);
  font_ = 0;
  if (!file_.empty()) RemoveFontResource(file_.c_str());
  file_.clear();
}

}  // namespace ftpcore::command
