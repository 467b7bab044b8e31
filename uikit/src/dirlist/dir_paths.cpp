// The local paths that directory items stand for, and copying names and
// paths out to callers' buffers.
#include <platform/codepages.h>

#include <cstring>

#include "dirlist/dir_items.h"
#include "dirlist/dir_record.h"

namespace uikit {

namespace {
bool isDrivePath(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }
}  // namespace

bool localPathOf(const DirListRecord& r, int index, std::string& path) {
  int level = 0;
  std::string name;
  if (!dirItemAt(r.list, index, level, name)) return false;
  char current[QFILE_PATH_BUFFER];
  if (!QFILEGETPATH(current)) return false;
  AnsiLower(current);
  path = current;
  if (level > r.current) {
    path += name;
  } else if (level < r.current) {
    // Cut at backslash number level + 1, except that the root of a drive
    // keeps its backslash.
    size_t cut = std::string::npos;
    for (int seen = 0, i = 0; i < int(path.size()); ++i)
      if (path[size_t(i)] == '\\' && ++seen == level + 1) {
        cut = size_t(i);
        break;
      }
    if (cut == std::string::npos) return false;
    path.erase(level == 0 && isDrivePath(path) ? cut + 1 : cut);
  }
  return true;
}

LRESULT copyOut(const std::string& text, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<char*>(buffer);
  if (!out || size == 0) return -1;
  size_t length = std::min<size_t>(text.size(), size_t(size) - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
  return LRESULT(length);
}

}  // namespace uikit
