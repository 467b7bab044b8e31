// The steps of start-up, in the order the program entry runs them.
#pragma once

#include <platform/types.h>

#include "main_window_record.h"

namespace ftpwin {

// chooseTransport's answer when start-up goes on; anything else is the exit
// code to end with.
inline constexpr int kStartupGoesOn = -1;

// Steps 1 to 12: the initialisation file's keys, the start-up picture, the
// companion file's version, the transport, the engine's version.
int chooseTransport(int showMode);

// Step 16: the session and, unless delayed, the stack's initialisation.
// FALSE ends start-up without a window (the reason was shown).
bool openSession(MainWindowRecord& record);

// Steps 17 to 19: the settings record filled from the start-up settings
// file. FALSE ends start-up without a window (the engine reported why).
bool loadStartupSettings(MainWindowRecord& record, LPCSTR commandLine, int showMode);

}  // namespace ftpwin
