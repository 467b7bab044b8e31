// The status lists' classes are there for the server program as soon as the
// library is loaded; a library that cannot register them cannot start.
#include <platform/format.h>
#include <platform/module.h>
#include <platform/user.h>

#include <ftpcore.h>

namespace {

struct ClassEntry {
  const char* name;
  WNDPROC procedure;
};

const ClassEntry kClasses[] = {
    {FTPSTATUS_USERSTATUS_CLASS, USTATWNDPROC},
    {FTPSTATUS_USERLIST_CLASS, ULISTWNDPROC},
    {FTPSTATUS_RADIOLIST_CLASS, RLISTWNDPROC},
};

// The extra word holds the control's state handle.
constexpr int kStateBytes = 2;

bool registerClasses() {
  for (const ClassEntry& entry : kClasses) {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_PARENTDC;
    wc.lpfnWndProc = entry.procedure;
    wc.cbWndExtra = kStateBytes;
    wc.hInstance = PlatformModuleInstance();
    wc.lpszClassName = entry.name;
    if (!RegisterClass(&wc)) return false;
  }
  return true;
}

struct StartUp {
  StartUp() {
    if (!registerClasses()) FatalAppExit(0, "FTPCORE could not register its status list classes.");
  }
} gStartUp;

}  // namespace
