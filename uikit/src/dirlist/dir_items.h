// The items of a directory list: a level and a name in a block of the
// library's local heap, owned by the inner list box.
#pragma once

#include <platform/user.h>

#include <string>

namespace uikit {

struct DirItem {
  WORD level;    // 0 the root
  WORD length;   // of the name
  char name[1];  // the name's bytes and a terminator
};

// A new item block, 0 when memory ran out or the name is too long.
HLOCAL makeDirItem(int level, const char* name);

// The level and name of item `index` of an inner list; false without one.
bool dirItemAt(HWND list, int index, int& level, std::string& name);

// Where DIRLIST_SORTED (by bytes) or DIRLIST_SORTED_NOCASE puts a new item
// of `level` and `name`: after the items of lower levels and after the items
// of its level that are not greater (ties go after), before the first
// deeper item or same-level item whose name is greater.
int sortedPosition(HWND list, int level, const char* name, bool ignoreCase);

}  // namespace uikit
