#include "settings/settings_warnings.h"

#include <platform/module.h>
#include <uikit.h>

#include <ftpcore_strings.h>

namespace ftpcore::settings {

namespace {
// OK alone, the exclamation icon, no Help button; the format is a text and
// the title the engine's caption.
constexpr DWORD kWarningStyle = QMB_OK | QMB_ICONEXCLAMATION | QMB_NOHELP | QMB_TEXT_FORMAT;
}  // namespace

// UIKIT's box over the owner; a host without a screen answers it through the
// platform's dialog responder.
void showSettingsWarning(HWND owner, const std::string& text) {
  _QMESSAGEBOXF(owner, PlatformModuleInstance(), kWarningStyle, 0, WORD(kStrMessageCaption), "%s", text.c_str());
}

}  // namespace ftpcore::settings
