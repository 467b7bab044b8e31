// The row records the status lists keep as their list boxes' item data: one
// global block per row, freed when the list box deletes the row.
#pragma once

#include <platform/kernel.h>

#include "server/status_lists.h"

namespace ftpcore::statuslists {

constexpr int kColumns = 3;
constexpr int kGaugeColumn = 2;

#pragma pack(push, 1)
// Followed by the text area: column 0, column 1 and an empty third text,
// each with its zero; offsets count from the start of the text area.
struct UserStatusRow {
  DWORD identifier;
  WORD gauge;
  WORD percent;
  WORD zero;
  WORD offsets[kColumns];
  WORD lengths[kColumns];
};
struct UserRow {
  char name[kNameField];
  WORD checked;
};
#pragma pack(pop)
static_assert(sizeof(UserStatusRow) == 22, "user status row header is 22 bytes");
static_assert(sizeof(UserRow) == 42, "user row is 42 bytes");

// A row as the exports hand it in, cut to the record's limits.
struct UserStatusValues {
  DWORD identifier;
  const char* texts[2];
  int lengths[2];
  WORD gauge;
  WORD percent;
};
UserStatusValues userStatusValues(DWORD identifier, const char* text0, const char* text1, WORD gauge, short percent);

// A new row block, or 0 when memory is short.
HGLOBAL newUserStatusRow(const UserStatusValues& values);
HGLOBAL newUserRow(const char* name, WORD checked);

// Column `column`'s text within a locked row; never past the block.
const char* rowText(const UserStatusRow& row, int column);
// Whether two row blocks hold the same values.
bool sameUserStatusRow(HGLOBAL a, HGLOBAL b);

}  // namespace ftpcore::statuslists
