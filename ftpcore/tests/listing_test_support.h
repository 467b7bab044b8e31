// Runs listing lines through the parser the way directory retrieval does
// (a second entry on the same line, continuation lines) and shows each
// call's outcome as the diagnostics tool prints it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "listing/listing_session.h"

namespace listing_test {

// 2026-06-15 as the session holds it.
inline constexpr WORD kToday[3] = {126, 6, 15};

struct Listing {
  ftpcore::listing::ListingSession session;
  FTPSETTINGS settings{};
  explicit Listing(WORD serverType, WORD version = 0);
  // One row per parser call.
  std::vector<std::string> parse(const std::vector<std::string>& lines);
  // The same as retrieval reads lines, the token reading on: each row ends
  // with the reading that gave it ("rules" or "tokens").
  std::vector<std::string> parseTolerantly(const std::vector<std::string>& lines);
  std::vector<std::string> parseLines(const std::vector<std::string>& lines, bool tokens);
  // The record the last call filled.
  FTPDIRENTRY lastEntry{};
  WORD number(int index) const;
};

// A line with texts at 1-based columns, spaces between them.
std::string placed(std::initializer_list<std::pair<int, std::string_view>> parts);

}  // namespace listing_test
