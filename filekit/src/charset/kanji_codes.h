// Code arithmetic and tables of the Kanji encodings. Codes are 16-bit pairs:
// lead byte in the high byte.
#pragma once

#include <platform/types.h>

namespace filekit::charset {

inline bool isShiftJisLead(int c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
inline bool isHalfWidthKatakana(int c) { return c >= 0xA1 && c <= 0xDF; }
inline bool isShiftJisTrail(int c) { return c >= 0x40 && c <= 0xFC; }
inline bool isJisByte(int c) { return c >= 0x21 && c <= 0x7E; }

// The standard arithmetic between Shift_JIS and JIS X 0208 (seven-bit pairs).
WORD shiftJisToJis(BYTE lead, BYTE trail);
WORD jisToShiftJis(BYTE high, BYTE low);

// User-defined characters: Shift_JIS leads 0xF0-0xFC.
enum class UserDefinedKind { None = 0, JisX0208 = 1, JisX0212 = 2 };
UserDefinedKind userDefinedConversion(BYTE lead, BYTE trail, WORD& code);
// Rows 0x75-0x7E (seven-bit) back to the Shift_JIS leads 0xF0-0xF4; 0 if outside.
WORD userDefinedToShiftJis(BYTE high, BYTE low);

// IBM extension characters and their JIS X 0212 codes (EUC form after SS3).
bool ibmExtensionToJisX0212(WORD shiftJis, WORD& code);
bool jisX0212ToIbmExtension(WORD code, WORD& shiftJis);

// DEC Kanji's own user-defined area; false when the code has no place there.
bool shiftJisToDecKanji(BYTE lead, BYTE trail, WORD& code);
bool decKanjiToShiftJis(BYTE lead, BYTE trail, WORD& shiftJis);

// Half-width katakana byte 0xA1-0xDF to its full-width Shift_JIS code.
WORD fullWidthOf(BYTE halfWidth);
// A full-width JIS code back to half-width bytes: 0, 1 or 2 bytes (the
// letter and a sound mark) written into out.
int halfWidthOf(WORD jis, BYTE out[2]);
// The voiced (mark 0xDE) or semi-voiced (0xDF) form of a full-width
// Shift_JIS katakana made from half-width byte b, or 0 when it has none.
WORD soundMarked(BYTE halfWidth, WORD fullWidth, BYTE mark);

constexpr WORD kJisSubstitute = 0x2222;
constexpr WORD kEucSubstitute = 0xA2A2;
constexpr WORD kShiftJisSubstitute = 0x81A0;
constexpr WORD kShiftJisUnknownSs3 = 0x81A1;

}  // namespace filekit::charset
