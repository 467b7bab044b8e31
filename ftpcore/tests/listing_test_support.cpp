#include "listing_test_support.h"

#include "listing/login_state.h"
#include "listing/parse_listing_line.h"
#include "listing/server_layout.h"
#include "listing/tolerant_reading.h"
#include "listing_rows.h"
#include "settings/record_access.h"

namespace listing_test {

using namespace ftpcore::listing;

Listing::Listing(WORD serverType, WORD version) {
  session.serverVersion = version;
  prepareAfterLogin(serverType, kToday, session, settings);
  session.serverVersion = version;
  if (version) applyServerLayout(session, &settings, false, nullptr);
}

std::vector<std::string> Listing::parse(const std::vector<std::string>& lines) { return parseLines(lines, false); }

std::vector<std::string> Listing::parseTolerantly(const std::vector<std::string>& lines) {
  return parseLines(lines, true);
}

std::vector<std::string> Listing::parseLines(const std::vector<std::string>& lines, bool tokens) {
  std::vector<std::string> rows;
  short previous = 0;
  FTPDIRENTRY entry{};  // a continued entry goes on in the same record
  for (const std::string& line : lines) {
    for (int call = 0; call < 8; ++call) {
      FILEDATE date{};
      if (tokens) {
        previous = parseListingLineTolerantly(previous, session.serverType, session, settings, line.c_str(), entry,
                                              true, &date);
        rows.push_back(ftptool::listingRow(previous, entry, date) + ftptool::readingColumn(previous, entry));
      } else {
        previous = parseListingLine(previous, session.serverType, session, settings, line.c_str(), entry, &date);
        rows.push_back(ftptool::listingRow(previous, entry, date));
      }
      if (previous != kSecondEntry) break;
    }
  }
  lastEntry = entry;
  return rows;
}

WORD Listing::number(int index) const {
  return ftpcore::settings::wordValue(settings, ftpcore::settings::Group::Number, index);
}

std::string placed(std::initializer_list<std::pair<int, std::string_view>> parts) {
  std::string line;
  for (const auto& [column, text] : parts) {
    if (line.size() < size_t(column - 1)) line.resize(size_t(column - 1), ' ');
    line.replace(size_t(column - 1), text.size(), text);
  }
  return line;
}

}  // namespace listing_test
