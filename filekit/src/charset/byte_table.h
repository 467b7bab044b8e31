// The single-byte side of a translation: the byte table both engines apply,
// and the accent decomposition of the HP seven-bit sets.
#pragma once

#include <platform/types.h>

namespace filekit::charset {

// Toward the server and from it for one code, as the flags select.
BYTE toServer(WORD flags, BYTE c);
BYTE fromServer(WORD flags, BYTE c);

// When the accent mode decomposes code c: its accent (1..4) and the base
// character (space for a seven-bit accent character).
bool decomposeAccent(WORD accentMode, BYTE c, int& accent, BYTE& base);

// Whether the writing engine holds c as an accent in this mode (0 if not).
int heldAccent(WORD accentMode, int c);

}  // namespace filekit::charset
