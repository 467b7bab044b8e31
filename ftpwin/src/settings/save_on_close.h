// The offer to save changed settings before New, Open, a recent file,
// Close, Disconnect and the end of the program.
#pragma once

#include <ftpcore.h>

#include <string>

#include "settings/settings_names.h"

namespace ftpwin::settings {

// The settings file the window shows, and where made names go.
struct SettingsFileState {
  std::string currentFile;  // lower-cased full path; empty: untitled
  std::string workingDirectory;
};

// The person's answer to "Save changes?"; Cancel stops the action.
enum class SaveOutcome { NothingChanged, Saved, NotSaved, Cancelled };

inline constexpr WORD kSaveNever = 0, kSaveAlways = 1, kSaveConfirm = 2;

SaveOutcome offerToSave(FTPHANDLE handle, FTPSETTINGS* settings, SettingsFileState& state, HWND owner,
                        const SettingsFiles& files = engineSettingsFiles());

}  // namespace ftpwin::settings
