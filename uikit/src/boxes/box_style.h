// The message style word as the boxes read it.
#pragma once

#include <platform/types.h>

namespace uikit {

inline constexpr DWORD kStyleAutoClose = 0x00040000;
inline constexpr DWORD kStyleInputEmpty = 0x02000000;
inline constexpr DWORD kStyleInputHidden = 0x04000000;
inline constexpr DWORD kStyleNoHelp = 0x08000000;
inline constexpr DWORD kStyleRestoreOwner = 0x40000000;
inline constexpr DWORD kStyleBeep = 0x80000000;

enum class BoxIcon { None, Exclamation, Stop, Question, Information };
enum class BoxAlignment { Centre, Left, Right };

inline int buttonSetOf(DWORD style) { return int(style & 0xFF); }

inline BoxIcon iconOf(DWORD style) {
  switch ((style >> 8) & 0xF) {
    case 0: return BoxIcon::Exclamation;
    case 2: return BoxIcon::Stop;
    case 3: return BoxIcon::Question;
    case 4: return BoxIcon::Information;
    default: return BoxIcon::None;
  }
}

// Index of the default button among `count` buttons.
inline int defaultButtonOf(DWORD style, int count) {
  int wanted = int((style >> 12) & 0xF);
  if (wanted < 1 || wanted > 3) return 0;
  return wanted < count ? wanted : count - 1;
}

inline BoxAlignment alignmentOf(DWORD style) {
  switch ((style >> 16) & 0x3) {
    case 0: return BoxAlignment::Centre;
    case 2: return BoxAlignment::Right;
    default: return BoxAlignment::Left;
  }
}

}  // namespace uikit
