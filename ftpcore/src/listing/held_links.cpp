#include "listing/held_links.h"

#include <cstring>

namespace ftpcore::listing {

bool HeldLinks::hold(const FTPDIRENTRY& entry) {
  const size_t needed = 183 + strnlen(entry.name, sizeof entry.name);
  if (used_ + needed > kRoom) return false;
  used_ += needed;
  entries_.push_back(entry);
  return true;
}

}  // namespace ftpcore::listing
