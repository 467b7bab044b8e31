#include "boxes/box_help.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstring>

#include "boxes/help_associations.h"

namespace uikit {
namespace {

constexpr UINT kHelpKey = 0x0101;

using HelpEngine = BOOL (*)(HWND, LPCSTR, UINT, uintptr_t);

// The platform's help engine is bound when the process has one, so that
// boxes work the same with or without it.
HelpEngine helpEngine() {
  static HelpEngine engine = [] {
    HelpEngine found = nullptr;
    void* entry = dlsym(RTLD_DEFAULT, "WinHelp");
    static_assert(sizeof found == sizeof entry);
    std::memcpy(&found, &entry, sizeof found);
    return found;
  }();
  return engine;
}

}  // namespace

void showBoxHelp(HWND owner, LPCSTR keyword) {
  const HelpAssociation* entry = associationFor(owner);
  if (!entry || !entry->helpFile[0] || !keyword || !keyword[0]) return;
  if (HelpEngine engine = helpEngine()) engine(entry->window, entry->helpFile, kHelpKey, uintptr_t(keyword));
}

}  // namespace uikit
