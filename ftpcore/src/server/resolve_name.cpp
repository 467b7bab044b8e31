// SERVERRESOLVEIPNAME: a host name of an address list turned into its
// address while the server program's window keeps its messages flowing,
// with a status window and Cancel once the lookup takes a while.
#include <platform/kernel.h>
#include <platform/user.h>
#include <platform/winsock.h>
#include <uikit.h>

#include <cstdio>
#include <cstring>

#include <ftpcore_strings.h>

#include "server/engine.h"
#include "session/result_codes.h"
#include "session/session.h"

namespace ftpcore::server {

namespace {

constexpr DWORD kLongest = 30000, kQuietFor = 1000;
constexpr int kAnswerSize = 1024;  // the lookup's record with its addresses

void cancelPressed(WORD handle) { CHECKCANCELCALLBACK(FTPHANDLE(handle)); }

bool notAName(const char* name) { return !*name || *name == '*' || *name == '.' || (*name >= '0' && *name <= '9'); }

// Pumps the caller's messages until the completion word is set, the user
// cancelled, or the time is up; true when the lookup completed.
bool waitForLookup(Session& session, FTPHANDLE handle, HWND window, const char* name, const WORD* completion) {
  DWORD start = GetTickCount();
  HWND status = 0;
  while (!*completion && !session.cancelRequested && GetTickCount() - start < kLongest) {
    if (!status && GetTickCount() - start >= kQuietFor) {
      status = STATUSWINDOWCREATE(window, STATUS_KIND_LINES_ONLY, STATUS_CENTER_OVER_OWNER, 0, cancelPressed, handle);
      STATUSWINDOWSET(status, STATUS_FIELD_NAME, formatText(kStrResolvingClient, name).c_str());
      if (window) EnableWindow(window, FALSE);
    }
    MSG msg;
    if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      continue;
    }
    PlatformIdleWait(status ? 100 : kQuietFor - (GetTickCount() - start) % kQuietFor);
  }
  if (status) {
    STATUSWINDOWDESTROY(status, nullptr, nullptr);
    if (window) EnableWindow(window, TRUE);
  }
  return *completion != 0;
}

}  // namespace

}  // namespace ftpcore::server

using namespace ftpcore;
using namespace ftpcore::server;

FTPCORE_API short SERVERRESOLVEIPNAME(FTPHANDLE handle, LPCSTR name, LPSTR address, HWND window, WORD* completion,
                                      WORD* lookupHandle, LPSTR answer) {
  Session* session = findSession(handle);
  if (!name || !address || !completion || !answer) return -1;
  *address = 0;
  if (notAName(name)) return SERVERRESOLVE_NOT_A_NAME;
  if (!session || session->stackKind != kStackWinsock || !session->winsockEntries[wsAsyncGetHostByName])
    return SERVERRESOLVE_NO_LOOKUP;
  *completion = 0;
  session->cancelRequested = 0;
  // A failed lookup leaves the record as it is: cleared, it has no address.
  std::memset(answer, 0, kAnswerSize);
  auto start = reinterpret_cast<WSA_WSAASYNCGETHOSTBYNAME>(session->winsockEntries[wsAsyncGetHostByName]);
  HANDLE request = start(window, FTPSRVMSG_RESOLVE, name, answer, kAnswerSize);
  if (lookupHandle) *lookupHandle = WORD(request);
  if (!request) return SERVERRESOLVE_NO_LOOKUP;
  bool done = waitForLookup(*session, handle, window, name, completion);
  if (lookupHandle) *lookupHandle = 0;
  if (!done) {
    if (session->winsockEntries[wsCancelAsyncRequest])
      reinterpret_cast<WSA_WSACANCELASYNCREQUEST>(session->winsockEntries[wsCancelAsyncRequest])(request);
    session->cancelRequested = 0;
    return SERVERRESOLVE_NO_LOOKUP;
  }
  BYTE a[4];
  if (!firstHostAddress(answer, a)) return SERVERRESOLVE_FAILED;
  std::snprintf(address, 16, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
  return kOk;
}

FTPCORE_API short CHECKCANCELCALLBACK(FTPHANDLE handle) {
  if (Session* session = findSession(handle)) session->cancelRequested = 1;
  return 0;
}
