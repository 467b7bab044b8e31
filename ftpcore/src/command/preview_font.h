// The preview's own fixed font: the font file beside the engine (or the one
// the platform's module map names), added to the system's fonts while a
// preview shows it.
#pragma once

#include <platform/gdi.h>

#include <string>

namespace ftpcore::command {

class PreviewFont {
 public:
  PreviewFont() = default;
  ~PreviewFont() { release(); }
  PreviewFont(const PreviewFont&) = delete;
  PreviewFont& operator=(const PreviewFont&) = delete;

  // Adds the file and makes the font; 0 when the file is missing or
  // refused (the caller then shows a stock fixed font).
  HFONT open();
  void release();

 private:
  std::string file_;
  HFONT font_ = 0;
};

}  // namespace ftpcore::command
