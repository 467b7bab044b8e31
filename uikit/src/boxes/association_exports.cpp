// Help associations and the module-folder helper.
#include <uikit.h>

#include <algorithm>
#include <cstring>

#include <platform/kernel.h>

#include "boxes/help_associations.h"

UIKIT_API int QMBASSOCIATE(HWND window, LPCSTR helpFile, HANDLE font) {
  uikit::associate(window, helpFile, font);
  return 1;
}

UIKIT_API int QMBASSOCIATEHELP(HWND window, LPCSTR helpFile) { return QMBASSOCIATE(window, helpFile, 0); }

UIKIT_API HANDLE QMBSWAPFONT(HWND window, HANDLE font) { return uikit::swapFont(window, font); }

UIKIT_API int GETINSTANCEDIRECTORY(HINSTANCE module, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  char name[260];
  int length = GetModuleFileName(module, name, sizeof name);
  const char* slash = length > 0 ? std::strrchr(name, '\\') : nullptr;
  if (!slash) {
    buffer[0] = '\0';
    return 0;
  }
  int folder = std::min<int>(int(slash - name), size - 1);
  std::memcpy(buffer, name, size_t(folder));
  buffer[folder] = '\0';
  return folder;
}
