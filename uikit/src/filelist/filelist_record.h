// The file list's records: the control's own record, held in the library's
// local heap with its handle in the window's first word, and one item record
// per row, whose handle is the row's data in the inner list box.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <platform/gdi.h>
#include <uikit.h>

namespace uikit::filelist {

inline constexpr char kClassName[] = "uikitQfilelist";
inline constexpr int kInnerListId = 1;

enum class Align : WORD { Left = 0, Centre = 1, Right = 2 };

struct Column {
  WORD minimumCharacters;
  WORD maximumCharacters;
  int minimumWidth;
  int maximumWidth;
  int currentWidth;  // the widest text of the column seen so far
  Align alignment;
  WORD visible;
  WORD spacing;  // set by FILELIST_COLUMNSPACING; used at the next recompute
  int gap;       // room before the column when it is not the first visible one
};

struct FileList {
  DWORD style;
  HWND inner;
  int itemHeight;
  WORD focused;
  POINT press;  // client point of the last left-button press in the inner list
  int anchor;   // where a Shift range starts; follows the caret
  WORD buttonHeld;
  WORD dragging;
  WORD dropping;
  HCURSOR dragCursor;
  HANDLE drag;
  Column columns[FILELIST_COLUMNS];
  int averageWidth;
  int totalWidth;
  HFONT font;  // the parent's font the widths were computed from (0: the system font)
};

// The control's record; null for a window that is no file list or whose
// record does not exist (yet). Records are fixed blocks, so the pointer stays
// good until the control is destroyed; re-fetch it after anything that may
// reach the parent, which may destroy the control.
FileList* recordOf(HWND control);
// The control that owns an inner list box.
inline HWND controlOf(HWND inner) { return GetParent(inner); }

// ---- item records ---------------------------------------------------------
#pragma pack(push, 1)
struct ItemHeader {
  DWORD numbers[3];
  WORD flags;
  WORD offsets[FILELIST_COLUMNS];
  WORD lengths[FILELIST_COLUMNS];
  // the strings follow, each zero-terminated
};
#pragma pack(pop)
static_assert(sizeof(ItemHeader) == 38, "an item header is 38 bytes");
static_assert(offsetof(ItemHeader, flags) == 12 && offsetof(ItemHeader, offsets) == 14 &&
                  offsetof(ItemHeader, lengths) == 26,
              "item header layout");

// What goes into one item. Strings past the count an item keeps are ignored.
struct ItemValues {
  WORD flags = 0;
  std::string_view strings[FILELIST_COLUMNS];
  DWORD numbers[3] = {0, 0, 0};
};

// A new item record keeping `stringCount` strings (6 in a detailed list, 1
// otherwise); 0 when memory ran out or the name is longer than
// FILELIST_MAX_STRING. Other strings are cut to that length.
HLOCAL makeItem(const ItemValues& values, int stringCount);
void freeItem(HLOCAL item);
// A view of an item record; null header for a handle that is no item.
struct ItemView {
  const ItemHeader* header = nullptr;
  std::string_view string(int column) const;
  std::string_view name() const { return string(0); }
  DWORD number(int i) const { return header ? header->numbers[i] : 0; }
};
ItemView viewItem(HLOCAL item);
// The item record of row `index` of the inner list.
HLOCAL itemAt(HWND inner, int index);
int itemCount(HWND inner);

// The number of strings an item of this list keeps.
inline int stringsKept(const FileList& record) { return record.style & FILELIST_DETAILED ? FILELIST_COLUMNS : 1; }

// ---- columns (filelist_columns.cpp) ---------------------------------------
// Recomputes every width from the parent's font; keeps current widths.
void computeWidths(HWND control, FileList& record);
// Raises the columns' current widths to the item's strings.
void widenFor(HWND control, FileList& record, const ItemView& item);
void computeTotal(HWND control, FileList& record);
LRESULT columnMessage(HWND control, UINT message, WPARAM column, LPARAM lParam);
// Every column's current width back to its minimum.
void resetWidths(HWND control, FileList& record);

// ---- drawing (filelist_draw.cpp) ------------------------------------------
void drawItem(HWND control, FileList& record, const DRAWITEMSTRUCT& draw);
// The longest start of `text` that, followed by "...", fits in `width`
// (all of it when it fits as it is).
std::string shortenToFit(HDC dc, std::string_view text, int width);

// ---- items (filelist_items.cpp) -------------------------------------------
// Letter case as the platform folds code page 1252.
char lowerLetter(char c);
int compareNoCase(std::string_view a, std::string_view b);
int addItem(HWND control, int position, const ItemValues& values);
void resetItems(HWND control);

// ---- patterns (filelist_patterns.cpp) -------------------------------------
void fillFromPatterns(HWND control, LPCSTR patterns);

// ---- notifications --------------------------------------------------------
// WM_COMMAND to the control's parent with the control's id; `low` is the
// control's window, or the drag handle for FILELISTN_DROP.
void notifyParent(HWND control, WORD code, WORD low);

// ---- the inner list's input (filelist_input.cpp) --------------------------
LRESULT innerListInput(HWND inner, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);

}  // namespace uikit::filelist
