// FTPFILLINDATE: a listing or file date in the PC's own format.
#include "listing/date_text.h"
#include "listing/session_state.h"

using namespace ftpcore;

FTPCORE_API void FTPFILLINDATE(FTPHANDLE handle, WORD pad, const FILEDATE* date, LPSTR dateText, LPSTR timeText) {
  const Session* s = findSession(handle);
  if (!s || !date || !dateText || !timeText) return;
  listing::fillInDate(listing::pcDateFormatOf(*s), pad != 0, *date, dateText, timeText);
}
