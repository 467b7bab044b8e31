// VerQueryValue: a walk down the blocks of a copied version resource, every
// length checked against the block that holds it.
#include <platform/shared/text_case.h>
#include <platform/version.h>

#include <cstring>

#include "kernel/version_internal.h"

namespace {

constexpr size_t kAlignment = 4;
constexpr size_t kDeepestPath = 8;  // "\StringFileInfo\040904E4\FileVersion" is 3

size_t aligned(size_t offset) { return (offset + kAlignment - 1) / kAlignment * kAlignment; }

WORD wordAt(const BYTE* at) { return WORD(at[0] | at[1] << 8); }

}  // namespace

namespace platform {

bool readVersionBlock(const BYTE* start, size_t available, VersionBlock* block) {
  if (available < sizeof(VERSIONBLOCKHEADER)) return false;
  size_t length = wordAt(start);
  size_t valueLength = wordAt(start + 2);
  if (length < sizeof(VERSIONBLOCKHEADER) || length > available) return false;
  const char* key = reinterpret_cast<const char*>(start + sizeof(VERSIONBLOCKHEADER));
  const void* end = std::memchr(key, 0, length - sizeof(VERSIONBLOCKHEADER));
  if (!end) return false;
  size_t keyLength = size_t(static_cast<const char*>(end) - key);
  // A block without value or children may end before the key's padding.
  size_t valueOffset = std::min(aligned(sizeof(VERSIONBLOCKHEADER) + keyLength + 1), length);
  if (valueLength > length - valueOffset) return false;
  block->start = start;
  block->length = length;
  block->key = std::string_view(key, keyLength);
  block->value = start + valueOffset;
  block->valueLength = valueLength;
  block->childrenOffset = std::min(aligned(valueOffset + valueLength), length);
  return true;
}

bool findVersionChild(const VersionBlock& parent, std::string_view key, VersionBlock* child) {
  for (size_t offset = parent.childrenOffset; offset < parent.length;) {
    VersionBlock candidate;
    if (!readVersionBlock(parent.start + offset, parent.length - offset, &candidate)) return false;
    if (equalsIgnoreCase(candidate.key, key)) {
      *child = candidate;
      return true;
    }
    offset = aligned(offset + candidate.length);
  }
  return false;
}

bool readVersionRoot(const BYTE* data, size_t size, VersionBlock* root) {
  if (!data || !readVersionBlock(data, size, root)) return false;
  if (root->key != VS_VERSION_KEY || root->valueLength != sizeof(VS_FIXEDFILEINFO)) return false;
  VS_FIXEDFILEINFO fixed;
  std::memcpy(&fixed, root->value, sizeof fixed);
  return fixed.dwSignature == DWORD(VS_FFI_SIGNATURE);
}

}  // namespace platform

PLATFORM_API BOOL VerQueryValue(const void* block, LPCSTR subBlock, void** value, UINT* length) {
  if (!block || !subBlock || !value || !length) return FALSE;
  const BYTE* data = static_cast<const BYTE*>(block);
  platform::VersionBlock current;
  // The root's own length bounds the walk: the buffer it came in is at
  // least that long (GetFileVersionInfo shortens it when it cuts a copy).
  if (!platform::readVersionRoot(data, wordAt(data), &current)) return FALSE;
  std::string_view path(subBlock);
  size_t depth = 0;
  bool inStrings = false;
  while (!path.empty()) {
    size_t separator = path.find('\\');
    std::string_view key = path.substr(0, separator);
    path = separator == std::string_view::npos ? std::string_view() : path.substr(separator + 1);
    if (key.empty()) continue;
    if (++depth > kDeepestPath || !platform::findVersionChild(current, key, &current)) return FALSE;
    if (depth == 1) inStrings = platform::equalsIgnoreCase(key, "StringFileInfo");
  }
  // A text is handed out only with its terminator inside the block.
  bool isText = inStrings && depth == 3;
  if (isText && (current.valueLength == 0 || current.value[current.valueLength - 1] != 0)) return FALSE;
  if (depth > 0 && !isText && current.valueLength == 0) return FALSE;
  *value = const_cast<BYTE*>(current.value);
  *length = UINT(current.valueLength);
  return TRUE;
}
