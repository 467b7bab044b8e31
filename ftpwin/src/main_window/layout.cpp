/*
 * Computes a rectangle for each control of the main window from its template position, then moves,
 * shows or hides it to suit the view, the login and the server list. buildLayout has to run first,
 * once, while the controls are still unmoved; it records their start rectangles and derives the
 * metrics. Each relayout then starts again from those rectangles, so rounding never adds up over
 * repeated resizing. It adjusts copies in a scratch array, and only apply touches the windows. The
 * table, metrics and current state bits are shared through w.layout.
 */
#include "main_window/layout.h"

#include <algorithm>

#include "main_window/main_window.h"
#include "main_window/main_window_ids.h"

namespace ftpwin {

namespace {

struct ControlMask {
  int id;
  unsigned mask;
};

// A control missing here is never moved or hidden by relayout. Ids must lie between kIdStatusLine
// and kIdPassthroughInfo, because relayout uses their distance from the first as an array index.
constexpr ControlMask kMasks[] = {
    {kIdToolbar, kMaskAlways},
    {kIdStatusLine, kMaskAlways},
    {kIdClientGroup, kMaskPanes},
    {kIdClientNamesLabel, kMaskPanes},
    {kIdClientNames, kMaskPanes},
    {kIdClientList, kMaskPanes},
    {kIdClientPathLabel, kMaskPanes},
    {kIdClientPath, kMaskPanes},
    {kIdClientDirList, kMaskPanes},
    {kIdDriveList, kMaskPanes},
    {kIdServerGroup, kMaskPanes},
    {kIdOpen, kMaskPanes},
    {kIdClose, kMaskPanes},
    {kIdServerNamesLabel, kMaskServerNames},
    {kIdServerNames, kMaskServerNames},
    {kIdServerList, kMaskServerList},
    {kIdServerPathLabel, kMaskServerList},
    {kIdServerPath, kMaskServerList},
    {kIdServerDirList, kMaskServerTree},
    {kIdDropPicture, kMaskDropPicture},
    {kIdServerType, kMaskDropPicture},
    {kIdServerNameLabel, kMaskLoginFields},
    {kIdServerName, kMaskLoginFields},
    {kIdUserNameLabel, kMaskLoginFields},
    {kIdUserName, kMaskLoginFields},
    {kIdPasswordLabel, kMaskLoginFields},
    {kIdPassword, kMaskLoginFields},
    {kIdAnonymous, kMaskLoginFields},
    {kIdAnonymousList, kMaskLoginFields},
    {kIdPassthroughInfo, kMaskLoginFields},
    {kIdSplitBar, kMaskSplitBar},
    {kIdCommandWindow, kMaskCommandWindow},
};

// Controls of the server group that keep their distance to its right edge
// or grow with its width.
constexpr int kAnchoredRight[] = {kIdOpen, kIdClose};
constexpr int kServerStretched[] = {kIdServerNames, kIdServerList, kIdServerPath,      kIdServerDirList, kIdServerName,
                                    kIdUserName,    kIdPassword,   kIdPassthroughInfo, kIdServerType};

constexpr int kPercent = 100;

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

// An id without an entry yields an empty rectangle at 0, 0, so callers need no null test.
RECT startOf(const MainWindow& w, int id) {
  const LayoutEntry* e = layoutEntry(w, id);
  return e ? e->start : RECT{};
}

// Reads only start rectangles through startOf, so the entries must be complete before it is
// called.
void readMetrics(MainWindow& w) {
  LayoutMetrics& m = w.layout.metrics;
  RECT client{};
  GetClientRect(w.window, &client);
  m.clientWidth = client.right;
  m.clientHeight = client.bottom;
  const RECT toolbar = startOf(w, kIdToolbar), status = startOf(w, kIdStatusLine);
  const RECT group = startOf(w, kIdClientGroup), edit = startOf(w, kIdClientNames);
  const RECT pathLabel = startOf(w, kIdClientPathLabel), open = startOf(w, kIdClose);
  m.paneTop = toolbar.bottom;
  // The gap above the client group is repeated below it. With the toolbar ending at 30 and the
  // group running from 36 to 300, the pane ends at 306.
  m.paneBottom = group.bottom + (group.top - toolbar.bottom);
  m.margin = group.left;
  m.editHeight = height(edit);
  // Half the template's panes still hold every control of them.
  m.minPaneHeight = (m.paneBottom - m.paneTop) / 2;
  // At least 1, because it is the divisor of the ratio below. With a pane from 30 to 306 and the
  // label at 180, the ratio is 150 * 100 / 276 = 54.
  const int pane = std::max(1, m.paneBottom - m.paneTop);
  m.directoryRatio = (pathLabel.top - m.paneTop) * kPercent / pane;
  // Starts as a client area that ends two margins to the right of the Close button and one status
  // line below the pane. AdjustWindowRect then adds the frame, and the menu bar if there is one,
  // because the minimum applies to the whole window.
  RECT frame{0, 0, open.right + 2 * m.margin, m.paneBottom + height(status)};
  AdjustWindowRect(&frame, GetWindowLong(w.window, GWL_STYLE), GetMenu(w.window) != 0);
  m.minWidth = width(frame);
  m.minHeight = height(frame);
}

struct Pane {
  int top, bottom, width;
};

// In the command view the bottom stays at the pane's top, which gives a pane of no height. The top
// is the template's paneTop in each view.
Pane paneOf(const MainWindow& w, const RECT& client) {
  const LayoutMetrics& m = w.layout.metrics;
  const unsigned view = w.layout.state & (kStateCommandView | kStateNormalView | kStateSplitView);
  const int statusHeight = height(startOf(w, kIdStatusLine));
  int bottom = m.paneTop;
  if (view == kStateNormalView) bottom = client.bottom - statusHeight;
  else if (view == kStateSplitView)
    bottom = splitPaneBottom(w.settings->numbers[FTPNUM_WINDOW_SPLIT_POSITION], client.bottom, m);
  // A very low window could put the bottom above the top; the height is held at 0 instead.
  return {m.paneTop, std::max(bottom, m.paneTop), client.right};
}

// The vertical places inside a group: the file list above the "Current
// Directory" section, the directory list below it down to the controls
// that keep their distance to the pane's bottom.
void placeGroup(MainWindow& w, const Pane& pane, bool server, RECT* rects) {
  const LayoutMetrics& m = w.layout.metrics;
  auto at = [&](int id) -> RECT& { return rects[id - kIdStatusLine]; };
  const int groupId = server ? kIdServerGroup : kIdClientGroup;
  const RECT group = startOf(w, groupId);
  // How far the pane's bottom has moved from the template, for example 406 - 306 = 100. Whatever
  // keeps its distance to the bottom is shifted by this amount.
  const int bottomDelta = pane.bottom - m.paneBottom;
  const int groupTop = pane.top + (group.top - m.paneTop);
  RECT& g = at(groupId);
  g.top = groupTop;
  // The group keeps at least half the minimum pane height, even in the command view, where the
  // pane is empty and its controls are hidden.
  g.bottom = std::max(groupTop + m.minPaneHeight / 2, group.bottom + bottomDelta);
  if (server) {
    g.left = group.left;
    // Only the server group takes up extra width, and it never gets narrower than in the template.
    // The client group keeps its template width.
    g.right = std::max(group.right, pane.width - m.margin);
  }
  const int paneHeight = std::max(0, g.bottom - pane.top);
  // With the pane's top at 30, a height of 370 and a ratio of 54, the section starts at 30 + 199 =
  // 229.
  const int sectionTop = pane.top + paneHeight * m.directoryRatio / kPercent;
  const int labelId = server ? kIdServerPathLabel : kIdClientPathLabel;
  const int pathId = server ? kIdServerPath : kIdClientPath;
  const int listId = server ? kIdServerList : kIdClientList;
  const int treeId = server ? kIdServerDirList : kIdClientDirList;
  const int bottomId = server ? kIdOpen : kIdDriveList;
  const RECT label = startOf(w, labelId), path = startOf(w, pathId), tree = startOf(w, treeId);
  const RECT anchor = startOf(w, bottomId);
  const int anchorTop = anchor.top + bottomDelta;
  // The client call shifts only the drive list and the server call only Open and Close, so each of
  // them moves once per relayout.
  for (int id : {kIdOpen, kIdClose, kIdDriveList})
    if ((id == kIdDriveList) != server) {
      RECT& r = at(id);
      OffsetRect(&r, 0, bottomDelta);
    }
  const bool treeShown = !server || (w.layout.state & kStateServerTree);
  // Lists size themselves to whole rows, so the gaps come from the margin,
  // not from the lists' own rectangles.
  const int gap = m.margin;
  // Without a tree the label and path sink to just above the bottom controls and the file list
  // gets the room. With those controls at 380, a gap of 6 and a label-to-path height of 30, the
  // label goes to 344.
  const int labelTop = treeShown ? sectionTop : anchorTop - gap - (path.bottom - label.top);
  // Measuring from the template top is right because paneOf returns the template's paneTop, so the
  // shift relayout applied beforehand is 0. Label and path move by the same amount and keep their
  // spacing.
  OffsetRect(&at(labelId), 0, labelTop - label.top);
  OffsetRect(&at(pathId), 0, labelTop - label.top);
  RECT& list = at(listId);
  // At least one edit field high, so a low pane cannot turn the rectangle upside down.
  list.bottom = std::max(list.top + m.editHeight, labelTop - gap);
  if (!treeShown) return;
  RECT& t = at(treeId);
  t.top = at(pathId).bottom + std::max(0, int(tree.top - path.bottom));
  t.bottom = std::max(t.top + m.editHeight, anchorTop - gap);
}

void placeServerColumns(MainWindow& w, const Pane& pane, RECT* rects) {
  auto at = [&](int id) -> RECT& { return rects[id - kIdStatusLine]; };
  // Needs the server group's final right edge, so placeGroup must have run for the server first.
  // If the group went from 300 to 420 wide, fields gain 120 on the right and the buttons move 120
  // without growing.
  const int grow = width(at(kIdServerGroup)) - width(startOf(w, kIdServerGroup));
  for (int id : kServerStretched) at(id).right += grow;
  for (int id : kAnchoredRight) OffsetRect(&at(id), grow, 0);
  RECT& picture = at(kIdDropPicture);
  const RECT& group = at(kIdServerGroup);
  const int left = group.left + (width(group) - width(picture)) / 2;
  OffsetRect(&picture, left - picture.left, 0);
  (void)pane;
}

void placeEdges(MainWindow& w, const Pane& pane, const RECT& client, RECT* rects) {
  auto at = [&](int id) -> RECT& { return rects[id - kIdStatusLine]; };
  RECT& toolbar = at(kIdToolbar);
  toolbar.right = client.right;
  RECT& status = at(kIdStatusLine);
  const int statusHeight = height(status);
  status = {0, client.bottom - statusHeight, client.right, client.bottom};
  RECT& split = at(kIdSplitBar);
  const int splitHeight = height(split);
  split = {0, pane.bottom, client.right, pane.bottom + splitHeight};
  const bool splitView = w.layout.state & kStateSplitView;
  // Below the split bar in the split view, otherwise from the pane's top. The bottom edge never
  // rises above this value, so the height cannot become negative.
  const int commandTop = splitView ? split.bottom : pane.top;
  at(kIdCommandWindow) = {0, commandTop, client.right, std::max(commandTop, status.top)};
}

// True when the control moved, appeared or went.
bool apply(LayoutEntry& e, const RECT& r, unsigned state) {
  // The state has one bit from each of the three groups, and the mask must hold them all. Mask
  // 0x616 shows for 0x412 (normal view, logged in, tree) but not for 0x122, where only 0x002 is
  // left.
  const bool show = (e.mask & state) == state;
  // A new rectangle for a control that stays hidden does not count, since nothing on the screen
  // changes.
  const bool changed = !e.placedOnce || show != e.shown || (show && !EqualRect(&r, &e.placed));
  if (!show) {
    if (e.shown || !e.placedOnce) ShowWindow(e.window, SW_HIDE);
    // A hidden control can still be reached by its mnemonic, so it is disabled as well.
    EnableWindow(e.window, FALSE);
  } else {
    EnableWindow(e.window, TRUE);
    // The last rectangle is kept while a control is hidden, so on its return it is moved only if
    // its place has changed since.
    if (!e.placedOnce || !EqualRect(&r, &e.placed)) {
      MoveWindow(e.window, r.left, r.top, width(r), height(r), TRUE);
      e.placed = r;
    }
    // SW_SHOWNA shows the control without activating it, so a layout pass does not take the focus.
    if (!e.shown || !e.placedOnce) ShowWindow(e.window, SW_SHOWNA);
  }
  e.shown = show;
  e.enabled = show;
  e.placedOnce = true;
  return changed;
}

// Controls whose enabling depends on more than the state bits.
void enableLoginControls(MainWindow& w) {
  const bool anonymous = w.settings->booleans[FTPB_ANONYMOUS];
  // The entry exists here: the id is in kMasks, and relayout has already returned if the table is
  // empty.
  const bool shownLogin = layoutEntry(w, kIdUserName)->shown;
  if (shownLogin) {
    EnableWindow(GetDlgItem(w.window, kIdUserName), !anonymous);
    EnableWindow(GetDlgItem(w.window, kIdAnonymousList), anonymous && !w.settings->connected);
  }
  EnableWindow(GetDlgItem(w.window, kIdOpen), !w.settings->connected);
  // Enabled during a login too, because the button then cancels it.
  EnableWindow(GetDlgItem(w.window, kIdClose), w.loginInProgress || w.settings->loggedIn);
}

}  // namespace

// The pointer leads into the entries vector and is no longer valid once buildLayout fills the
// table again.
const LayoutEntry* layoutEntry(const MainWindow& w, int id) {
  for (const LayoutEntry& e : w.layout.entries)
    if (e.id == id) return &e;
  return nullptr;
}

void buildLayout(MainWindow& w) {
  w.layout.entries.clear();
  for (const ControlMask& c : kMasks) {
    LayoutEntry e;
    e.id = c.id;
    e.window = GetDlgItem(w.window, c.id);
    e.mask = c.mask;
    GETWINDOWRECTREL(e.window, w.window, &e.start);
    w.layout.entries.push_back(e);
  }
  readMetrics(w);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // If the screen is lower than the minimum window height, the split view is given up and the
  // minimum is lowered to the screen, so the window can still fit.
  w.splitUnavailable = screenHeight < w.layout.metrics.minHeight;
  if (w.splitUnavailable) w.layout.metrics.minHeight = screenHeight;
}

char shownView(const MainWindow& w) {
  switch (w.settings->enums[FTPE_WINDOW_VIEW]) {
    case kViewCommand: return kViewCommand;
    case kViewSplit: return w.splitUnavailable ? kViewNormal : kViewSplit;
    default: return kViewNormal;
  }
}

// Sets exactly one bit in each group, which the mask test in apply depends on. The listing style
// is asked for only when a server list is shown.
unsigned layoutState(const MainWindow& w) {
  unsigned state = 0;
  switch (shownView(w)) {
    case kViewCommand: state |= kStateCommandView; break;
    case kViewSplit: state |= kStateSplitView; break;
    default: state |= kStateNormalView; break;
  }
  state |= w.settings->loggedIn ? kStateLoggedIn : kStateNotLoggedIn;
  if (!w.serverListShown) state |= kStateNoServerList;
  else state |= FTPGETVALUE(w.session, w.settings, FTPGV_UNIX_STYLE_LISTING) ? kStateServerTree : kStateServerList;
  return state;
}

// Rounds down: a bar at 304 in a height of 500 gives 60, which splitPaneBottom turns back into
// 300, so the bar can settle slightly higher than it was dropped.
int splitPercent(int barTop, int clientHeight) {
  if (clientHeight <= 0) return -1;
  return std::clamp(barTop * kPercent / clientHeight, 0, kPercent);
}

int splitPaneBottom(int percent, int clientHeight, const LayoutMetrics& m) {
  const int bottom = clientHeight * std::clamp(percent, 0, kPercent) / kPercent;
  // The minimum wins over the percentage. At 10 percent of 500 the bar would be at 50, but a pane
  // top of 30 and a minimum of 138 put it at 168.
  return std::max(bottom, m.paneTop + m.minPaneHeight);
}

void relayout(MainWindow& w) {
  // Does nothing before buildLayout has filled the table, or while minimised, when there is no
  // useful client size.
  if (w.layout.entries.empty() || IsIconic(w.window)) return;
  w.layout.state = layoutState(w);
  RECT client{};
  GetClientRect(w.window, &client);
  const Pane pane = paneOf(w, client);
  constexpr int kSlots = kIdPassthroughInfo - kIdStatusLine + 1;
  // Static storage keeps old values between calls, but the next loop rewrites the slot of each
  // table entry before the placing steps read it.
  static RECT rects[kSlots];
  for (const LayoutEntry& e : w.layout.entries) rects[e.id - kIdStatusLine] = e.start;
  // Everything in the panes moves with the pane's top.
  for (const LayoutEntry& e : w.layout.entries)
    if (e.mask != kMaskAlways && e.mask != kMaskSplitBar && e.mask != kMaskCommandWindow)
      OffsetRect(&rects[e.id - kIdStatusLine], 0, pane.top - w.layout.metrics.paneTop);
  // The server group must be placed before placeServerColumns, which reads its new width.
  placeGroup(w, pane, false, rects);
  placeGroup(w, pane, true, rects);
  placeServerColumns(w, pane, rects);
  placeEdges(w, pane, client, rects);
  bool changed = false;
  // apply stands on the left of the || on purpose: the other way round, the first change would
  // keep the remaining controls from being placed.
  for (LayoutEntry& e : w.layout.entries) changed = apply(e, rects[e.id - kIdStatusLine], w.layout.state) || changed;
  // Has to follow apply, which enables each control it shows and would undo these settings.
  enableLoginControls(w);
  // What hidden or moved controls left behind is painted over.
  if (changed) InvalidateRect(w.window, nullptr, TRUE);
}

}  // namespace ftpwin
