// Entries held back until the listing is over: symbolic links, which are
// directories when the server lets us change into them.
#pragma once

#include <vector>

#include <ftpcore.h>

namespace ftpcore::listing {

class HeldLinks {
 public:
  // The room of the largest block tried; an entry takes its name's length
  // plus 183 bytes of it.
  static constexpr size_t kRoom = 8192 - 6;
  // False when the entry does not fit: it is then delivered as it stands.
  bool hold(const FTPDIRENTRY& entry);
  std::vector<FTPDIRENTRY>& entries() { return entries_; }

 private:
  std::vector<FTPDIRENTRY> entries_;
  size_t used_ = 0;
};

}  // namespace ftpcore::listing
