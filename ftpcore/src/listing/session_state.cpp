#include "listing/session_state.h"

#include <cstring>

namespace ftpcore::listing {

PcDateFormat pcDateFormatOf(const Session& s) {
  const DateFormat& d = s.dateFormat;
  PcDateFormat f;
  f.order = d.dateOrder;
  f.fourDigitYear = d.fourDigitYear != 0;
  f.twoDigitMonth = d.twoDigitMonth != 0;
  f.twoDigitDay = d.twoDigitDay != 0;
  f.hourLeadingZero = d.hourLeadingZero != 0;
  f.clock24 = d.clock24 != 0;
  f.dateSeparator = d.dateSeparator[0];
  f.timeSeparator = d.timeSeparator[0];
  std::memcpy(f.morning, d.morningSuffix, sizeof f.morning);
  std::memcpy(f.afternoon, d.afternoonSuffix, sizeof f.afternoon);
  f.morning[sizeof f.morning - 1] = f.afternoon[sizeof f.afternoon - 1] = '\0';
  return f;
}

ListingSession listingStateOf(const Session& s) {
  ListingSession l;
  l.serverType = s.serverType;
  l.identifiedType = s.bannerType;
  l.serverVersion = s.serverVersionNumber;
  l.listingStyle = s.listingStyle;
  l.serverTraits = s.serverTraits;
  l.detectedColumns = s.detectedColumns;
  l.wildcards[0] = s.wildcards[0];
  l.wildcards[1] = s.wildcards[1];
  l.defaultColumns = s.defaultColumns != 0;
  l.listingWord = s.dateFormat.listingWord;
  l.partitionedDataSet = s.pathFlags[0] != 0;
  l.library = s.pathFlags[1] != 0;
  l.pathDepth = s.pathDepth;
  std::memcpy(l.currentDirectory, s.currentDirectory, sizeof l.currentDirectory);
  l.currentDirectory[sizeof l.currentDirectory - 1] = '\0';
  for (int i = 0; i < 3; ++i) l.today[i] = s.today[i];
  l.dateFormat = pcDateFormatOf(s);
  return l;
}

void storeListingState(const ListingSession& l, Session& s) {
  s.serverType = l.serverType;
  s.listingStyle = l.listingStyle;
  s.serverTraits = l.serverTraits;
  s.detectedColumns = l.detectedColumns;
  s.wildcards[0] = l.wildcards[0];
  s.wildcards[1] = l.wildcards[1];
  s.defaultColumns = l.defaultColumns ? 1 : 0;
  s.dateFormat.listingWord = l.listingWord;
  s.pathFlags[0] = l.partitionedDataSet ? 1 : 0;
  s.pathFlags[1] = l.library ? 1 : 0;
  s.pathDepth = l.pathDepth;
  std::memcpy(s.currentDirectory, l.currentDirectory, sizeof s.currentDirectory);
}

}  // namespace ftpcore::listing
