// The writing engine: one code per call from the server's set to the local
// one. `Sink` takes a code for the layer below (int write(int)) and returns
// a negative value on failure. A call that writes nothing returns 0.
#pragma once

#include "charset/byte_table.h"
#include "charset/kanji_codes.h"
#include "charset/national_tables.h"
#include "charset/translation_state.h"

namespace filekit::charset {

template <typename Sink>
int writePair(Sink& sink, WORD pair) {
  int result = sink.write(pair >> 8);
  return result < 0 ? result : sink.write(pair & 0xFF);
}

// Bytes held for a character that never completed go out as they came.
template <typename Sink>
int flushHeld(TranslationState& state, Sink& sink) {
  int result = 0;
  // An escape that never got its sequence is dropped like an unknown one.
  for (BYTE i = 0; i < state.heldCount && result >= 0; ++i)
    if (state.held[i] != kEsc) result = sink.write(state.held[i]);
  state.heldCount = 0;
  return result;
}

template <typename Sink>
int writeKatakana(TranslationState& state, Sink& sink, BYTE halfWidth) {
  if (state.halfToFull) return writePair(sink, fullWidthOf(halfWidth));
  return sink.write(halfWidth);
}

// A JIS X 0208 pair (seven-bit) toward Shift_JIS, full-width katakana made
// half-width when asked.
template <typename Sink>
int writeJisX0208(TranslationState& state, Sink& sink, BYTE high, BYTE low) {
  if (state.fullToHalf) {
    BYTE half[2];
    int count = halfWidthOf(WORD(high << 8 | low), half);
    if (count > 0) {
      int result = sink.write(half[0]);
      return count == 1 || result < 0 ? result : sink.write(half[1]);
    }
  }
  return writePair(sink, jisToShiftJis(high, low));
}

template <typename Sink>
int receiveJisPair(TranslationState& state, Sink& sink, BYTE first, BYTE second) {
  if (state.shiftState == kShiftUserDefined) {
    WORD sjis = userDefinedToShiftJis(first, second);
    return writePair(sink, sjis ? sjis : kShiftJisSubstitute);
  }
  switch (WORD(first << 8 | second)) {
    case 0xA2CC: return writePair(sink, 0xFA54);
    case 0xA2E8: return writePair(sink, 0xFA5B);
    case 0xB9B7: return writePair(sink, 0xFAD0);
    default: break;
  }
  if (first >= 0xF0 && first <= 0xFC) return writePair(sink, WORD(first << 8 | second));
  // Bytes outside the seven-bit range are no JIS character; they pass as
  // they came rather than becoming an unrelated one.
  if (!isJisByte(first) || !isJisByte(second)) return writePair(sink, WORD(first << 8 | second));
  return writeJisX0208(state, sink, first, second);
}

template <typename Sink>
int receiveJis(TranslationState& state, int code, Sink& sink) {
  if (state.heldCount == 1) {
    const BYTE first = state.held[0];
    if (first == kEsc) {
      state.heldCount = 0;
      if (code == '$' || code == '&' || code == '(') {
        state.escapePending = 1;
        state.escapeIntermediate = code == '&' ? 0 : BYTE(code);
      }
      state.shiftState = code == 'K' ? kShiftKanji : kShiftSingle;
      return 0;
    }
    if (code >= 0x21) {
      state.heldCount = 0;
      return receiveJisPair(state, sink, first, BYTE(code));
    }
    // A control cannot finish a character: the half goes out alone.
    int result = flushHeld(state, sink);
    if (result < 0) return result;
  }
  if (code == 0x0E) {
    state.shiftState = kShiftKatakana;
    return 0;
  }
  if (code == 0x0F) {
    state.shiftState = kShiftSingle;
    return 0;
  }
  if (code == kEsc || (state.shiftState != kShiftSingle && state.shiftState != kShiftKatakana && code >= 0x21)) {
    state.held[0] = BYTE(code);
    state.heldCount = 1;
    return 0;
  }
  // Only the katakana positions take the high bit; a line end stays one.
  if (state.shiftState == kShiftKatakana && code >= 0x21 && code <= 0x5F)
    return writeKatakana(state, sink, BYTE(code | 0x80));
  return sink.write(code);
}

template <typename Sink>
int receiveEucPair(TranslationState& state, Sink& sink, BYTE first, BYTE second) {
  const bool dec = state.set == kSetDecKanji;
  if (dec && (first == 0xAD || isJisByte(second))) {
    WORD sjis = 0;
    return writePair(sink, decKanjiToShiftJis(first, second, sjis) ? sjis : kShiftJisSubstitute);
  }
  if (second >= 0xA1 && second <= 0xFE) return writeJisX0208(state, sink, first & 0x7F, second & 0x7F);
  int result = sink.write(first);
  return result < 0 ? result : sink.write(second);
}

template <typename Sink>
int receiveSs3(Sink& sink, BYTE second, BYTE third) {
  WORD sjis = userDefinedToShiftJis(second & 0x7F, third & 0x7F);
  if (sjis || jisX0212ToIbmExtension(WORD((second << 8 | third) | 0x8080), sjis)) return writePair(sink, sjis);
  return writePair(sink, kShiftJisUnknownSs3);
}

template <typename Sink>
int receiveEuc(TranslationState& state, int code, Sink& sink) {
  const bool dec = state.set == kSetDecKanji;
  if (state.heldCount == 2) {
    state.heldCount = 0;
    return receiveSs3(sink, state.held[1], BYTE(code));
  }
  if (state.heldCount == 1) {
    const BYTE first = state.held[0];
    if (first == 0x8F && !dec) {
      state.held[1] = BYTE(code);
      state.heldCount = 2;
      return 0;
    }
    state.heldCount = 0;
    if (first == 0x8E && !dec) {
      if (isHalfWidthKatakana(code)) return writeKatakana(state, sink, BYTE(code));
      int result = sink.write(first);
      return result < 0 ? result : sink.write(code);
    }
    if (first == kEsc) {
      state.shiftState = code == '}' ? kShiftKatakana : kShiftSingle;
      return 0;
    }
    return receiveEucPair(state, sink, first, BYTE(code));
  }
  const bool holds = (code >= 0xA1 && code <= 0xFE) || (!dec && (code == 0x8E || code == 0x8F)) ||
                     (dec && code == kEsc);
  if (holds && (state.shiftState != kShiftKatakana || code == kEsc)) {
    state.held[0] = BYTE(code);
    state.heldCount = 1;
    return 0;
  }
  if (state.shiftState == kShiftKatakana && isHalfWidthKatakana(code)) return writeKatakana(state, sink, BYTE(code));
  return sink.write(code);
}

template <typename Sink>
int receiveKanji(TranslationState& state, int code, Sink& sink) {
  if (state.set == kSetJis) return receiveJis(state, code, sink);
  if (state.set == kSetEuc || state.set == kSetDecKanji) return receiveEuc(state, code, sink);
  return sink.write(code);
}

inline void finishEscape(TranslationState& state, int code) {
  state.escapePending = 0;
  if (state.escapeIntermediate == '$') {
    if (code == '@' || code == 'B') state.shiftState = kShiftKanji;
    if (code == '(') {
      state.shiftState = kShiftUserDefined;
      state.escapePending = 1;
      return;
    }
    if (code == 'D') state.shiftState = kShiftUserDefined;
  } else if (state.escapeIntermediate == '(') {
    if (code == 'I') state.shiftState = kShiftKatakana;
  }
  state.escapeIntermediate = 0;
}

template <typename Sink>
int writeTranslated(TranslationState& state, int code, Sink& sink) {
  if (state.escapePending) {
    if (code != kLineEnd) {
      finishEscape(state, code);
      return 0;
    }
    state.escapePending = 0;  // a line end is never part of an escape
    state.escapeIntermediate = 0;
  }
  if (state.pendingAccent) {
    const int accent = state.pendingAccent;
    state.pendingAccent = 0;
    int base = code < 0x100 ? accentBaseIndex(code) : -1;
    if (base >= 0) return sink.write(state.table[kAccentComposed[accent - 1][base]]);
  }
  if (code == kLineEnd) {
    int result = flushHeld(state, sink);
    state.shiftState = kShiftSingle;
    return result < 0 ? result : sink.write(code);
  }
  if (state.flags & kKanjiFromServer) return receiveKanji(state, code, sink);
  if (int accent = state.accentMode ? heldAccent(state.accentMode, code) : 0) {
    state.pendingAccent = WORD(accent);
    return 0;
  }
  return sink.write(state.table[code & 0xFF]);
}

// Bytes of a character cut off at the end of the data.
template <typename Sink>
int finishWriting(TranslationState& state, Sink& sink) {
  state.pendingAccent = 0;
  return flushHeld(state, sink);
}

}  // namespace filekit::charset
