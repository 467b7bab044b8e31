// Pieces shared by directory retrieval and file information: the
// listing-line reader and the steps that end a listing transfer.
#pragma once

#include "session/session.h"

namespace ftpcore::listing {

inline constexpr short kListingEnd = -3;    // readListingLine: no more data
inline constexpr short kNoFinalReply = -1;  // readListingFinalReply: none came
// Room for one listing line: a name as long as an entry holds (255) after
// the widest detail columns, and a link's target of that length after it.
// Longer lines are cut to it.
inline constexpr int kListingLineRoom = 1024;

// The next non-empty line of the listing (line feed and one carriage return
// dropped, zero-terminated, cut to the buffer): its length, kListingEnd at
// the end of the data, or a negated error. position is -1 before the first
// block.
short readListingLine(Session& s, FTPSETTINGS* settings, int& position, char* buffer, int size, FTPNOTIFY* notify);

// Ends a listing the server is still sending: a Unix-like server just
// loses its listener, others get ABOR.
void abortListing(Session& s, FTPSETTINGS* settings, WORD style, FTPNOTIFY* notify);

// readFinalReply as a listing counts it: with no connection, or when the
// reader gives 3, no final reply came (kNoFinalReply), which the listing
// reports as 3, with the server-reply bit when the last reply was not a
// good one. Any other result stands as it is.
short readListingFinalReply(Session& s, FTPSETTINGS* settings);

// The answer of a refused listing command when the exchange itself worked.
short refusedListing(const Session& s, WORD style, bool fileInformation);

bool loggedIn(const Session& s);
bool startsWith(const char* text, const char* prefix);

}  // namespace ftpcore::listing
