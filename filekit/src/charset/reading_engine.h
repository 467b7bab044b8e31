// The reading engine: one code per call toward the server. `Source` gives
// the next code from below (int read()): a byte 0-255, the line-end token,
// -1 at the end or below -1 on error.
#pragma once

#include <initializer_list>

#include "charset/byte_table.h"
#include "charset/kanji_codes.h"
#include "charset/national_tables.h"
#include "charset/translation_state.h"

namespace filekit::charset {

template <typename Source>
int nextInput(TranslationState& state, Source& source) {
  return state.input.empty() ? source.read() : state.input.pop();
}

inline void queueEscape(TranslationState& state, const BYTE (&bytes)[2]) {
  state.output.push(kEsc);
  state.output.push(bytes[0]);
  if (bytes[1]) state.output.push(bytes[1]);
}

inline bool isDecKanji(const TranslationState& state) { return state.set == kSetDecKanji; }

// Closing an open Kanji shift before the end or an error goes up.
inline int closeShift(TranslationState& state, int code) {
  if (state.shiftState == kShiftSingle) return code;
  const bool dec = isDecKanji(state);
  const bool jis = state.set == kSetJis;
  state.shiftState = kShiftSingle;
  if (dec) {
    state.output.push(kEsc);
    state.output.push('|');
  } else if (jis) {
    queueEscape(state, state.kanjiOut);
  } else {
    return code;
  }
  state.output.push(code);
  return state.output.pop();
}

// A single byte (or the line-end token) after leaving any Kanji shift.
inline void sendSingle(TranslationState& state, int code) {
  if (state.set == kSetJis && state.shiftState != kShiftSingle) {
    state.shiftState = kShiftSingle;
    queueEscape(state, state.kanjiOut);
  } else if (state.set != kSetJis && state.shiftState == kShiftKatakana) {
    state.shiftState = kShiftSingle;
    state.output.push(kEsc);
    state.output.push('|');
  }
  state.output.push(code);
}

// A converted two-byte character.
inline void sendPair(TranslationState& state, WORD pair) {
  if (state.set == kSetJis && state.shiftState != kShiftKanji) {
    state.shiftState = kShiftKanji;
    queueEscape(state, state.kanjiIn);
  } else if (state.set != kSetJis && state.shiftState == kShiftKatakana) {
    state.shiftState = kShiftSingle;
    state.output.push(kEsc);
    state.output.push('|');
  }
  state.output.push(pair >> 8);
  state.output.push(pair & 0xFF);
}

inline void sendKatakana(TranslationState& state, int code) {
  if (state.set == kSetJis) {
    if (state.shiftState != kShiftKatakana) {
      state.shiftState = kShiftKatakana;
      state.output.push(kEsc);
      state.output.push('(');
      state.output.push('I');
    }
    state.output.push(code & 0x7F);
  } else if (state.set == kSetEuc) {
    state.output.push(0x8E);
    state.output.push(code);
  } else {
    if (state.shiftState != kShiftKatakana) {
      state.shiftState = kShiftKatakana;
      state.output.push(kEsc);
      state.output.push('}');
    }
    state.output.push(code);
  }
}

// The standard JIS X 0208 pair of a Shift_JIS character, as the set writes it.
inline WORD standardPair(const TranslationState& state, BYTE lead, BYTE trail) {
  WORD jis = shiftJisToJis(lead, trail);
  return state.set == kSetJis ? jis : WORD(jis | 0x8080);
}

inline void sendUserDefined(TranslationState& state, BYTE lead, BYTE trail) {
  WORD code = 0;
  if (state.set == kSetDecKanji) {
    sendPair(state, shiftJisToDecKanji(lead, trail, code) ? code : kEucSubstitute);
    return;
  }
  if (state.set == kSetEuc && ibmExtensionToJisX0212(WORD(lead << 8 | trail), code)) {
    state.shiftState = kShiftUserDefined;
    state.output.push(0x8F);
    state.output.push(code >> 8);
    state.output.push(code & 0xFF);
    return;
  }
  switch (userDefinedConversion(lead, trail, code)) {
    case UserDefinedKind::JisX0212:
      if (state.set == kSetJis) {
        if (state.shiftState != kShiftUserDefined) {
          state.shiftState = kShiftUserDefined;
          for (int c : {kEsc, int('$'), int('('), int('D')}) state.output.push(c);
        }
        state.output.push(code >> 8);
        state.output.push(code & 0xFF);
      } else {
        state.shiftState = kShiftUserDefined;
        state.output.push(0x8F);
        state.output.push((code >> 8) | 0x80);
        state.output.push((code & 0xFF) | 0x80);
      }
      return;
    case UserDefinedKind::JisX0208: sendPair(state, code); return;
    case UserDefinedKind::None: break;
  }
  if (state.set == kSetJis)
    sendPair(state, lead >= 0xFA && isShiftJisTrail(trail) ? WORD(lead << 8 | trail) : kJisSubstitute);
  else sendPair(state, kEucSubstitute);
}

// Half-width katakana made full-width, with a following sound mark folded in.
template <typename Source>
WORD fullWidthWithMark(TranslationState& state, Source& source, BYTE halfWidth) {
  WORD full = fullWidthOf(halfWidth);
  int next = nextInput(state, source);
  if (next == 0xDE || next == 0xDF) {
    if (WORD marked = soundMarked(halfWidth, full, BYTE(next))) return marked;
  }
  state.input.push(next);
  return full;
}

template <typename Source>
int sendKanji(TranslationState& state, Source& source, int code) {
  if (state.set != kSetJis && state.set != kSetEuc && state.set != kSetDecKanji) return code;
  if (code == kLineEnd || (!isShiftJisLead(code) && !isHalfWidthKatakana(code))) {
    if (state.shiftState == kShiftSingle) return code;
    sendSingle(state, code);
    return state.output.pop();
  }
  if (isHalfWidthKatakana(code)) {
    if (!state.halfToFull) {
      sendKatakana(state, code);
    } else {
      WORD full = fullWidthWithMark(state, source, BYTE(code));
      sendPair(state, standardPair(state, BYTE(full >> 8), BYTE(full)));
    }
    return state.output.pop();
  }
  int trail = nextInput(state, source);
  if (trail < 0 || trail > 0xFF) {
    // A lead byte cut off by the end or a line end goes out on its own.
    state.input.push(trail);
    sendSingle(state, code);
  } else if (code >= 0xF0) {
    sendUserDefined(state, BYTE(code), BYTE(trail));
  } else if (isShiftJisTrail(trail)) {
    sendPair(state, standardPair(state, BYTE(code), BYTE(trail)));
  } else {
    sendPair(state, WORD(code << 8 | trail));
  }
  return state.output.pop();
}

template <typename Source>
int readTranslated(TranslationState& state, Source& source) {
  if (!state.output.empty()) return state.output.pop();
  int code = nextInput(state, source);
  if (code < 0) return closeShift(state, code);
  if (state.flags & kKanjiToServer) return sendKanji(state, source, code);
  if (code == kLineEnd) return code;
  const BYTE result = state.table[code];
  int accent = 0;
  BYTE base = 0;
  if (state.accentMode && decomposeAccent(state.accentMode, result, accent, base)) {
    state.output.push(base);
    return kAccentCharacter[accent];
  }
  return result;
}

}  // namespace filekit::charset
