#include "block_cuts.h"

#include <algorithm>

namespace ftptool {

namespace {

constexpr unsigned char kEsc = 0x1B, kShiftOut = 0x0E, kShiftIn = 0x0F, kFirstGraphic = 0x21;
constexpr int kSingle = 0, kKanji = 1, kUserDefined = 2, kKatakana = 3;

bool isJisSet(WORD set) { return set == QFILE_KANJI_JIS || set == QFILE_KANJI_JIS_OLD || set == QFILE_KANJI_JIS_SHORT; }

bool isShiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool isHalfWidthKatakana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }

// The accent characters that the seven-bit national sets may compose with
// the letter after them.
bool isAccent(unsigned char c) { return c == '^' || c == '~' || c == '\'' || c == '`'; }

// Bytes of the escape sequence at `at` (the JIS and DEC Kanji forms).
size_t escapeLength(const std::string& s, size_t at) {
  if (at + 2 < s.size() && s[at + 1] == '$' && s[at + 2] == '(') return 4;
  if (at + 1 < s.size() && (s[at + 1] == '$' || s[at + 1] == '(')) return 3;
  return 2;
}

}  // namespace

BlockCutter::BlockCutter(WORD flags, WORD set) {
  if (!flags || !set) return;  // the simple translation goes byte by byte
  if (flags > 0xFF) {
    if (!(flags & QFILE_XLAT_KANJI_IN)) decoder_ = Decoder::Accents;
    else if (isJisSet(set)) decoder_ = Decoder::Jis;
    else if (set == QFILE_KANJI_EUC) decoder_ = Decoder::Euc;
    else if (set == QFILE_KANJI_DEC) decoder_ = Decoder::DecKanji;
    return;
  }
  if (!(flags & QFILE_XLAT_KANJI_OUT)) return;
  decoder_ = Decoder::ShiftJis;
  if (set == QFILE_KANJI_JIS || set == QFILE_KANJI_JIS_OLD) close_ = "\x1b(J";
  if (set == QFILE_KANJI_JIS_SHORT) close_ = "\x1bH";
  if (set == QFILE_KANJI_DEC) close_ = "\x1b|";
}

// As the engine reads JIS: escape sequences set the shift, SO and SI the
// katakana shift, and in the two Kanji shifts graphic bytes come in pairs;
// a control byte ends a half pair.
void BlockCutter::stepJis(Place& p, unsigned char c) const {
  if (p.escape == 1) {
    p.escape = 0;
    if (c == '$' || c == '&' || c == '(') {
      p.escape = 2;
      p.intermediate = c == '&' ? 0 : c;
    }
    p.shift = c == 'K' ? kKanji : kSingle;
    return;
  }
  if (p.escape == 2) {
    p.escape = 0;
    if (p.intermediate == '$') {
      if (c == '@' || c == 'B') p.shift = kKanji;
      if (c == '(') {
        p.shift = kUserDefined;
        p.escape = 2;
        return;
      }
      if (c == 'D') p.shift = kUserDefined;
    } else if (p.intermediate == '(' && c == 'I') {
      p.shift = kKatakana;
    }
    return;
  }
  if (p.held) {
    p.held = 0;
    if (c >= kFirstGraphic) return;  // the pair is complete
  }
  if (c == kShiftOut) p.shift = kKatakana;
  if (c == kShiftIn) p.shift = kSingle;
  if (c == kEsc) {
    p.escape = 1;
  } else if ((p.shift == kKanji || p.shift == kUserDefined) && c >= kFirstGraphic) {
    p.held = 1;
    p.first = c;
  }
}

// As the engine reads EUC and DEC Kanji: pairs of high bytes, SS2 with one
// byte and SS3 with two (EUC), ESC with one (DEC, '}' for katakana).
void BlockCutter::stepEuc(Place& p, unsigned char c) const {
  const bool dec = decoder_ == Decoder::DecKanji;
  if (p.held == 2) {
    p.held = 0;
    return;
  }
  if (p.held == 1) {
    p.held = 0;
    if (p.first == 0x8F && !dec) p.held = 2;
    if (p.first == kEsc) p.shift = c == '}' ? kKatakana : kSingle;
    return;
  }
  bool holds = (c >= 0xA1 && c <= 0xFE) || (!dec && (c == 0x8E || c == 0x8F)) || (dec && c == kEsc);
  if (holds && (p.shift != kKatakana || c == kEsc)) {
    p.held = 1;
    p.first = c;
  }
}

void BlockCutter::step(Place& p, unsigned char c) const {
  switch (decoder_) {
    case Decoder::Anywhere: return;
    case Decoder::ShiftJis:
      // Local text has no shifts; the shift here is the one the engine
      // sends, so that a cut after a single byte needs no joining.
      if (p.held) {
        p.held = 0;
        p.shift = kKanji;
      } else if (isShiftJisLead(c)) {
        p.held = 1;
      } else {
        p.shift = isHalfWidthKatakana(c) ? kKatakana : kSingle;
      }
      return;
    case Decoder::Jis: stepJis(p, c); return;
    case Decoder::Euc:
    case Decoder::DecKanji: stepEuc(p, c); return;
    case Decoder::Accents: p.held = isAccent(c) ? 1 : 0; return;
  }
}

std::string BlockCutter::resumeFor(const Place& p) const {
  if (decoder_ == Decoder::Jis) {
    if (p.shift == kKanji) return "\x1b$B";
    if (p.shift == kUserDefined) return "\x1b$(D";
    if (p.shift == kKatakana) return "\x1b(I";
  }
  if (decoder_ == Decoder::DecKanji && p.shift == kKatakana) return "\x1b}";
  return "";
}

BlockCut BlockCutter::next(const std::string& in, size_t start, size_t limit) {
  const size_t end = std::min(in.size(), start + limit);
  if (end == in.size()) return {in.size(), ""};
  constexpr size_t kNone = std::string::npos;
  size_t afterLine = kNone, single = kNone, any = kNone;
  Place atLine, atSingle, atAny;
  Place p = carried_;
  size_t i = start;
  for (; i < end; ++i) {
    step(p, static_cast<unsigned char>(in[i]));
    if (open(p)) continue;
    any = i + 1;
    atAny = p;
    if (p.shift == kSingle) {
      single = i + 1;
      atSingle = p;
    }
    if (in[i] == '\n') {
      afterLine = i + 1;
      atLine = p;
    }
  }
  size_t cut = afterLine != kNone ? afterLine : single != kNone ? single : any;
  Place at = afterLine != kNone ? atLine : single != kNone ? atSingle : atAny;
  for (; cut == kNone && i < in.size(); ++i) {
    step(p, static_cast<unsigned char>(in[i]));
    if (!open(p)) {
      cut = i + 1;
      at = p;
    }
  }
  if (cut == kNone) return {in.size(), ""};
  carried_ = at;
  return {cut, resumeFor(at)};
}

// The engine goes from one shift straight into another, so the close at
// the end of `earlier` goes whenever `later` opens a shift; the opening
// goes too when it is the shift that was open.
void BlockCutter::join(std::string& earlier, std::string& later) {
  if (!close_.empty() && earlier.size() > close_.size() && !later.empty() && later[0] == char(kEsc) &&
      earlier.compare(earlier.size() - close_.size(), close_.size(), close_) == 0) {
    earlier.resize(earlier.size() - close_.size());
    size_t length = escapeLength(later, 0);
    if (later.compare(0, length, opened_) == 0) later.erase(0, length);
  }
  size_t end = later.size();
  if (!close_.empty() && end >= close_.size() && later.compare(end - close_.size(), close_.size(), close_) == 0)
    end -= close_.size();
  size_t at = end ? later.rfind(char(kEsc), end - 1) : std::string::npos;
  if (at != std::string::npos) opened_ = later.substr(at, escapeLength(later, at));
}

}  // namespace ftptool
