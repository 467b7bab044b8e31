// Dragging names between file lists and onto other registered targets:
// the start threshold, the cursors, delivery with the names in order, and
// every refusal releasing the drag.
#include <gtest/gtest.h>

#include <platform/testing.h>

#include <string>

#include "filelist_support.h"

namespace {

using uikit::testing::add;
using uikit::testing::clickRow;
using uikit::testing::Host;
using uikit::testing::innerOf;
using uikit::testing::libraryCursor;
using uikit::testing::pump;
using uikit::testing::rowY;
using Names = std::vector<std::string>;

constexpr DWORD kBoth = FILELIST_DRAGSOURCE | FILELIST_DROPTARGET | FILELIST_DETAILED;
constexpr DWORD kClientList = FILELIST_CLIENT | kBoth;  // 0x1D
constexpr DWORD kServerList = FILELIST_SERVER | kBoth;  // 0x1E
enum { kClient = 1, kServer = 2, kOtherClient = 3, kFar = 4 };

// A window that notes the drag messages it is sent.
struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Seen> gSeen;
LRESULT CALLBACK targetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= QDRAG_DROP && message <= QDRAG_HOVER) {
    gSeen.push_back({message, wParam, lParam});
    if (message == QDRAG_DROP) QDRAGFINISH(HANDLE(wParam));
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}
HWND makeTarget(HWND parent, int x, int y) {
  static bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = targetProc;
    wc.lpszClassName = "dragTestTarget";
    return RegisterClass(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindow("dragTestTarget", "", WS_CHILD | WS_VISIBLE, x, y, 60, 40, parent, 0, 0, nullptr);
}

class Dragging : public ::testing::Test {
 protected:
  void SetUp() override {
    gSeen.clear();
    client = host.list(kClient, kClientList, 0, 0, 200, 150);
    server = host.list(kServer, kServerList, 210, 0, 200, 300);
    otherClient = host.list(kOtherClient, kClientList, 0, 160, 200, 100);
    far = other.list(kFar, kServerList, 0, 0, 200, 300);
    for (const char* name : {"alpha", "beta", "gamma", "delta"}) add(client, name);
    pump();
    baseline = PlatformLiveAllocations();
  }
  // The pointer at a client point of `window`, as the source's client point.
  POINT in(HWND window, int x, int y) const {
    POINT p{x, y};
    ClientToScreen(window, &p);
    ScreenToClient(innerOf(client), &p);
    return p;
  }
  void press(int row) {
    PlatformMouseDown(innerOf(client), 10, rowY(client, row), 0);
    pump();
  }
  void moveTo(POINT p) {
    PlatformMouseMove(innerOf(client), p.x, p.y, MK_LBUTTON);
    pump();
  }
  void releaseAt(POINT p) {
    PlatformMouseUp(innerOf(client), p.x, p.y, 0);
    pump();
  }
  // Selects rows, then drags them from the first one to a point of `to`.
  void dragTo(std::initializer_list<int> rows, HWND to, int x = 20, int y = 20) {
    bool first = true;
    for (int row : rows) {
      clickRow(client, row, first ? 0 : MK_CONTROL);
      first = false;
    }
    press(*rows.begin());
    moveTo(in(to, x, y));
    releaseAt(in(to, x, y));
  }
  int dropNotices(const Host& h, int id) const {
    int n = 0;
    for (int code : h.codes(id)) n += code == FILELISTN_DROP;
    return n;
  }
  Host host{0, 0, 420, 400};
  Host other{440, 0};
  HWND client = 0, server = 0, otherClient = 0, far = 0;
  DWORD baseline = 0;
};

TEST_F(Dragging, AMoveOfOnePixelStartsNoDragAndTwoPixelsDo) {
  struct Case {
    int dx, dy;
    bool starts;
  } cases[] = {{1, 0, false}, {0, 1, false}, {1, 1, false}, {-1, -1, false},
               {2, 0, true},  {0, 2, true},  {-2, 0, true}, {0, -2, true}};
  clickRow(client, 1);
  HCURSOR one = libraryCursor(QDRAG_CURSOR_ONE);
  ASSERT_NE(one, 0);
  for (const Case& c : cases) {
    gSeen.clear();
    SetCursor(0);
    press(1);
    POINT start{10, rowY(client, 1)};
    moveTo({start.x + c.dx, start.y + c.dy});
    EXPECT_EQ(GetCursor() == one, c.starts) << c.dx << "," << c.dy;
    releaseAt({start.x + c.dx, start.y + c.dy});  // on the source itself: nothing is dropped
    EXPECT_EQ(GetCapture(), 0);
  }
  EXPECT_EQ(dropNotices(host, kClient), 0);
  EXPECT_EQ(PlatformLiveAllocations(), baseline);
}

TEST_F(Dragging, TheCursorSaysOneOrSeveralNamesAndWhereTheyCannotGo) {
  clickRow(client, 0);
  clickRow(client, 2, MK_CONTROL);
  press(0);
  moveTo({10, rowY(client, 0) + 5});
  HCURSOR many = libraryCursor(QDRAG_CURSOR_MANY), none = libraryCursor(QDRAG_CURSOR_NONE);
  EXPECT_EQ(GetCursor(), many);
  moveTo(in(server, 30, 30));
  EXPECT_EQ(GetCursor(), many);  // a list of the other side takes them
  moveTo(in(otherClient, 30, 30));
  EXPECT_EQ(GetCursor(), none);  // a list of the same side does not
  moveTo(in(host.window, 205, 310));
  EXPECT_EQ(GetCursor(), none);  // nor does the window between the lists
  moveTo(in(client, 30, 30));
  EXPECT_EQ(GetCursor(), many);  // back on the source
  releaseAt(in(server, 30, 30));
  EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_ARROW));
  ASSERT_EQ(host.drops.size(), 1u);
  EXPECT_EQ(host.drops[0], (Names{"alpha", "gamma"}));
}

TEST_F(Dragging, ADropOnTheOtherSideReachesItsParentWithTheNamesInListOrder) {
  dragTo({3, 1, 2}, server);
  ASSERT_EQ(host.drops.size(), 1u);
  EXPECT_EQ(host.drops[0], (Names{"beta", "gamma", "delta"}));
  EXPECT_EQ(dropNotices(host, kServer), 1);
  EXPECT_EQ(host.dropSources[0], host.window);
  EXPECT_EQ(PlatformLiveAllocations(), baseline);  // the receiver released it

  // And back: a server list's names go to a client list.
  add(server, "from.server");
  pump();
  PlatformClickAt(innerOf(server), 10, rowY(server, 0), 0);
  pump();
  PlatformMouseDown(innerOf(server), 10, rowY(server, 0), 0);
  pump();
  POINT p{20, 20};
  ClientToScreen(innerOf(otherClient), &p);
  ScreenToClient(innerOf(server), &p);
  PlatformMouseMove(innerOf(server), p.x, p.y, MK_LBUTTON);
  PlatformMouseUp(innerOf(server), p.x, p.y, 0);
  pump();
  ASSERT_EQ(host.drops.size(), 2u);
  EXPECT_EQ(host.drops[1], (Names{"from.server"}));
  EXPECT_EQ(dropNotices(host, kOtherClient), 1);
}

TEST_F(Dragging, DropsOfTheWrongKindOrNowhereAreReleasedWithoutANotice) {
  struct Case {
    const char* where;
    HWND to;
    int x, y;
  } cases[] = {
      {"the source", client, 30, 30},
      {"a list of the same side", otherClient, 30, 30},
      {"no list", host.window, 205, 310},
  };
  for (const Case& c : cases) {
    dragTo({0}, c.to, c.x, c.y);
    EXPECT_TRUE(host.drops.empty()) << c.where;
    EXPECT_EQ(PlatformLiveAllocations(), baseline) << c.where;
  }
  // A list that is no drop target is not offered the drop at all.
  HWND plain = host.list(9, FILELIST_SERVER | FILELIST_DETAILED, 0, 270, 200, 40);
  pump();
  baseline = PlatformLiveAllocations();
  dragTo({0}, plain);
  EXPECT_EQ(dropNotices(host, 9), 0);
  EXPECT_EQ(PlatformLiveAllocations(), baseline);
}

// The drop reaches a list in another top-level window with its source named;
// a program that takes only its own window's drags refuses it, and the drag
// is still released.
TEST_F(Dragging, ADragFromAnotherTopLevelWindowNamesItsSourceAndCanBeRefused) {
  dragTo({1}, far);
  ASSERT_EQ(other.drops.size(), 1u);
  EXPECT_EQ(other.dropSources[0], host.window);
  other.onlyOwnDrags = true;
  dragTo({2}, far);
  EXPECT_EQ(other.drops.size(), 1u);
  EXPECT_EQ(dropNotices(other, kFar), 2);
  EXPECT_EQ(PlatformLiveAllocations(), baseline);
}

TEST_F(Dragging, TargetsHearOfTheDragAndHoverFeedbackFollowsThePointer) {
  HWND feedback = makeTarget(host.window, 340, 330);
  HWND quiet = makeTarget(host.window, 0, 330);
  ASSERT_TRUE(QDRAGACCEPTFILES(feedback, TRUE, QDRAG_KIND_CLIENT, TRUE));
  ASSERT_TRUE(QDRAGACCEPTFILES(quiet, TRUE, QDRAG_KIND_SERVER, TRUE));  // the other kind only
  clickRow(client, 0);
  press(0);
  moveTo(in(feedback, 5, 6));
  moveTo(in(feedback, 7, 8));
  moveTo(in(quiet, 5, 5));
  moveTo(in(feedback, 9, 9));
  releaseAt(in(feedback, 9, 9));
  auto count = [](UINT message) {
    int n = 0;
    for (const Seen& s : gSeen) n += s.message == message;
    return n;
  };
  EXPECT_EQ(count(QDRAG_STARTED), 2);  // one to each target
  EXPECT_EQ(count(QDRAG_ENDED), 2);
  std::vector<Seen> hovers;
  for (const Seen& s : gSeen)
    if (s.message == QDRAG_HOVER) hovers.push_back(s);
  ASSERT_EQ(hovers.size(), 5u);  // over, over, left, over again, and the drop's own look-up
  EXPECT_EQ(hovers[0].wParam, 1);
  EXPECT_EQ(hovers[0].lParam, MAKELPARAM(5, 6));
  EXPECT_EQ(hovers[1].lParam, MAKELPARAM(7, 8));
  EXPECT_EQ(hovers[2].wParam, 0);
  EXPECT_EQ(hovers[3].lParam, MAKELPARAM(9, 9));
  EXPECT_EQ(gSeen.back().message, QDRAG_DROP);
  EXPECT_EQ(PlatformLiveAllocations(), baseline);
  QDRAGACCEPTFILES(feedback, FALSE, 0, FALSE);
  QDRAGACCEPTFILES(quiet, FALSE, 0, FALSE);
}

// Offsets of 16 bits would wrap past 64 KB of names and point the receiver
// at the wrong name; every name must arrive whole and in its place.
TEST_F(Dragging, ASelectionOfMoreThanSixtyFourKilobytesOfNamesArrivesIntact) {
  SendMessage(client, FILELIST_RESET, 0, 0);
  Names sent;
  for (int i = 0; i < 300; ++i) {
    sent.push_back(std::to_string(100 + i) + std::string(240, char('a' + i % 26)));
    add(client, sent.back().c_str());
  }
  SendMessage(innerOf(client), LB_SETSEL, TRUE, -1);
  pump();
  press(0);
  moveTo(in(server, 20, 20));
  releaseAt(in(server, 20, 20));
  ASSERT_EQ(host.drops.size(), 1u);
  EXPECT_EQ(host.drops[0], sent);
}

TEST_F(Dragging, QueriesOfADragAreBoundedAndRefuseWhatIsNoDrag) {
  std::vector<std::string> seen;
  host.onDrop = [&](HANDLE drag) {
    QDRAGINITIATOR initiator{};
    EXPECT_EQ(QDRAGQUERYINITIATOR(drag, &initiator), QDRAG_KIND_CLIENT);
    EXPECT_EQ(initiator.source, innerOf(client));
    EXPECT_EQ(QDRAGQUERYFILE(drag, -1, nullptr, 0), 2);
    char small[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(QDRAGQUERYFILE(drag, 0, small, 3), 5);  // the whole length, two characters copied
    EXPECT_STREQ(small, "al");
    EXPECT_EQ(QDRAGQUERYFILE(drag, 1, small, 0), 4);
    EXPECT_STREQ(small, "al");  // size 0: nothing written
    EXPECT_EQ(QDRAGQUERYFILE(drag, 2, small, 4), 0);
    EXPECT_EQ(QDRAGQUERYFILE(drag, -5, small, 4), 0);
    seen.push_back("asked");
  };
  dragTo({0, 1}, server);
  EXPECT_EQ(seen.size(), 1u);
  // Handles that are no live drag: never read.
  HGLOBAL lookalike = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 6);  // as big as a drag handle
  for (HANDLE invented : {HANDLE(0), HANDLE(0x1234), lookalike}) {
    char name[8] = "kept";
    EXPECT_EQ(QDRAGQUERYINITIATOR(invented, nullptr), 0);
    EXPECT_EQ(QDRAGQUERYFILE(invented, -1, nullptr, 0), 0);
    EXPECT_EQ(QDRAGQUERYFILE(invented, 0, name, sizeof name), 0);
    EXPECT_STREQ(name, "kept");
    QDRAGFINISH(invented);
  }
  EXPECT_EQ(GlobalFree(lookalike), 0);  // still there: not taken for a drag
  EXPECT_EQ(PlatformLiveAllocations(), baseline);
}

}  // namespace
