// The facts MLSD and MLST give, by name and bit; OPTS MLST picks among
// them and FEAT lists them with a star for those picked.
#pragma once

#include <platform/types.h>

#include <iterator>

namespace ftpcore::server {

inline constexpr WORD kFactType = 0x01, kFactSize = 0x02, kFactModify = 0x04, kFactPerm = 0x08, kFactUnique = 0x10;
inline constexpr WORD kAllFacts = kFactType | kFactSize | kFactModify | kFactPerm | kFactUnique;

struct MachineFact {
  const char* name;
  WORD bit;
};
inline constexpr MachineFact kMachineFacts[] = {
    {"type", kFactType}, {"size", kFactSize}, {"modify", kFactModify}, {"perm", kFactPerm}, {"unique", kFactUnique},
};
inline constexpr size_t kMachineFactCount = std::size(kMachineFacts);

}  // namespace ftpcore::server
