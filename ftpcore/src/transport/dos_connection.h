// The control and data connections over the DOS-resident stack (stack
// kind 1): request block A carries the control connection, B the data
// connection; bytes move through the session's real-mode control block
// and data buffer, each a count word followed by the bytes.
#pragma once

#include <platform/dosnet.h>

#include "session/session.h"
#include "transport/control_connection.h"

namespace ftpcore {

class WaitLoop;

// Request blocks A and B prepared with the manager (FTPCOMINITIALIZE),
// and released again.
short initialiseDosStack(Session& s);
void releaseDosStack(Session& s);

short openDosControl(Session& s, FTPSETTINGS* settings, WaitLoop& wait, const char* server, bool dotted);
short closeDosControl(Session& s, FTPSETTINGS* settings, bool forced);
bool dosControlOpen(const Session& s);
// The manager's state of the control connection; 0 when it cannot say.
WORD dosControlState(Session& s);
ReadOutcome receiveDosControl(Session& s, short* failure);
ReadOutcome sendDosControl(Session& s, const char* bytes, int length, int* sent, short* failure);
void discardDosControl(Session& s);
// The two urgent requests in front of ABOR.
void signalDosUrgent(Session& s);

short openDosListener(Session& s);
// 0 accepted, kNotYet still listening, or an error (the listener is gone).
inline constexpr short kNotYet = 1;
short acceptDosPass(Session& s);
bool dosDataOpen(const Session& s);
// One read of the data connection into the transfer buffer.
enum class DataPass { Data, Nothing, Ended, Failed };
DataPass receiveDosData(Session& s, short* failure);
short sendDosBlock(Session& s, FTPSETTINGS* settings, WORD count);
short waitDosSent(Session& s, FTPSETTINGS* settings);
void closeDosData(Session& s, bool reset);

}  // namespace ftpcore
