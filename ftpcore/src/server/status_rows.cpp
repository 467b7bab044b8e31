// Building and comparing row records. Texts and percentages may come from
// the network (user names, client host names), so every value is cut to the
// record's field here, whatever the caller passes.
#include "server/status_rows.h"

#include <algorithm>
#include <cstring>

namespace ftpcore::statuslists {

namespace {
constexpr short kPercentMax = 100;

int cutLength(const char* text, int limit) { return text ? int(strnlen(text, size_t(limit))) : 0; }
}  // namespace

UserStatusValues userStatusValues(DWORD identifier, const char* text0, const char* text1, WORD gauge, short percent) {
  UserStatusValues v{identifier,
                     {text0 ? text0 : "", text1 ? text1 : ""},
                     {0, 0},
                     gauge,
                     WORD(std::clamp<short>(percent, 0, kPercentMax))};
  v.lengths[0] = cutLength(text0, kTextMax);
  v.lengths[1] = cutLength(text1, kTextMax);
  return v;
}

HGLOBAL newUserStatusRow(const UserStatusValues& values) {
  const DWORD textBytes = DWORD(values.lengths[0] + 1 + values.lengths[1] + 1 + 1);
  HGLOBAL block = GlobalAlloc(GHND, sizeof(UserStatusRow) + textBytes);
  auto* row = static_cast<UserStatusRow*>(GlobalLock(block));
  if (!row) {
    if (block) GlobalFree(block);
    return 0;
  }
  row->identifier = values.identifier;
  row->gauge = values.gauge;
  row->percent = values.percent;
  char* area = reinterpret_cast<char*>(row + 1);
  WORD offset = 0;
  for (int c = 0; c < kColumns; ++c) {
    const int length = c < 2 ? values.lengths[c] : 0;
    row->offsets[c] = offset;
    row->lengths[c] = WORD(length);
    if (length) std::memcpy(area + offset, values.texts[c], size_t(length));
    offset = WORD(offset + length + 1);  // the zero is already there
  }
  GlobalUnlock(block);
  return block;
}

HGLOBAL newUserRow(const char* name, WORD checked) {
  HGLOBAL block = GlobalAlloc(GHND, sizeof(UserRow));
  auto* row = static_cast<UserRow*>(GlobalLock(block));
  if (!row) {
    if (block) GlobalFree(block);
    return 0;
  }
  std::memcpy(row->name, name ? name : "", size_t(cutLength(name, kNameMax)));
  row->checked = checked;
  GlobalUnlock(block);
  return block;
}

const char* rowText(const UserStatusRow& row, int column) {
  return reinterpret_cast<const char*>(&row + 1) + row.offsets[column];
}

bool sameUserStatusRow(HGLOBAL a, HGLOBAL b) {
  const DWORD size = GlobalSize(a);
  if (size != GlobalSize(b)) return false;
  const void* left = GlobalLock(a);
  const void* right = GlobalLock(b);
  const bool same = left && right && std::memcmp(left, right, size) == 0;
  GlobalUnlock(a);
  GlobalUnlock(b);
  return same;
}

}  // namespace ftpcore::statuslists
