// Building the byte table: the 8-bit conversion, the national replacement
// overlay and the accent mode.
#include "charset/byte_table.h"

#include <platform/codepages.h>

#include "charset/conversion_tables.h"
#include "charset/national_tables.h"
#include "charset/translation_state.h"

namespace filekit::charset {

namespace {

constexpr WORD kNationalBits[] = {kToRoman8National, kFromRoman8National, kToDecNational,
                                  kFromDecNational,  kToIsoNational,      kFromIsoNational};

const NationalTable* nationalTableFor(WORD bit) {
  if (bit & (kToRoman8National | kFromRoman8National)) return &roman8National();
  if (bit & (kToDecNational | kFromDecNational)) return &decNational();
  return &isoNational();
}

WORD swapBytes(WORD flags) { return WORD((flags << 8) | (flags >> 8)); }

void overlayTowardServer(TranslationState& state, const NationalTable& national, int set) {
  const WORD reversed = swapBytes(state.flags);
  for (int column = 0; column < national.columns; ++column) {
    BYTE local = fromServer(reversed, national.rows[set][column]);
    if (local != ' ') state.table[local] = national.positions[column];
  }
  // The Dutch florin shares its seven-bit position with the letter f.
  if (set == 2) state.table['f'] = 'f';
}

void overlayFromServer(TranslationState& state, const NationalTable& national, int set, WORD bit) {
  for (int column = 0; column < national.columns; ++column)
    state.table[national.positions[column]] = national.rows[set][column];
  if (bit == kFromDecNational && set == 2) {
    state.table['{'] = 0x22;
    state.table['~'] = 0x27;
  }
  if (bit == kFromDecNational && set == 6) state.table['~'] = 0x22;
}

void applyNationalOverlay(TranslationState& state) {
  const int set = state.set;
  if (set < 1 || set >= kNationalSets) return;
  for (WORD bit : kNationalBits) {
    if (!(state.flags & bit)) continue;
    const NationalTable& national = *nationalTableFor(bit);
    if (bit & 0x00FF) overlayTowardServer(state, national, set);
    else overlayFromServer(state, national, set, bit);
    return;
  }
}

WORD accentModeFor(WORD flags, WORD set) {
  if (!(flags & (kToRoman8National | kFromRoman8National))) return 0;
  if (set == 5 || set == 6) return 1;
  if (set == 12 || set == 15) return 2;
  return 0;
}

// The accents each mode composes and decomposes.
bool modeHasAccent(WORD accentMode, int accent) {
  if (accentMode == 1) return accent == 3 || accent == 4;
  if (accentMode == 2) return accent == 1 || accent == 2 || accent == 4;
  return false;
}

}  // namespace

BYTE toServer(WORD flags, BYTE c) {
  if (c < 0x80) return c;
  if (flags & kOemToAnsiFirst) {
    c = PlatformOemToAnsiChar(c);
    if (c < 0x80) return c;
  }
  if (flags & kToRoman8) return convertThrough(kAnsiToRoman8, c);
  if (flags & kToDec) return convertThrough(kAnsiToDec, c);
  if (flags & kToIso) return convertThrough(kAnsiToIso, c);
  return c;
}

BYTE fromServer(WORD flags, BYTE c) {
  if (c < 0x80) return c;
  if (flags & kFromIso) c = convertThrough(kIsoToAnsi, c);
  else if (flags & kFromDec) c = convertThrough(kDecToAnsi, c);
  else if (flags & kFromRoman8) c = convertThrough(kRoman8ToAnsi, c);
  if (flags & kAnsiToOemLast) c = PlatformAnsiToOemChar(c);
  return c;
}

void buildByteTable(TranslationState& state) {
  for (int i = 0; i < 256; ++i) state.table[i] = BYTE(i);
  if (state.flags & 0x007F) {
    for (int i = 0; i < 256; ++i) state.table[i] = toServer(state.flags, BYTE(i));
    if (state.flags & (kToRoman8National | kToDecNational | kToIsoNational)) applyNationalOverlay(state);
  } else if (state.flags & 0x7F00) {
    if (state.flags & (kFromRoman8National | kFromDecNational | kFromIsoNational)) applyNationalOverlay(state);
    for (int i = 0; i < 256; ++i) state.table[i] = fromServer(state.flags, state.table[i]);
  }
  state.accentMode = accentModeFor(state.flags, state.set);
}

bool decomposeAccent(WORD accentMode, BYTE c, int& accent, BYTE& base) {
  for (accent = 1; accent <= kAccents; ++accent) {
    if (!modeHasAccent(accentMode, accent)) continue;
    if (c == kAccentCharacter[accent]) {
      base = ' ';
      return true;
    }
    for (int b = 0; b < kAccentBases; ++b) {
      if (kAccentComposed[accent - 1][b] != c) continue;
      base = kAccentBase[b];
      return true;
    }
  }
  return false;
}

int heldAccent(WORD accentMode, int c) {
  for (int accent = 1; accent <= kAccents; ++accent)
    if (modeHasAccent(accentMode, accent) && c == kAccentCharacter[accent]) return accent;
  return 0;
}

}  // namespace filekit::charset
