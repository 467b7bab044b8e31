// Names dragged from file lists onto a directory list and a drop picture:
// hover feedback on the folder under the pointer, the drop on a folder with
// the names and the folder it landed on, the picture lit while a drag it
// would take is under way, and refusals of the wrong kind, of places
// outside every folder and of disabled pictures, each releasing the drag.
#include <gtest/gtest.h>

#include <platform/module.h>
#include <platform/testing.h>

#include <string>
#include <vector>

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

constexpr DWORD kClientList = FILELIST_CLIENT | FILELIST_DRAGSOURCE | FILELIST_DROPTARGET | FILELIST_DETAILED;
constexpr DWORD kServerList = FILELIST_SERVER | FILELIST_DRAGSOURCE | FILELIST_DROPTARGET | FILELIST_DETAILED;
enum { kClient = 1, kServer = 2, kServerFolders = 3, kClientFolders = 4, kPicture = 5, kFarClient = 6 };

const LONG kDarkRed = LONG(RGB(128, 0, 0));

class DragsOntoControls : public ::testing::Test {
 protected:
  void SetUp() override {
    client = host.list(kClient, kClientList, 0, 0, 150, 150);
    server = host.list(kServer, kServerList, 0, 160, 150, 120);
    serverFolders = control("uikitQdirlist", "", DIRLIST_SERVER | DIRLIST_DROPTARGET, kServerFolders, 160, 0, 120, 150);
    clientFolders = control("uikitQdirlist", "", DIRLIST_CLIENT | DIRLIST_DROPTARGET, kClientFolders, 160, 160, 120,
                            120);
    picture = control("uikitQdroppic", "SERVERPICTURE", DROPPIC_KIND1, kPicture, 290, 0, 110, 100);
    farClient = far.list(kFarClient, kClientList, 0, 0, 150, 150);
    for (const char* name : {"alpha", "beta", "gamma"}) {
      add(client, name);
      add(server, name);
      add(farClient, name);
    }
    for (HWND folders : {serverFolders, clientFolders}) {
      DIRLISTADDITEM(folders, DIRLIST_AT_END, 0, "/");
      DIRLISTADDITEM(folders, DIRLIST_AT_END, 1, "pub");
      DIRLISTADDITEM(folders, DIRLIST_AT_END, 2, "incoming");
    }
    pump();
    baseline = PlatformLiveAllocations();
  }
  HWND control(const char* className, const char* text, DWORD style, int id, int x, int y, int w, int h) {
    return CreateWindow(className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, host.window, HMENU(id),
                        PlatformModuleInstance(), nullptr);
  }
  // The pointer over a client point of `target`, in the source's inner list.
  static POINT over(HWND source, HWND target, int x, int y) {
    POINT p{x, y};
    ClientToScreen(target, &p);
    ScreenToClient(innerOf(source), &p);
    return p;
  }
  // Presses on row 0 of `source` and moves to a point of `target`.
  void startDrag(HWND source, HWND target, int x, int y) {
    clickRow(source, 0);
    PlatformMouseDown(innerOf(source), 10, rowY(source, 0), 0);
    pump();
    POINT p = over(source, target, x, y);
    PlatformMouseMove(innerOf(source), p.x, p.y, MK_LBUTTON);
    pump();
  }
  void dropAt(HWND source, HWND target, int x, int y) {
    POINT p = over(source, target, x, y);
    PlatformMouseUp(innerOf(source), p.x, p.y, 0);
    pump();
  }
  static int rowMiddle(HWND folders, int row) {
    HWND inner = GetWindow(folders, GW_CHILD);
    RECT r{};
    SendMessage(inner, LB_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r));
    return (r.top + r.bottom) / 2;
  }
  int codes(int id, int code) const {
    int n = 0;
    for (int c : host.codes(id)) n += c == code;
    return n;
  }
  // Whether the window-frame colour frames row `row` at the left of its
  // indent, as it does for the folder under a dragged pointer.
  static bool framed(HWND folders, int row, int level) {
    HWND inner = GetWindow(folders, GW_CHILD);
    RECT r{};
    SendMessage(inner, LB_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r));
    POINT origin{level * 6, r.top};
    MapWindowPoints(inner, folders, &origin, 1);
    return PlatformWindowPixel(folders, origin.x, origin.y + 1) == LONG(GetSysColor(COLOR_WINDOWFRAME) & 0xFFFFFF);
  }

  Host host{0, 0, 420, 300};
  Host far{440, 0, 200, 200};
  HWND client = 0, server = 0, serverFolders = 0, clientFolders = 0, picture = 0, farClient = 0;
  DWORD baseline = 0;
};

TEST_F(DragsOntoControls, ADropOnAFolderReachesTheParentWithTheFolderAndTheNames) {
  std::string droppedOn;
  int droppedLevel = -2;
  host.onDrop = [&](HANDLE) {
    char name[64] = "";
    SendMessage(serverFolders, DIRLIST_GETDROPNAME, sizeof name, reinterpret_cast<LPARAM>(name));
    droppedOn = name;
    droppedLevel = int(SendMessage(serverFolders, DIRLIST_GETDROPLEVEL, 0, 0));
  };
  clickRow(client, 0);
  clickRow(client, 1, MK_CONTROL);
  PlatformMouseDown(innerOf(client), 10, rowY(client, 0), 0);
  pump();
  POINT p = over(client, GetWindow(serverFolders, GW_CHILD), 40, rowMiddle(serverFolders, 1));
  PlatformMouseMove(innerOf(client), p.x, p.y, MK_LBUTTON);
  pump();
  EXPECT_EQ(GetCursor(), libraryCursor(QDRAG_CURSOR_MANY));
  EXPECT_TRUE(framed(serverFolders, 1, 1));
  EXPECT_FALSE(framed(serverFolders, 2, 2));
  // On to the next folder: the frame follows.
  p = over(client, GetWindow(serverFolders, GW_CHILD), 40, rowMiddle(serverFolders, 2));
  PlatformMouseMove(innerOf(client), p.x, p.y, MK_LBUTTON);
  pump();
  EXPECT_FALSE(framed(serverFolders, 1, 1));
  EXPECT_TRUE(framed(serverFolders, 2, 2));
  PlatformMouseUp(innerOf(client), p.x, p.y, 0);
  pump();

  EXPECT_EQ(codes(kServerFolders, DIRLISTN_DROPPED), 1);
  ASSERT_EQ(host.drops.size(), 1u);
  EXPECT_EQ(host.drops[0], (Names{"alpha", "beta"}));
  EXPECT_EQ(droppedOn, "incoming");
  EXPECT_EQ(droppedLevel, 2);
  EXPECT_FALSE(framed(serverFolders, 2, 2));  // the drag ended
  EXPECT_EQ(PlatformLiveAllocations(), baseline) << "the drag was released";
}

TEST_F(DragsOntoControls, DropsOutsideEveryFolderOrOfTheWrongKindAreReleasedUntold) {
  struct Case {
    const char* what;
    HWND source;
    HWND target;
    int y;  // in the target's inner list; -1: below the last folder
  };
  for (const Case& c : {Case{"below the folders", client, serverFolders, -1},
                        Case{"a client drag on client folders", client, clientFolders, 0},
                        Case{"a server drag on server folders", server, serverFolders, 0}}) {
    HWND inner = GetWindow(c.target, GW_CHILD);
    int y = c.y < 0 ? rowMiddle(c.target, 2) + 40 : rowMiddle(c.target, c.y);
    startDrag(c.source, inner, 40, y);
    dropAt(c.source, inner, 40, y);
    EXPECT_EQ(codes(kServerFolders, DIRLISTN_DROPPED) + codes(kClientFolders, DIRLISTN_DROPPED), 0) << c.what;
    EXPECT_TRUE(host.drops.empty()) << c.what;
    EXPECT_EQ(PlatformLiveAllocations(), baseline) << c.what;
  }
  // The server drag does land on the client folders.
  startDrag(server, GetWindow(clientFolders, GW_CHILD), 40, rowMiddle(clientFolders, 1));
  dropAt(server, GetWindow(clientFolders, GW_CHILD), 40, rowMiddle(clientFolders, 1));
  EXPECT_EQ(codes(kClientFolders, DIRLISTN_DROPPED), 1);
  EXPECT_EQ(PlatformLiveAllocations(), baseline);
}

TEST_F(DragsOntoControls, ADragFromAnotherTopLevelWindowIsToldByItsSource) {
  host.onlyOwnDrags = true;
  HWND inner = GetWindow(serverFolders, GW_CHILD);
  startDrag(farClient, inner, 40, rowMiddle(serverFolders, 1));
  dropAt(farClient, inner, 40, rowMiddle(serverFolders, 1));
  // The folders take it; the parent, like the program's main window, sees
  // the source is not its own and transfers nothing.
  EXPECT_EQ(codes(kServerFolders, DIRLISTN_DROPPED), 1);
  EXPECT_TRUE(host.drops.empty());
  EXPECT_EQ(PlatformLiveAllocations(), baseline);
}

TEST_F(DragsOntoControls, TheDropPictureIsLitWhileADragItTakesIsUnderWay) {
  EXPECT_NE(PlatformWindowPixel(picture, 0, 0), kDarkRed);
  startDrag(client, picture, 5, 5);
  EXPECT_EQ(PlatformWindowPixel(picture, 0, 0), kDarkRed);
  EXPECT_EQ(PlatformWindowPixel(picture, 109, 99), kDarkRed);
  EXPECT_EQ(GetCursor(), libraryCursor(QDRAG_CURSOR_ONE));
  dropAt(client, picture, 50, 50);
  EXPECT_NE(PlatformWindowPixel(picture, 0, 0), kDarkRed);
  ASSERT_EQ(codes(kPicture, DROPPICN_DROPPED), 1);
  EXPECT_EQ(PlatformLiveAllocations(), baseline);

  // A server drag is not its kind: not lit, no target, no notice.
  startDrag(server, picture, 50, 50);
  EXPECT_NE(PlatformWindowPixel(picture, 0, 0), kDarkRed);
  EXPECT_EQ(GetCursor(), libraryCursor(QDRAG_CURSOR_NONE));
  dropAt(server, picture, 50, 50);
  EXPECT_EQ(codes(kPicture, DROPPICN_DROPPED), 1);
  EXPECT_EQ(PlatformLiveAllocations(), baseline);

  // Disabled, it is neither lit nor dropped on.
  EnableWindow(picture, FALSE);
  startDrag(client, picture, 50, 50);
  EXPECT_NE(PlatformWindowPixel(picture, 0, 0), kDarkRed);
  dropAt(client, picture, 50, 50);
  EXPECT_EQ(codes(kPicture, DROPPICN_DROPPED), 1);
  EXPECT_EQ(PlatformLiveAllocations(), baseline);
}

TEST_F(DragsOntoControls, AOnePixelMoveStartsNoDragAndLightsNothing) {
  clickRow(client, 0);
  PlatformMouseDown(innerOf(client), 10, rowY(client, 0), 0);
  PlatformMouseMove(innerOf(client), 11, rowY(client, 0) + 1, MK_LBUTTON);
  pump();
  EXPECT_NE(PlatformWindowPixel(picture, 0, 0), kDarkRed);
  PlatformMouseMove(innerOf(client), 12, rowY(client, 0), MK_LBUTTON);
  pump();
  EXPECT_EQ(PlatformWindowPixel(picture, 0, 0), kDarkRed);
  PlatformMouseUp(innerOf(client), 12, rowY(client, 0), 0);  // back on the source: released
  pump();
  EXPECT_NE(PlatformWindowPixel(picture, 0, 0), kDarkRed);
  EXPECT_EQ(codes(kPicture, DROPPICN_DROPPED), 0);
  EXPECT_EQ(PlatformLiveAllocations(), baseline);
}

}  // namespace
