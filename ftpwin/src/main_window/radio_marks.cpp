#include "main_window/radio_marks.h"

#include <platform/gdi.h>

#include <iterator>

#include "main_window/main_window_ids.h"

namespace ftpwin {

namespace {

// A filled dot of seven pixels across, in a 16 x 16 monochrome bitmap: a
// clear bit is drawn in the item's text colour, a set bit in its
// background, so the dot follows the highlight as a tick does. Rows are
// words, most significant bit first.
constexpr WORD kDotRows[16] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFC7F, 0xF83F, 0xF01F,
                               0xF01F, 0xF01F, 0xF83F, 0xFC7F, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
constexpr int kDotSize = 16;

// The groups whose items exclude each other, as first id and count.
struct RadioGroup {
  int first;
  int count;
};
constexpr RadioGroup kRadioGroups[] = {
    {kCmdViewNormal, 3}, {kCmdSortClientSize, 4}, {kCmdSortServerSize, 4}, {kCmdAscii, 3}, {kCmdDispositionCancel, 3},
};

HBITMAP dotBitmap() {
  static HBITMAP dot = [] {
    BYTE bits[sizeof kDotRows];
    for (size_t row = 0; row < std::size(kDotRows); ++row) {
      bits[row * 2] = BYTE(kDotRows[row] >> 8);
      bits[row * 2 + 1] = BYTE(kDotRows[row] & 0xFF);
    }
    return CreateBitmap(kDotSize, kDotSize, 1, 1, bits);
  }();
  return dot;
}

}  // namespace

void setRadioMarks(HMENU menu) {
  HBITMAP dot = dotBitmap();
  if (!menu || !dot) return;
  for (const RadioGroup& group : kRadioGroups)
    for (int i = 0; i < group.count; ++i) SetMenuItemBitmaps(menu, UINT(group.first + i), MF_BYCOMMAND, 0, dot);
}

}  // namespace ftpwin
