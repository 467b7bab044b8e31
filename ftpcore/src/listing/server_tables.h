// The built-in description of every server type's listing: where its
// columns are, how the server behaves, and its wildcard characters. Row 30
// is the user-defined server profile that login matched.
#pragma once

#include <ftpcore.h>

namespace ftpcore::listing {

inline constexpr int kServerRows = 31;
inline constexpr int kProfileRow = 30;

struct ListingLayout {
  BYTE family;  // listing style; 0 means the row number itself
  WORD nameColumn, nameLength, sizeColumn, sizeLength, dateColumn, dateLength, attrColumn, attrLength;
};

struct ServerBehaviour {
  WORD traits;
  WORD columns;  // detectedColumns
  BYTE directoryStyle;
  BYTE directoryColumn;  // column of "<DIR>"
  WORD dateStyle;
};

struct Wildcards {
  char many;
  char one;
};

// The row of a type, or row 0 for a number outside the table.
const ListingLayout& listingLayout(int row);
const ServerBehaviour& serverBehaviour(int row);
Wildcards wildcards(int row);

// Login copies a matched profile's three parts here.
void setProfileRow(const ListingLayout& layout, const ServerBehaviour& behaviour, Wildcards marks);

}  // namespace ftpcore::listing
