// The operation bracket around every exported operation that talks to a
// server, and the notifications it and the waits send.
#pragma once

#include "session/session.h"

namespace ftpcore {

// Validity and busy test; 0, 19 or 39. On 0 the session is marked busy.
short enterOperation(FTPHANDLE handle, Session** session);
void beginBracket(Session& s, FTPNOTIFY* notify);
void endBracket(Session& s);
// "End the busy state": cancel is no longer offered (code 33) and a
// pending cancel request is spent.
void endBusyState(Session& s);

void sendNotify(Session& s, WORD code, void* data);
void sendNotifyFlag(Session& s, WORD code, int flag);
// Code 23 at most every 2000 ms while an operation waits.
void tickStep(Session& s);
// A string-table text as status: code 22 when it ends in "...", else 21.
void statusText(Session& s, unsigned stringId);
// A line of text for the callback, with tabs expanded; waits while output
// is held.
void textOutput(Session& s, const FTPSETTINGS* settings, WORD code, const char* line);

// Dispatches waiting messages; Escape becomes Cancel for the parent.
void pumpMessages();

// Loads one of the engine's strings; returns its length (0 when absent).
int engineString(unsigned id, char* buffer, int capacity);

}  // namespace ftpcore
