// libFuzzer target: listing lines and current-directory replies of any
// content for every server type. The first byte picks the server type; the
// rest is split into lines that one session parses in order, so that
// column shifts and learned date orders carry from line to line. The
// second byte's low bit turns the word reading on, as retrieval reads.
#include <cstdint>
#include <cstring>
#include <string>

#include "listing/login_state.h"
#include "listing/parse_listing_line.h"
#include "listing/server_path.h"
#include "listing/tolerant_reading.h"

using namespace ftpcore::listing;

namespace {
void ignore(HWND, WORD, WORD, void*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const WORD type = WORD(data[0] % 31);
  const WORD today[3] = {126, 6, 15};
  ListingSession session;
  FTPSETTINGS settings{};
  prepareAfterLogin(type, today, session, settings);
  const bool tokens = data[1] & 1;
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  FTPNOTIFY notify{};
  notify.callback = ignore;
  // The reply exactly as long as given (no terminator to lean on).
  const std::string firstLine = text.substr(0, text.find('\n'));
  char* reply = new char[firstLine.size() + 1];
  std::memcpy(reply, firstLine.data(), firstLine.size());
  parseServerPath(&notify, reply, int(firstLine.size()), type, &settings, session);
  delete[] reply;

  short previous = 0;
  FTPDIRENTRY entry{};
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    for (int call = 0; call < 2; ++call) {
      previous = parseListingLineTolerantly(previous, session.serverType, session, settings, line.c_str(), entry,
                                            tokens);
      // Our readers never deliver an entry without a name.
      if ((previous == kEntry || previous == kLink) && entry.name[0] == '\0') __builtin_trap();
      if (previous != kSecondEntry) break;
    }
    at = end + 1;
  }
  return 0;
}
