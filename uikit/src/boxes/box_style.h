// The message style word as the boxes read it.
#pragma once

#include <uikit.h>

namespace uikit {

enum class BoxIcon { None, Exclamation, Stop, Question, Information };
enum class BoxAlignment { Centre, Left, Right };

inline int buttonSetOf(DWORD style) { return int(style & QMB_BUTTONS_MASK); }

inline BoxIcon iconOf(DWORD style) {
  switch (style & QMB_ICON_MASK) {
    case QMB_ICONEXCLAMATION: return BoxIcon::Exclamation;
    case QMB_ICONSTOP: return BoxIcon::Stop;
    case QMB_ICONQUESTION: return BoxIcon::Question;
    case QMB_ICONINFORMATION: return BoxIcon::Information;
    default: return BoxIcon::None;
  }
}

// Index of the default button among `count` buttons.
inline int defaultButtonOf(DWORD style, int count) {
  int wanted = int((style & QMB_DEFBUTTON_MASK) >> QMB_DEFBUTTON_SHIFT);
  if (wanted < 1 || wanted > 3) return 0;
  return wanted < count ? wanted : count - 1;
}

inline BoxAlignment alignmentOf(DWORD style) {
  switch (style & QMB_ALIGN_MASK) {
    case QMB_CENTER: return BoxAlignment::Centre;
    case QMB_RIGHT: return BoxAlignment::Right;
    default: return BoxAlignment::Left;
  }
}

}  // namespace uikit
