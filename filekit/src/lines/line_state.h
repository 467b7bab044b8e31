// The line layer: tabs, trailing spaces, Ctrl-Z and line ends. The engines
// take the layer below as `Below` (int read() / int write(int)), so they
// serve a stream's buffered file and plain buffers alike.
#pragma once

#include <platform/types.h>

namespace filekit::lines {

constexpr WORD kSpacesToTabs = 0x0001;
constexpr WORD kTabsToSpaces = 0x0002;
constexpr WORD kCrIsLineEnd = 0x0004;
constexpr WORD kLfIsLineEnd = 0x0008;
constexpr WORD kCrLfIsLineEnd = 0x0010;
constexpr WORD kWriteCr = 0x0020;
constexpr WORD kWriteLf = 0x0040;
constexpr WORD kWriteCrLf = 0x0080;
constexpr WORD kCtrlZIsEnd = 0x0100;
constexpr WORD kWriteCtrlZ = 0x0200;
constexpr WORD kDeleteTrailingSpaces = 0x0400;
constexpr WORD kLoneCrAsCrLf = 0x0800;
constexpr WORD kDropLf = 0x1000;
constexpr WORD kSwallowLineEnd = 0x2000;
constexpr WORD kLfToCrLf = 0x4000;
constexpr WORD kDropCr = 0x8000;

constexpr int kLineEndToken = 511;
constexpr int kCr = 0x0D, kLf = 0x0A, kTab = 0x09, kCtrlZ = 0x1A;

enum LineMode : WORD { kLookedAhead = 0, kNormal = 1, kTabSpaces = 2, kEnded = 3, kSpacesHeld = 4 };

struct LineState {
  WORD value;
  WORD tabWidth;
  WORD state;
  WORD count;
  WORD column;
  short lookedAhead;
  WORD quoteSeen;
  WORD threshold;
  DWORD lineEnds;
  WORD afterCr;
  WORD insertedLineEnd;
};

inline void initLineState(LineState& s, WORD value, WORD tabWidth) {
  s = LineState{};
  s.value = value;
  // A tab width of 0 would divide by zero; tab stops every 8 columns then.
  s.tabWidth = tabWidth ? tabWidth : 8;
  s.state = kNormal;
  s.threshold = 1;
}

template <typename Below>
int readLine(LineState& s, Below& below) {
  if (s.state == kEnded) return -1;
  if (s.state == kTabSpaces) {
    if (--s.count == 0) s.state = kNormal;
    ++s.column;
    return ' ';
  }
  int c;
  if (s.state == kLookedAhead) {
    c = s.lookedAhead;
    s.state = kNormal;
  } else {
    c = below.read();
  }
  const WORD v = s.value;
  for (;;) {
    if (c < 0) {
      if (c == -1) s.state = kEnded;
      return c;
    }
    if (c == kCtrlZ && (v & kCtrlZIsEnd)) {
      s.state = kEnded;
      return -1;
    }
    if (c == kCr) {
      if (v & kCrIsLineEnd) break;
      if (v & kCrLfIsLineEnd) {
        if (v & kLoneCrAsCrLf) break;
        int next = below.read();
        if (next == kLf) break;
        s.lookedAhead = short(next);
        s.state = kLookedAhead;
        return kCr;
      }
      if (v & kLoneCrAsCrLf) {
        s.lookedAhead = kLf;
        s.state = kLookedAhead;
        return kCr;
      }
      if (v & kDropCr) {
        c = below.read();
        continue;
      }
      return kCr;
    }
    if (c == kLf) {
      if (v & kLfIsLineEnd) break;
      if (v & kDropLf) {
        c = below.read();
        continue;
      }
      return kLf;
    }
    if (c == kTab && (v & kTabsToSpaces)) {
      s.count = WORD(s.tabWidth - s.column % s.tabWidth - 1);
      if (s.count > 0) s.state = kTabSpaces;
      ++s.column;
      return ' ';
    }
    if (c == 0xFF && s.insertedLineEnd) {
      s.insertedLineEnd = 0;
      break;
    }
    ++s.column;
    return c;
  }
  s.column = 0;
  return kLineEndToken;
}

template <typename Below>
int writeByte(LineState& s, Below& below, int c) {
  s.afterCr = c == kCr;
  s.threshold = c == '.' ? 2 : 1;
  return below.write(c);
}

template <typename Below>
int writeHeldSpaces(LineState& s, Below& below) {
  const WORD n = s.count;
  s.count = 0;
  s.state = kNormal;
  const WORD w = s.tabWidth;
  const int r = s.column % w + n;
  int result = 0;
  if ((s.value & kSpacesToTabs) && !s.quoteSeen && n > s.threshold && r > w) {
    for (int i = 0; i < r / w && result >= 0; ++i) result = writeByte(s, below, kTab);
    for (int i = 0; i < r % w && result >= 0; ++i) result = writeByte(s, below, ' ');
  } else {
    for (int i = 0; i < n && result >= 0; ++i) result = writeByte(s, below, ' ');
  }
  s.column = WORD(s.column + n);
  return result;
}

template <typename Below>
int writeLineEnd(LineState& s, Below& below) {
  ++s.lineEnds;
  s.column = 0;
  s.quoteSeen = 0;
  const WORD v = s.value;
  if (v & kWriteCr) return writeByte(s, below, kCr);
  if (v & kWriteLf) return writeByte(s, below, kLf);
  if (v & kWriteCrLf) {
    int result = writeByte(s, below, kCr);
    return result < 0 ? result : writeByte(s, below, kLf);
  }
  if (v & kSwallowLineEnd) return 0;
  return writeByte(s, below, 0xFF);
}

template <typename Below>
int writeLine(LineState& s, Below& below, int c) {
  const WORD v = s.value;
  if (s.state == kSpacesHeld) {
    if (c == ' ') {
      ++s.count;
      return 0;
    }
    if ((c == kCr || c == kLf || c == kLineEndToken) && (v & kDeleteTrailingSpaces)) {
      s.count = 0;
      s.state = kNormal;
    } else if (int result = writeHeldSpaces(s, below); result < 0) {
      return result;
    }
  }
  if (c == ' ' && (v & (kSpacesToTabs | kDeleteTrailingSpaces))) {
    s.count = 1;
    s.state = kSpacesHeld;
    return 0;
  }
  if (c == kLineEndToken) return writeLineEnd(s, below);
  if (c == kLf) {
    s.column = 0;
    s.quoteSeen = 0;
    if (v & kDropLf) return 0;
    if ((v & kLfToCrLf) && !s.afterCr)
      if (int result = writeByte(s, below, kCr); result < 0) return result;
    return writeByte(s, below, kLf);
  }
  if (c == kCr) {
    s.column = 0;
    s.quoteSeen = 0;
    if (v & kDropCr) return 0;
    return writeByte(s, below, kCr);
  }
  if (c == kTab && (v & kTabsToSpaces)) {
    s.column = WORD((s.column / s.tabWidth + 1) * s.tabWidth);
  } else {
    if (c == '"' || c == '\'') s.quoteSeen = 1;
    ++s.column;
  }
  return writeByte(s, below, c);
}

// At the end of the data: spaces still held are written (no line end
// follows them), then the closing Ctrl-Z when asked.
template <typename Below>
int finishLine(LineState& s, Below& below) {
  if (s.state == kSpacesHeld)
    if (int result = writeHeldSpaces(s, below); result < 0) return result;
  if (s.value & kWriteCtrlZ) return below.write(kCtrlZ);
  return 0;
}

}  // namespace filekit::lines
