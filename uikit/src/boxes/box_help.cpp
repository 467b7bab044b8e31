#include "boxes/box_help.h"

#include <platform/help.h>

#include "boxes/help_associations.h"

namespace uikit {

// A box without a keyword still has a help file to offer: F1 opens its
// contents rather than nothing.
void showBoxHelp(HWND owner, LPCSTR keyword) {
  const HelpAssociation* entry = associationFor(owner);
  if (!entry || !entry->helpFile[0]) return;
  if (keyword && keyword[0]) WinHelp(entry->window, entry->helpFile, HELP_KEY, uintptr_t(keyword));
  else WinHelp(entry->window, entry->helpFile, HELP_CONTENTS, 0);
}

}  // namespace uikit
