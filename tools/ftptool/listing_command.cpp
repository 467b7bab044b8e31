// ftptool listing --type N [--today YYYY-MM-DD] [--date-like-client]
//                 [--version N] [--pds] [--library] [--tokens]
//                 [--user-columns NAME,LEN,SIZE,LEN,DATE,LEN,ATTR,LEN --date-style N --dir-style N]
// Parses one listing from stdin the way a session logged in to a server of
// type N would, and prints one row per parser call, so that a server's
// format can be checked before it is described by hand. --version gives
// the server's version (major * 100 + minor), --pds and --library say that
// the listed directory is a partitioned data set or an IBM i library, and
// --tokens reads lines the layout fails on by their words, as retrieval
// does, with a last column that tells which reading gave the entry.
#include <platform/kernel.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "listing/login_state.h"
#include "listing/server_layout.h"
#include "listing/tolerant_reading.h"
#include "listing_rows.h"
#include "servertypes/server_types.h"
#include "settings/record_access.h"

namespace {

using namespace ftpcore;
using settings::Group;

struct ListingOptions {
  long type = -1, dateStyle = -1, dirStyle = -1;
  int today[3] = {0, 0, 0};  // year, month, day
  bool likeClient = false, partitioned = false, library = false, tokens = false;
  long version = -1;
  std::vector<long> columns;
};

bool number(const char* text, long& into) {
  char* end = nullptr;
  into = std::strtol(text, &end, 0);
  return *text && !*end && into >= 0 && into <= 0xFFFF;
}

bool columnList(const char* text, std::vector<long>& into) {
  std::string item;
  for (const char* c = text;; ++c) {
    if (*c == ',' || !*c) {
      long value;
      if (!number(item.c_str(), value)) return false;
      into.push_back(value);
      item.clear();
      if (!*c) break;
    } else {
      item += *c;
    }
  }
  return into.size() == 8;
}

bool parseOptions(int argc, char** argv, ListingOptions& o) {
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = true;
    bool* flag = a == "--date-like-client" ? &o.likeClient
                 : a == "--pds"            ? &o.partitioned
                 : a == "--library"        ? &o.library
                 : a == "--tokens"         ? &o.tokens
                                           : nullptr;
    if (flag) {
      *flag = true;
      continue;
    }
    if (!value) return false;
    ++i;
    if (a == "--type") ok = number(value, o.type) && o.type < kServerTypeCount;
    else if (a == "--version") ok = number(value, o.version);
    else if (a == "--date-style") ok = number(value, o.dateStyle);
    else if (a == "--dir-style") ok = number(value, o.dirStyle);
    else if (a == "--user-columns") ok = columnList(value, o.columns);
    else if (a == "--today") ok = std::sscanf(value, "%4d-%2d-%2d", &o.today[0], &o.today[1], &o.today[2]) == 3;
    else ok = false;
    if (!ok) return false;
  }
  const bool userFormat = !o.columns.empty();
  return o.type >= 0 && userFormat == (o.dateStyle >= 0) && userFormat == (o.dirStyle >= 0);
}

// The columns a user describes replace the built-in ones, as the server
// format dialog stores them; a login then leaves them alone.
void describeByHand(const ListingOptions& o, listing::ListingSession& session, FTPSETTINGS& s) {
  static constexpr int kColumns[8] = {FTPNUM_SERVER_NAME_COLUMN, FTPNUM_SERVER_NAME_LENGTH, FTPNUM_SERVER_SIZE_COLUMN,
                                      FTPNUM_SERVER_SIZE_LENGTH, FTPNUM_SERVER_DATE_COLUMN, FTPNUM_SERVER_DATE_LENGTH,
                                      FTPNUM_SERVER_ATTR_COLUMN, FTPNUM_SERVER_ATTR_LENGTH};
  for (int i = 0; i < 8; ++i) settings::setWordValue(s, Group::Number, kColumns[i], WORD(o.columns[size_t(i)]));
  settings::setWordValue(s, Group::Enumeration, FTPE_SERVER_DATE_STYLE, WORD(o.dateStyle & ~0x0200));
  settings::setWordValue(s, Group::Boolean, FTPB_SERVER_DATE_AM_PM, (o.dateStyle & 0x0200) ? 1 : 0);
  settings::setWordValue(s, Group::Enumeration, FTPE_SERVER_DIRECTORY_STYLE, WORD(o.dirStyle));
  settings::setWordValue(s, Group::Number, FTPNUM_SERVER_DIRECTORY_COLUMN, 0);
  session.defaultColumns = false;
}

}  // namespace

int runListing(int argc, char** argv) {
  ListingOptions o;
  if (!parseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: ftptool listing --type N [--today YYYY-MM-DD] [--date-like-client]\n"
                 "       [--version N] [--pds] [--library] [--tokens]\n"
                 "       [--user-columns NAME,LEN,SIZE,LEN,DATE,LEN,ATTR,LEN --date-style N --dir-style N]\n");
    return 2;
  }
  if (o.today[0] == 0) {
    PLATFORMTIME now{};
    PlatformGetLocalTime(&now);
    o.today[0] = now.year, o.today[1] = now.month, o.today[2] = now.day;
  }
  const WORD today[3] = {WORD(o.today[0] - 1900), WORD(o.today[1]), WORD(o.today[2])};
  listing::ListingSession session;
  FTPSETTINGS settings{};
  listing::prepareAfterLogin(WORD(o.type), today, session, settings);
  // The version and the data-set flag choose the row: the layout is applied
  // again once they are set, as the login and the PWD reply do.
  session.partitionedDataSet = o.partitioned;
  session.library = o.library;
  if (o.version >= 0) session.serverVersion = WORD(o.version);
  if (o.version >= 0 || o.partitioned) listing::applyServerLayout(session, &settings, false, nullptr);
  if (!o.columns.empty()) describeByHand(o, session, settings);
  settings::setWordValue(settings, Group::Boolean, FTPB_SERVER_DATE_LIKE_CLIENT, o.likeClient ? 1 : 0);

  std::printf("%s%s\n", ftptool::kListingHeader, o.tokens ? ftptool::kReadingHeader : "");
  short previous = 0;
  FTPDIRENTRY entry{};
  std::string line;
  while (std::getline(std::cin, line)) {
    // A line goes to the parser again while it holds a second entry.
    for (int call = 0; call < 2; ++call) {
      FILEDATE date{};
      previous = listing::parseListingLineTolerantly(previous, session.serverType, session, settings, line.c_str(),
                                                     entry, o.tokens, &date);
      std::string row = ftptool::listingRow(previous, entry, date);
      if (o.tokens) row += ftptool::readingColumn(previous, entry);
      std::printf("%s\n", row.c_str());
      if (previous != listing::kSecondEntry) break;
    }
  }
  return 0;
}
