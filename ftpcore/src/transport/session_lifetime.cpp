// FTPGETHANDLE and FTPCLOSEHANDLE: creating a session with its work area,
// real-mode blocks (DOS-resident stack) or bound socket entries, and
// freeing all of it again.
#include <platform/dosmemory.h>
#include <platform/kernel.h>

#include <cstring>

#include <ftpcore_strings.h>

#include "session/engine_messages.h"
#include "session/result_codes.h"
#include "session/session.h"
#include "session/tls_state.h"
#include "transport/control_connection.h"
#include "transport/data_connection.h"
#include "transport/stack_binding.h"
#include "transport/stack_calls6.h"
#include "transport/tls_connection.h"

namespace ftpcore {

namespace {

constexpr DWORD kControlBlockBytes = 258;
constexpr WORD kDosBufferSizes[] = {1024, 512, 256, 128};

struct Creation {
  HLOCAL recordHandle = 0;
  Session* session = nullptr;
};

void freeDosBlocks(Session& s) {
  if (s.dosControlBlock) GlobalDosFree(LOWORD(s.dosControlBlock));
  if (s.dosDataBuffer) GlobalDosFree(LOWORD(s.dosDataBuffer));
  s.dosControlBlock = s.dosDataBuffer = 0;
  s.controlBlock = nullptr;
  if (s.stackKind == kStackDos) s.dataBuffer = nullptr;
}

void freeWorkArea(Session& s) {
  if (!s.workAreaHandle) return;
  GlobalUnlock(s.workAreaHandle);
  GlobalFree(s.workAreaHandle);
  s.workAreaHandle = 0;
  s.workArea = nullptr;
}

void freeRecord(HLOCAL recordHandle) {
  LocalUnlock(recordHandle);
  LocalFree(recordHandle);
}

bool allocateWorkArea(Session& s) {
  s.workAreaHandle = GlobalAlloc(GHND, kWorkAreaSize);
  if (!s.workAreaHandle) return false;
  s.workArea = static_cast<char*>(GlobalLock(s.workAreaHandle));
  return s.workArea != nullptr;
}

bool allocateDosBlocks(Session& s) {
  s.dosControlBlock = GlobalDosAlloc(kControlBlockBytes);
  if (!s.dosControlBlock) return false;
  s.controlBlock = static_cast<BYTE*>(PlatformDosPointer(LOWORD(s.dosControlBlock)));
  for (WORD size : kDosBufferSizes) {
    s.dosDataBuffer = GlobalDosAlloc(DWORD(size) + 2);
    if (!s.dosDataBuffer) continue;
    s.dataBuffer = static_cast<BYTE*>(PlatformDosPointer(LOWORD(s.dosDataBuffer)));
    s.dataBufferSize = size;
    return true;
  }
  return false;
}

// Vendor recognition and binding for the socket stacks; a missing entry
// is named to the user.
bool bindSocketStack(Session& s, HINSTANCE module, const char* description, const char* libraryName) {
  s.controlSocket = -1;
  s.dataSocket = -1;
  if (s.stackKind == kStackWinsock) {
    s.stackVendor = winsockVendor(description);
    if (!(s.options & (kOptionAsync | kOptionAsyncOff)) && s.stackVendor != 12) s.options |= kOptionAsync;
    const char* missing = bindWinsockEntries(s, module);
    bindWinsock6Entries(s, module);
    if (!missing) bindTlsEntries(s, module);
    if (missing) showEngineMessage(kStrMissingWinsockEntry, kStrMessageCaption, missing, libraryName);
    return !missing;
  }
  s.stackVendor = jsbVendor(description);
  const char* missing = bindJsbEntries(s, module);
  if (missing) showEngineMessage(kStrMissingJsbEntry, kStrMessageCaption, missing, libraryName);
  return !missing;
}

FTPHANDLE fail(Creation& made) {
  if (made.session) {
    freeDosBlocks(*made.session);
    freeWorkArea(*made.session);
    freeTlsState(*made.session);
  }
  if (made.recordHandle) freeRecord(made.recordHandle);
  return 0;
}

}  // namespace

}  // namespace ftpcore

using namespace ftpcore;

FTPCORE_API FTPHANDLE FTPGETHANDLE(WORD stackKind, WORD version, HINSTANCE socketModule, WORD options,
                                   LPCSTR description, LPCSTR libraryName) {
  Creation made;
  made.recordHandle = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, sizeof(Session));
  if (!made.recordHandle) return 0;
  made.session = static_cast<Session*>(LocalLock(made.recordHandle));
  Session& s = *made.session;
  if (!(options & kOptionNoWorkArea) && !allocateWorkArea(s)) return fail(made);
  if (stackKind == kStackDos && !allocateDosBlocks(s)) {
    showEngineMessage(kNoMemory, kStrMessageCaption);
    return fail(made);
  }
  s.state = kStateNotConnected;
  std::memcpy(s.transferParams, "ANFS", 4);
  s.stackKind = stackKind;
  s.options = options;
  s.stackVersion = version;
  s.controlSocket = -1;
  s.dataSocket = -1;
  if (stackKind == kStackWinsock || stackKind == kStackJsb) {
    if (!bindSocketStack(s, socketModule, description, libraryName)) return fail(made);
  } else if (stackKind != kStackDos) {
    showEngineMessage(kStrUnsupportedStack, kStrMessageCaption);
    return fail(made);
  }
  // The record's own local handle is the session handle: unique while the
  // record lives, and validated against the table on every use.
  FTPHANDLE handle = made.recordHandle;
  insertSession(handle, &s);
  FTPINITDATEFORMAT(handle);
  return handle;
}

FTPCORE_API short FTPCLOSEHANDLE(FTPHANDLE handle) {
  Session* s = findSession(handle);
  if (!s) return kInvalidHandle;
  closeConnections(*s, nullptr, true);
  FTPCOMDEINITIALIZE(handle);
  if (s->stackKind == kStackDos) freeDosBlocks(*s);
  else releaseTransferBuffer(*s);
  if (s->profilesHandle) LocalFree(s->profilesHandle);
  freeWorkArea(*s);
  freeTlsState(*s);
  s->state = 0;
  eraseSession(handle);
  freeRecord(handle);
  return kOk;
}
