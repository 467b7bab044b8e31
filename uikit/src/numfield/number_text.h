// Reading and writing the number of a number field.
#pragma once

#include <platform/types.h>

namespace uikit {

// The value of a field's text in 32 bits: signed, an optional sign and
// digits; unsigned, digits only; an empty text is 0. Digits beyond what 32
// bits hold saturate, so a long run of nines never wraps round to a small
// number. False for any other text.
bool readNumber(const char* text, bool isSigned, LONG& value);

// `value` held inside [low, high] (either order).
LONG clampNumber(LONG value, LONG low, LONG high);

}  // namespace uikit
