// Guessing the Kanji encoding of the first block received.
#include "charset/translation_state.h"

namespace filekit::charset {

namespace {

enum class Tentative { None, ShiftJisOrDec, EucOrDec, Any };

struct Detector {
  const BYTE* data;
  size_t length;
  size_t i = 0;
  Tentative tentative = Tentative::None;

  int next() const { return i + 1 < length ? data[i + 1] : -1; }
  int at(size_t k) const { return k < length ? data[k] : -1; }

  // A conflict: what looked like Shift_JIS can only be DEC Kanji.
  bool conflict() const { return tentative == Tentative::ShiftJisOrDec; }

  int escape() {
    int c = next();
    ++i;
    if (c == '}' || c == '|') return kSetDecKanji;
    if (c == 'K') return kSetJisShort;
    if (c == '$') {
      int d = at(i + 1);
      ++i;
      if (d == 'B' || d == '(') return kSetJis;
      if (d == '@') return kSetJisOld;
    }
    return 0;
  }

  int katakanaOrEuc(int c) {
    ++i;
    if (c >= 0xF0 && c <= 0xFE) {
      if (conflict()) return kSetDecKanji;
      tentative = Tentative::EucOrDec;
    } else if (c >= 0xA1 && c <= 0xDF) {
      if (tentative == Tentative::None) tentative = Tentative::Any;
    } else if (c >= 0xE0 && c <= 0xEF) {
      for (; i < length && data[i] >= 0x40; ++i) {
        const BYTE x = data[i];
        if ((x >= 0x81 && x <= 0x8D) || (x >= 0x90 && x <= 0x9F)) return kSetShiftJis;
        if (x >= 0xFD && x <= 0xFE) {
          if (conflict()) return kSetDecKanji;
          tentative = Tentative::EucOrDec;
        }
      }
      --i;
      if (tentative == Tentative::None) tentative = Tentative::Any;
    } else if (c >= 0x21 && c <= 0x7E) {
      tentative = Tentative::ShiftJisOrDec;
    } else if ((c >= 0x00 && c <= 0x20) || (c >= 0x7F && c <= 0x9F)) {
      return kSetShiftJis;
    }
    return 0;
  }

  int highKanji(int c) {
    ++i;
    if (c >= 0x21 && c <= 0x3F) return kSetDecKanji;
    if (c >= 0x40 && c <= 0x7E) {
      if (tentative == Tentative::EucOrDec) return kSetDecKanji;
      tentative = Tentative::ShiftJisOrDec;
    } else if (c >= 0x80 && c <= 0xA0) {
      return kSetShiftJis;
    } else if (c >= 0xFD && c <= 0xFE) {
      if (conflict()) return kSetDecKanji;
      tentative = Tentative::EucOrDec;
    }
    return 0;
  }

  int examine(BYTE b) {
    if (b == 0x1B && tentative == Tentative::None) return escape();
    if (b == 0x1B && tentative == Tentative::EucOrDec) return kSetDecKanji;
    if (b == 0x8E || b == 0x8F) return kSetEuc;
    if ((b >= 0xF0 && b <= 0xFE) || (b >= 0xA1 && b <= 0xFE && tentative == Tentative::EucOrDec)) {
      if (conflict()) return kSetDecKanji;
      int c = next();
      ++i;
      if (c >= 0x21 && c <= 0x7E) return kSetDecKanji;
      tentative = Tentative::EucOrDec;
      return 0;
    }
    if (b >= 0x81 && b <= 0x9F) return kSetShiftJis;
    if (b >= 0xA1 && b <= 0xDF) return next() < 0 ? 0 : katakanaOrEuc(next());
    if (b >= 0xE0 && b <= 0xEF) return next() < 0 ? 0 : highKanji(next());
    return 0;
  }

  int run() {
    for (; i < length; ++i)
      if (int verdict = examine(data[i])) return verdict;
    return tentative == Tentative::EucOrDec ? kSetEuc : 0;
  }
};

}  // namespace

void detectKanji(TranslationState& state, const BYTE* block, size_t length) {
  state.detectPending = 0;
  Detector detector{block, length};
  const int verdict = detector.run();
  if (!verdict) {
    state.set = 0;
    return;
  }
  state.flags = kKanjiFromServer;
  state.set = verdict == kSetJisOld || verdict == kSetJisShort ? kSetJis : WORD(verdict);
}

}  // namespace filekit::charset
