#include "servertypes/server_table.h"

#include <iterator>

namespace ftpcore {

namespace {

using enum ServerType;

inline constexpr int kProfileRow = typeCode(Profile);

// layout: family, name col/len, size col/len, date col/len, attribute col/len
// behaviour: traits, columns, directory style, "<DIR>" column, date style
// clang-format off
constexpr ServerRow kRows[kProfileRow] = {
    {.type = Unknown, .layout = {0, 0, 0, 0, 0, 0, 0, 0, 0}, .behaviour = {0x0000, 0x0000, 0, 0, 0x0000},
     .wildcards = {'*', 0}},
    {.type = Unix, .layout = {1, 55, 255, 32, 9, 42, 12, 1, 10}, .behaviour = {0x4949, 0x001F, 1, 0, 0x0005},
     .wildcards = {'*', '?'}, .rule = ListingRule::Unix, .data = kDataDrainOnClose, .quirks = kQuirkShortListing},
    {.type = UnixBsd, .layout = {1, 55, 255, 32, 9, 42, 12, 1, 10}, .behaviour = {0x4949, 0x001F, 1, 0, 0x0005},
     .wildcards = {'*', '?'}, .rule = ListingRule::Unix, .data = kDataDrainOnClose, .quirks = kQuirkNameListExtras},
    {.type = VictoriaCollege, .layout = {1, 1, 255, 16, 8, 25, 12, 0, 0}, .behaviour = {0x4949, 0x001F, 0, 0, 0x0045},
     .wildcards = {'*', '?'}, .rule = ListingRule::VictoriaCollege, .data = kDataDrainOnClose,
     .quirks = kQuirkDetailsWithDashD},
    {.type = NetWareA, .layout = {1, 62, 255, 30, 9, 46, 12, 3, 10}, .behaviour = {0x004D, 0x001F, 1, 0, 0x0005},
     .wildcards = {'*', '?'}, .rule = ListingRule::NetWareA, .data = kDataDrainOnClose, .quirks = kQuirkNoListOptions},
    {.type = NetWareB, .layout = {1, 62, 255, 35, 9, 45, 15, 3, 10}, .behaviour = {0x004D, 0x001F, 1, 0, 0x2806},
     .wildcards = {'*', '?'}, .rule = ListingRule::NetWareB, .splitter = PathSplitter::NetWareVolume},
    {.type = WindowsNtUnix, .layout = {1, 58, 255, 35, 9, 45, 12, 1, 10}, .behaviour = {0x00CD, 0x001F, 1, 0, 0x0005},
     .wildcards = {'*', '?'}, .rule = ListingRule::Unix, .quirks = kQuirkPwdShowsNtForm | kQuirkAccessDeniedLine},
    {.type = MultiNetVms, .layout = {7, 1, 255, 23, 7, 32, 17, 0, 0}, .behaviour = {0x508B, 0x001F, 2, 0, 0x0006},
     .wildcards = {'*', '%'}, .rule = ListingRule::MultiNetVms},
    {.type = UltrixModeA, .layout = {7, 1, 255, 0, 0, 0, 0, 0, 0}, .behaviour = {0x500B, 0x001F, 2, 0, 0x0086},
     .wildcards = {'*', '%'}, .rule = ListingRule::UltrixVms, .quirks = kQuirkUnquotedPwd},
    {.type = UltrixModeB, .layout = {7, 1, 255, 0, 0, 0, 0, 0, 0}, .behaviour = {0x500B, 0x0000, 0, 0, 0x0000},
     .wildcards = {'*', '%'}, .quirks = kQuirkUnquotedPwd | kQuirkDetailsOverLines},
    {.type = WollongongVms, .layout = {7, 1, 255, 42, 9, 22, 17, 0, 0}, .behaviour = {0x405B, 0x001F, 2, 0, 0x0006},
     .wildcards = {'*', '%'}, .rule = ListingRule::Vms, .secondRowWhen = SecondRow::OldVersion},
    {.type = WollongongVmsOld, .layout = {7, 1, 255, 44, 9, 27, 17, 0, 0},
     .behaviour = {0x405B, 0x001F, 2, 0, 0x1806}, .wildcards = {'*', '%'}},
    {.type = CmuVms, .layout = {7, 1, 255, 46, 7, 64, 17, 0, 0}, .behaviour = {0x508B, 0x001B, 2, 0, 0x0006},
     .wildcards = {'*', '%'}, .rule = ListingRule::Vms},
    {.type = VmsTypeA, .layout = {7, 1, 255, 42, 9, 22, 17, 0, 0}, .behaviour = {0x4013, 0x001F, 2, 0, 0x0006},
     .wildcards = {'*', '%'}, .rule = ListingRule::VmsTypeA, .data = kDataDrainOnClose},
    {.type = VmsTypeB, .layout = {7, 1, 255, 0, 0, 0, 0, 0, 0}, .behaviour = {0x4093, 0x0000, 4, 0, 0x0000},
     .wildcards = {'*', '%'}, .rule = ListingRule::Vms},
    {.type = Ondrel, .layout = {16, 46, 255, 37, 9, 13, 15, 1, 10}, .behaviour = {0x208D, 0x001F, 3, 30, 0x0039},
     .wildcards = {'*', '?'}, .quirks = kQuirkPwdShowsOndrelForm | kQuirkSendsClock},
    {.type = WollongongDos, .layout = {16, 1, 12, 23, 8, 37, 20, 0, 0}, .behaviour = {0x000D, 0x001B, 3, 26, 0x5806},
     .wildcards = {'*', '?'}},
    {.type = NcsaDos, .layout = {16, 1, 12, 17, 8, 26, 15, 0, 0}, .behaviour = {0x000D, 0x001B, 3, 20, 0x0023},
     .wildcards = {'*', '?'}},
    {.type = Ka9qDos, .layout = {16, 1, 12, 14, 10, 25, 14, 0, 0}, .behaviour = {0x008D, 0x001B, 0, 0, 0x0123},
     .wildcards = {'*', '?'}, .rule = ListingRule::Ka9q, .splitter = PathSplitter::Ka9q},
    {.type = WindowsNtDos, .layout = {16, 40, 255, 30, 9, 1, 17, 0, 0}, .behaviour = {0x008D, 0x001B, 3, 25, 0x0223},
     .wildcards = {'*', '?'}, .quirks = kQuirkPwdShowsNtForm | kQuirkAccessDeniedLine},
    {.type = Os2, .layout = {16, 54, 255, 10, 9, 36, 16, 25, 4}, .behaviour = {0x404F, 0x001F, 0, 0, 0x0423},
     .wildcards = {'*', '?'}, .rule = ListingRule::Os2, .quirks = kQuirkReturnsAfterRefusal},
    {.type = MacTelnetA, .layout = {0, 1, 23, 24, 8, 48, 16, 41, 4}, .behaviour = {0x4807, 0x001F, 0, 0, 0x0039},
     .wildcards = {'*', '?'}, .rule = ListingRule::MacTelnetA, .splitter = PathSplitter::MacVolume,
     .data = kDataDrainOnClose | kDataAbortReplyLater, .quirks = kQuirkShortensNames | kQuirkMacBinary},
    {.type = MacTelnetB, .layout = {0, 38, 255, 9, 8, 19, 12, 1, 4}, .behaviour = {0x4807, 0x001F, 0, 0, 0x0005},
     .wildcards = {'*', '?'}, .rule = ListingRule::MacTelnetB, .splitter = PathSplitter::MacVolume},
    {.type = IbmVm, .layout = {0, 1, 18, 0, 0, 54, 14, 19, 3}, .behaviour = {0x000A, 0x001F, 0, 0, 0x0023},
     .wildcards = {'*', '%'}, .rule = ListingRule::IbmVm},
    {.type = IbmMvs, .layout = {0, 55, 255, 27, 4, 15, 8, 33, 20}, .behaviour = {0x0003, 0x000F, 0, 0, 0x00A3},
     .wildcards = {'*', '%'}, .rule = ListingRule::IbmMvs, .splitter = PathSplitter::Mvs,
     .secondRowWhen = SecondRow::PartitionedDataSet, .quirks = kQuirkChangesAsGiven},
    {.type = IbmMvsMembers, .layout = {0, 1, 9, 41, 5, 26, 8, 59, 8}, .behaviour = {0x0003, 0x000F, 0, 0, 0x0021},
     .wildcards = {'*', '%'}},
    {.type = As400, .layout = {0, 42, 22, 13, 9, 24, 17, 64, 10}, .behaviour = {0x0000, 0x001F, 0, 0, 0x0023},
     .wildcards = {'*', 0}, .rule = ListingRule::As400, .splitter = PathSplitter::As400,
     .quirks = kQuirkListsUnderDirectory | kQuirkFirstCharacterNotWild | kQuirkLibraryTree | kQuirkDeletesWithDltf},
    {.type = Tops20, .layout = {0, 33, 255, 1, 12, 14, 15, 0, 0}, .behaviour = {0x40CF, 0x001B, 0, 0, 0x2006},
     .wildcards = {'*', '%'}, .rule = ListingRule::Tops20, .splitter = PathSplitter::Tops20,
     .data = kDataDrainOnClose, .quirks = kQuirkDirectoryHeader},
    {.type = Mts, .layout = {0, 32, 255, 8, 8, 19, 12, 1, 4}, .behaviour = {0x008C, 0x001F, 0, 0, 0x0005},
     .wildcards = {'?', 0}, .rule = ListingRule::Mts, .splitter = PathSplitter::Mts, .data = kDataDrainOnClose},
    {.type = Hp3000, .layout = {0, 1, 8, 0, 0, 0, 0, 25, 2}, .behaviour = {0x0000, 0x0016, 0, 0, 0x0000},
     .wildcards = {'@', 0}, .rule = ListingRule::Hp3000, .quirks = kQuirkDiscLimit},
};
// clang-format on

// A row out of place would give one type another's layout.
constexpr bool rowsInTypeOrder() {
  for (int i = 0; i < kProfileRow; ++i)
    if (typeCode(kRows[i].type) != i) return false;
  return true;
}
static_assert(std::size(kRows) == kServerTypeCount - 1 && rowsInTypeOrder(), "one row per built-in type, in order");

// The second rows follow the rows that use them.
static_assert(kRows[typeCode(WollongongVms) + 1].type == WollongongVmsOld &&
                  kRows[typeCode(IbmMvs) + 1].type == IbmMvsMembers,
              "second rows follow their types");

ServerRow profileRow{.type = Profile, .layout = {}, .behaviour = {}, .wildcards = {'*', 0}};

}  // namespace

const ServerRow& serverRow(WORD type) {
  if (type == Profile) return profileRow;
  return kRows[type < kProfileRow ? type : 0];
}

void setProfileRow(const ListingLayout& layout, const ServerBehaviour& behaviour, Wildcards marks) {
  profileRow.layout = layout;
  profileRow.behaviour = behaviour;
  profileRow.wildcards = marks;
}

}  // namespace ftpcore
