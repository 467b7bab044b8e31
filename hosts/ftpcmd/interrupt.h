// Ctrl-C: during a command the first one asks the engine to cancel, as the
// status window's Cancel button does, and a second one leaves; at the
// prompt one leaves. The signal handler only sets flags: the session's
// timer passes the request on from the engine's own message loop.
#pragma once

void installInterruptHandler();
// Marks the time a command runs (true) or the prompt waits (false).
void setCommandRunning(bool running);
// True once for each Ctrl-C asked during a command.
bool takeCancelRequest();

inline constexpr int kInterruptedStatus = 130;  // as shells report SIGINT
