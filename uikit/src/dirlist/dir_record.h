// The record of a directory list and the pieces its files share.
#pragma once

#include <platform/gdi.h>
#include <uikit.h>

#include <string>

#include "controls/control_record.h"

namespace uikit {

enum DirBitmap { kClosedFolder, kOpenFolder, kCurrentFolder, kClosedMask, kOpenMask, kDirBitmapCount };

struct DirListRecord {
  DWORD style;
  HWND list;
  WORD itemHeight;
  WORD focused;
  short current;     // the item that is the current directory
  short remembered;  // the selection kept while the list lacks the focus
  short hover;       // the item under a dragged pointer, framed
  short dropIndex;   // the item a drop lands on
  HBITMAP bitmaps[kDirBitmapCount];
};

using DirRecord = Locked<DirListRecord>;

inline constexpr int kInnerListId = 1;

// The container of an inner list box, and its record.
inline HWND containerOf(HWND list) { return GetParent(list); }

// Drawing and measuring (dir_drawing.cpp).
void drawDirItem(const DirListRecord& r, const DRAWITEMSTRUCT& d);
int dirItemHeight(HWND window, const DirListRecord& r);
HFONT dirFont(HWND window);

// The local path an item stands for (client lists), from the current path:
// an item above the current one cuts the path after its own folder, the
// current item is the path itself, a subdirectory adds its name. False
// without the item or the current path.
bool localPathOf(const DirListRecord& r, int index, std::string& path);

// Copies `text` cut to size - 1 characters and a terminator; the length
// copied, -1 when nothing fits (no buffer or a size of 0).
LRESULT copyOut(const std::string& text, WPARAM size, LPARAM buffer);

}  // namespace uikit
