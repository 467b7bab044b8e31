// RETR by kernel copy: where nothing has to see the file's bytes on their
// way, the socket module sends them straight from the file.
#pragma once

#include "server/server_records.h"

namespace ftpcore::server {

// True when this turn of a RETR may hand the file to the kernel: an image
// (or local byte) transfer of a plain file, no restart point still to
// reach, nothing of it waiting in the session's buffer, and a socket module
// that offers the copy. Every layer
// that must see or change the bytes on the wire (a character conversion, a
// protected data connection, a throttle) takes the buffered path by making
// this false.
bool kernelCopyAllowed(const ServerSession& s);

// One turn of such a RETR, with runSendData's meaning: false when nothing
// could move; true otherwise, the end of the file and failures included
// (those have replied and closed as the buffered path does).
bool runKernelCopy(ServerSession& s, DWORD now);

}  // namespace ftpcore::server
