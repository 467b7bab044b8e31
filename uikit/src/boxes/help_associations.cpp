#include "boxes/help_associations.h"

#include <cstring>
#include <mutex>

#include <platform/format.h>
#include <platform/user.h>

#include "format/fatal_texts.h"

namespace uikit {
namespace {

std::mutex gMutex;
HelpAssociation gTable[MAX_HELP_TABLE_ENTRIES];

// Windows that are gone give their entries back before every use.
void freeStaleEntries() {
  for (HelpAssociation& entry : gTable)
    if (entry.window && !IsWindow(entry.window)) entry = HelpAssociation{};
}

HelpAssociation* entryOf(HWND window) {
  for (HelpAssociation& entry : gTable)
    if (entry.window == window) return &entry;
  return nullptr;
}

HWND outermostOwner(HWND window) {
  for (int depth = 0; depth < 256; ++depth) {
    HWND up = GetParent(window);
    if (!up) break;
    window = up;
  }
  return window;
}

}  // namespace

void associate(HWND window, LPCSTR helpFile, HANDLE font) {
  std::lock_guard lock(gMutex);
  freeStaleEntries();
  HelpAssociation* entry = entryOf(window);
  if (!entry) entry = entryOf(0);
  if (!entry) FatalAppExit(0, fatal::kHelpTableFull);
  entry->window = window;
  if (helpFile) {
    std::strncpy(entry->helpFile, helpFile, sizeof entry->helpFile - 1);
    entry->helpFile[sizeof entry->helpFile - 1] = '\0';
  }
  if (font) entry->font = font;
}

HANDLE swapFont(HWND window, HANDLE font) {
  std::lock_guard lock(gMutex);
  freeStaleEntries();
  HelpAssociation* entry = entryOf(window);
  if (!entry && !font) return 0;
  if (!entry) entry = entryOf(0);
  if (!entry) FatalAppExit(0, fatal::kHelpTableFull);
  entry->window = window;
  const HANDLE before = entry->font;
  entry->font = font;
  return before;
}

const HelpAssociation* associationFor(HWND owner) {
  std::lock_guard lock(gMutex);
  freeStaleEntries();
  if (!owner || !IsWindow(owner)) return nullptr;
  return entryOf(outermostOwner(owner));
}

}  // namespace uikit
