// The modal loops that run, innermost last, and the responders that answer
// dialogs and pop-up menus when there is nobody at a screen.
#include <algorithm>
#include <vector>

#include "display/display_internal.h"

namespace platform::display {
namespace {

std::vector<HWND> gModal;
PLATFORMDIALOGRESPONDER gDialogResponder = nullptr;
void* gDialogContext = nullptr;
PLATFORMMENURESPONDER gMenuResponder = nullptr;
void* gMenuContext = nullptr;

}  // namespace

void enterModal(HWND dialog) { gModal.push_back(dialog); }
void leaveModal(HWND dialog) { std::erase(gModal, dialog); }

void offerToResponder(HWND dialog) {
  if (gDialogResponder) gDialogResponder(dialog, gDialogContext);
}

UINT askMenuResponder(HMENU menu, HWND owner) { return gMenuResponder ? gMenuResponder(menu, owner, gMenuContext) : 0; }

}  // namespace platform::display

PLATFORM_API PLATFORMDIALOGRESPONDER PlatformSetDialogResponder(PLATFORMDIALOGRESPONDER responder, void* context) {
  PLATFORMDIALOGRESPONDER previous = platform::display::gDialogResponder;
  platform::display::gDialogResponder = responder;
  platform::display::gDialogContext = context;
  return previous;
}

PLATFORM_API PLATFORMMENURESPONDER PlatformSetMenuResponder(PLATFORMMENURESPONDER responder, void* context) {
  PLATFORMMENURESPONDER previous = platform::display::gMenuResponder;
  platform::display::gMenuResponder = responder;
  platform::display::gMenuContext = context;
  return previous;
}

PLATFORM_API HWND PlatformActiveModalDialog(void) {
  auto& modal = platform::display::gModal;
  for (auto it = modal.rbegin(); it != modal.rend(); ++it)
    if (IsWindow(*it)) return *it;
  return 0;
}
