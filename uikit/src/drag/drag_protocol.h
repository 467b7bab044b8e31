// The drag-and-drop protocol between the library's controls: the blocks a
// drag is made of, the registered drop targets, and the calls a drag source
// and a drop target make. Sources and targets of other controls (directory
// list, drop picture, toolbar buttons) use these too.
#pragma once

#include <string_view>
#include <vector>

#include <uikit.h>

namespace uikit::drag {

// The drag handle's block: 6 bytes of shareable global memory.
#pragma pack(push, 1)
struct DragHandleBlock {
  WORD source;  // the source's window
  WORD kind;    // QDRAG_KIND_*
  WORD names;   // global handle of the names block
};

// The names block starts with a 16-bit count, then one entry per name, then
// the names, each zero-terminated. Offsets are 32 bits, counted from the
// start of the block, so a selection of more than 64 KB of names still
// carries every name to the right place.
struct DragNameEntry {
  WORD length;  // without the terminator
  DWORD offset;
};
#pragma pack(pop)
static_assert(sizeof(DragHandleBlock) == 6, "a drag handle is 6 bytes");
static_assert(sizeof(DragNameEntry) == 6, "a name entry is 6 bytes");

inline constexpr DWORD kNamesHeaderSize = sizeof(WORD);
// A drag carries at most this many names (the count is 16 bits).
inline constexpr size_t kMaxNames = 0xFFFF;
// A drag starts once the pointer has moved more than this many pixels in x
// or y from the press.
inline constexpr int kStartThreshold = 1;

// ---- source side ------------------------------------------------------------

// A new drag of `names` (in that order) from `source`; 0 when memory ran out,
// there are no names, too many, or a name is longer than a 16-bit length.
HANDLE makeDrag(HWND source, WORD kind, const std::vector<std::string_view>& names);

// Where the pointer is during a drag.
enum class Hover {
  OverSource,  // the source itself: the drag cursor stays
  OverTarget,  // a registered target that takes the drag's kind
  NoTarget,    // anywhere else: QDRAG_CURSOR_NONE
};

// Clears the hover state and tells every registered target but the source
// that a drag began (QDRAG_STARTED).
void announceStart(HANDLE drag, HWND source);
// The hover lookup for the pointer at `screen`: leave and enter feedback to
// targets that want it.
Hover hoverAt(HANDLE drag, HWND source, POINT screen);
// Ends the drag at `screen`: QDRAG_ENDED to every target but the source, then
// QDRAG_DROP to the target found there, which owns the drag from then on;
// without a target (or on the source itself) the drag is released here.
// Returns the target that received the drop, or 0.
HWND deliverAt(HANDLE drag, HWND source, POINT screen);

// ---- target side ------------------------------------------------------------

// Whether a drop target takes this drag: a client-kind drag needs
// `takesClientKind`, a server-kind drag `takesServerKind`; other kinds, and
// handles that are no drag, are refused.
bool kindAccepted(HANDLE drag, bool takesClientKind, bool takesServerKind);
// The top-level window of the drag's source (0 for no drag), for targets that
// take only drags from their own window.
HWND sourceTopLevel(HANDLE drag);

}  // namespace uikit::drag
