// How the server's replies around a transfer become its result.
#pragma once

#include "session/session.h"

namespace ftpcore {

// The result of a finished receive or send from the error the data phase
// left and what reading the final reply (readFinalReply) gave.
short receiveOutcome(short error, short replyResult, const char* replyLine);
short sendOutcome(short error, short replyResult, const char* replyLine);

// RETR refused: 550, 450, other 3xx-5xx replies, or no usable reply.
short refusedReceiveResult(const char* replyLine);

// The cancel state a finished transfer leaves behind.
void clearCancelState(Session& s);

}  // namespace ftpcore
