// The record behind one translation: a stream's character-set layer or one
// buffer conversion. Both engines work on it through a source of codes
// (reading) or a sink (writing), so the same rules serve streams and buffers.
#pragma once

#include <platform/types.h>

namespace filekit::charset {

// Translation flags: the low byte converts toward the server, the high byte
// from it.
constexpr WORD kOemToAnsiFirst = 0x0001;
constexpr WORD kToRoman8 = 0x0002;
constexpr WORD kToDec = 0x0004;
constexpr WORD kToIso = 0x0008;
constexpr WORD kToRoman8National = 0x0010;
constexpr WORD kToDecNational = 0x0020;
constexpr WORD kToIsoNational = 0x0040;
constexpr WORD kKanjiToServer = 0x0080;
constexpr WORD kAnsiToOemLast = 0x0100;
constexpr WORD kFromRoman8 = 0x0200;
constexpr WORD kFromDec = 0x0400;
constexpr WORD kFromIso = 0x0800;
constexpr WORD kFromRoman8National = 0x1000;
constexpr WORD kFromDecNational = 0x2000;
constexpr WORD kFromIsoNational = 0x4000;
constexpr WORD kKanjiFromServer = 0x8000;

// Mode bits.
constexpr WORD kModeDetect = 0x0001;
constexpr WORD kModeHalfToFull = 0x0002;
constexpr WORD kModeFullToHalf = 0x0004;

// Kanji set codes.
constexpr WORD kSetShiftJis = 0x28;
constexpr WORD kSetJis = 0x29;  // ESC $ B / ESC ( J
constexpr WORD kSetEuc = 0x2A;
constexpr WORD kSetDecKanji = 0x2B;
constexpr WORD kSetJisOld = 0x2C;    // ESC $ @ / ESC ( J, kept as kSetJis
constexpr WORD kSetJisShort = 0x2D;  // ESC K / ESC H, kept as kSetJis

// Shift states of the Kanji encodings.
constexpr WORD kShiftSingle = 0;
constexpr WORD kShiftKanji = 1;
constexpr WORD kShiftUserDefined = 2;
constexpr WORD kShiftKatakana = 3;

constexpr int kEsc = 0x1B;
constexpr int kLineEnd = 511;

// Codes still to deliver or pushed back, first in first out. Unlike a
// zero-terminated list it can hold a NUL byte and the end code.
struct CodeQueue {
  short codes[10];
  BYTE head;
  BYTE count;

  bool empty() const { return count == 0; }
  void push(int code) {
    if (count < 10) codes[(head + count++) % 10] = short(code);
  }
  int pop() {
    int code = codes[head];
    head = BYTE((head + 1) % 10);
    --count;
    return code;
  }
};

struct TranslationState {
  WORD flags;
  WORD set;
  WORD accentMode;     // 0 none, 1 circumflex and diaeresis, 2 acute, grave and diaeresis
  CodeQueue output;    // reading: codes to deliver
  CodeQueue input;     // reading: codes read ahead
  WORD pendingAccent;  // writing: accent 1..4 waiting for its letter, or 0
  BYTE held[2];        // writing: first bytes of a Kanji character
  BYTE heldCount;
  WORD shiftState;
  WORD escapePending;
  BYTE escapeIntermediate;
  WORD halfToFull;
  WORD fullToHalf;
  WORD detectPending;
  BYTE kanjiIn[2];
  BYTE kanjiOut[2];
  BYTE table[256];
  HLOCAL block;  // the allocation holding this record
};

// Builds a state in local memory: 0 and the record, or the error code (9 the
// conversion tables cannot be loaded, 10 no memory). The caller frees the
// block (freeState).
WORD buildState(WORD flags, WORD set, WORD mode, TranslationState** state);
void freeState(TranslationState* state);

// Fills the byte table and the accent mode from the flags and the set.
void buildByteTable(TranslationState& state);

// Runs Kanji detection over the first block written; updates set and flags.
void detectKanji(TranslationState& state, const BYTE* block, size_t length);

}  // namespace filekit::charset
