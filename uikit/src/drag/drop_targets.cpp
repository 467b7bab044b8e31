// The registered drop targets, shared by every program of the process, and
// the hover and delivery steps of a drag.
#include <list>

#include "drag/drag_protocol.h"

namespace uikit::drag {
namespace {

struct Target {
  HWND window;
  bool hoverFeedback;
  WORD kinds;
};

// New targets go to the front, as a window registered last is looked up first.
std::list<Target>& targets() {
  static std::list<Target> list;
  return list;
}

// Kept across the moves of one drag.
struct HoverState {
  HWND lastLookedUp = 0;
  bool lastFound = false;
  Target found{};
  HWND lastHovered = 0;
  bool lastHoveredWantsFeedback = false;
} gHover;

const Target* findTarget(HWND window) {
  for (const Target& t : targets())
    if (t.window == window) return &t;
  return nullptr;
}

WORD dragKind(HANDLE drag) { return QDRAGQUERYINITIATOR(drag, nullptr); }

// Sent to a copy of the list: a target may register or leave while it is told.
void tellAllBut(UINT message, HANDLE drag, HWND source) {
  std::list<Target> copy = targets();
  for (const Target& t : copy)
    if (t.window != source && IsWindow(t.window)) SendMessage(t.window, message, WPARAM(drag), 0);
}

void leaveLastHovered() {
  if (gHover.lastHovered && gHover.lastHoveredWantsFeedback && IsWindow(gHover.lastHovered))
    SendMessage(gHover.lastHovered, QDRAG_HOVER, 0, 0);
  gHover.lastHovered = 0;
  gHover.lastHoveredWantsFeedback = false;
}

// The target under the pointer that takes the drag, or null; feedback to
// targets that want it as the pointer passes in and out.
const Target* lookUp(HANDLE drag, HWND under, POINT screen) {
  if (under != gHover.lastLookedUp) {
    gHover.lastLookedUp = under;
    const Target* t = findTarget(under);
    gHover.lastFound = t != nullptr;
    if (t) gHover.found = *t;
  }
  if (under != gHover.lastHovered) {
    leaveLastHovered();
    gHover.lastHovered = under;
    gHover.lastHoveredWantsFeedback = gHover.lastFound && gHover.found.hoverFeedback &&
                                      (gHover.found.kinds & dragKind(drag));
  }
  if (!gHover.lastFound || !(gHover.found.kinds & dragKind(drag))) return nullptr;
  if (gHover.found.hoverFeedback) {
    POINT local = screen;
    ScreenToClient(under, &local);
    SendMessage(under, QDRAG_HOVER, 1, MAKELPARAM(local.x, local.y));
  }
  return &gHover.found;
}

}  // namespace

void announceStart(HANDLE drag, HWND source) {
  gHover = HoverState{};
  tellAllBut(QDRAG_STARTED, drag, source);
}

Hover hoverAt(HANDLE drag, HWND source, POINT screen) {
  HWND under = WindowFromPoint(screen);
  if (under == source) {
    leaveLastHovered();
    gHover.lastHovered = source;
    return Hover::OverSource;
  }
  return lookUp(drag, under, screen) ? Hover::OverTarget : Hover::NoTarget;
}

HWND deliverAt(HANDLE drag, HWND source, POINT screen) {
  HWND under = WindowFromPoint(screen);
  HWND target = under != source && lookUp(drag, under, screen) ? under : 0;
  tellAllBut(QDRAG_ENDED, drag, source);
  gHover = HoverState{};
  if (target && IsWindow(target)) {
    SendMessage(target, QDRAG_DROP, WPARAM(drag), 0);
    return target;
  }
  QDRAGFINISH(drag);
  return 0;
}

}  // namespace uikit::drag

using namespace uikit::drag;

UIKIT_API BOOL QDRAGACCEPTFILES(HWND window, BOOL accept, WORD kinds, BOOL hoverFeedback) {
  std::list<Target>& list = targets();
  list.remove_if([window](const Target& t) { return t.window == window; });
  if (gHover.lastLookedUp == window) gHover.lastLookedUp = 0;
  if (gHover.lastHovered == window) gHover.lastHovered = 0;
  if (!accept) return TRUE;
  if (!window) return FALSE;
  list.push_front(Target{window, hoverFeedback != 0, kinds});
  return TRUE;
}
