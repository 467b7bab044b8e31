#include "listing/server_tables.h"

namespace ftpcore::listing {

namespace {

// family, name col/len, size col/len, date col/len, attribute col/len (1-based; 0 = absent)
constexpr ListingLayout kLayouts[kProfileRow] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},      {1, 55, 255, 32, 9, 42, 12, 1, 10}, {1, 55, 255, 32, 9, 42, 12, 1, 10},
    {1, 1, 255, 16, 8, 25, 12, 0, 0}, {1, 62, 255, 30, 9, 46, 12, 3, 10}, {1, 62, 255, 35, 9, 45, 15, 3, 10},
    {1, 58, 255, 35, 9, 45, 12, 1, 10}, {7, 1, 255, 23, 7, 32, 17, 0, 0}, {7, 1, 255, 0, 0, 0, 0, 0, 0},
    {7, 1, 255, 0, 0, 0, 0, 0, 0},    {7, 1, 255, 42, 9, 22, 17, 0, 0},  {7, 1, 255, 44, 9, 27, 17, 0, 0},
    {7, 1, 255, 46, 7, 64, 17, 0, 0}, {7, 1, 255, 42, 9, 22, 17, 0, 0},  {7, 1, 255, 0, 0, 0, 0, 0, 0},
    {16, 46, 255, 37, 9, 13, 15, 1, 10}, {16, 1, 12, 23, 8, 37, 20, 0, 0}, {16, 1, 12, 17, 8, 26, 15, 0, 0},
    {16, 1, 12, 14, 10, 25, 14, 0, 0}, {16, 40, 255, 30, 9, 1, 17, 0, 0}, {16, 54, 255, 10, 9, 36, 16, 25, 4},
    {0, 1, 23, 24, 8, 48, 16, 41, 4},  {0, 38, 255, 9, 8, 19, 12, 1, 4},  {0, 1, 18, 0, 0, 54, 14, 19, 3},
    {0, 55, 255, 27, 4, 15, 8, 33, 20}, {0, 1, 9, 41, 5, 26, 8, 59, 8},   {0, 42, 22, 13, 9, 24, 17, 64, 10},
    {0, 33, 255, 1, 12, 14, 15, 0, 0}, {0, 32, 255, 8, 8, 19, 12, 1, 4},  {0, 1, 8, 0, 0, 0, 0, 25, 2},
};

// traits, columns, directory style, "<DIR>" column, date style
constexpr ServerBehaviour kBehaviours[kProfileRow] = {
    {0x0000, 0x0000, 0, 0, 0x0000}, {0x4949, 0x001F, 1, 0, 0x0005}, {0x4949, 0x001F, 1, 0, 0x0005},
    {0x4949, 0x001F, 0, 0, 0x0045}, {0x004D, 0x001F, 1, 0, 0x0005}, {0x004D, 0x001F, 1, 0, 0x2806},
    {0x00CD, 0x001F, 1, 0, 0x0005}, {0x508B, 0x001F, 2, 0, 0x0006}, {0x500B, 0x001F, 2, 0, 0x0086},
    {0x500B, 0x0000, 0, 0, 0x0000}, {0x405B, 0x001F, 2, 0, 0x0006}, {0x405B, 0x001F, 2, 0, 0x1806},
    {0x508B, 0x001B, 2, 0, 0x0006}, {0x4013, 0x001F, 2, 0, 0x0006}, {0x4093, 0x0000, 4, 0, 0x0000},
    {0x208D, 0x001F, 3, 30, 0x0039}, {0x000D, 0x001B, 3, 26, 0x5806}, {0x000D, 0x001B, 3, 20, 0x0023},
    {0x008D, 0x001B, 0, 0, 0x0123}, {0x008D, 0x001B, 3, 25, 0x0223}, {0x404F, 0x001F, 0, 0, 0x0423},
    {0x4807, 0x001F, 0, 0, 0x0039}, {0x4807, 0x001F, 0, 0, 0x0005}, {0x000A, 0x001F, 0, 0, 0x0023},
    {0x0003, 0x000F, 0, 0, 0x00A3}, {0x0003, 0x000F, 0, 0, 0x0021}, {0x0000, 0x001F, 0, 0, 0x0023},
    {0x40CF, 0x001B, 0, 0, 0x2006}, {0x008C, 0x001F, 0, 0, 0x0005}, {0x0000, 0x0016, 0, 0, 0x0000},
};

constexpr Wildcards kWildcards[kProfileRow] = {
    {'*', 0},   {'*', '?'}, {'*', '?'}, {'*', '?'}, {'*', '?'}, {'*', '?'}, {'*', '?'}, {'*', '%'},
    {'*', '%'}, {'*', '%'}, {'*', '%'}, {'*', '%'}, {'*', '%'}, {'*', '%'}, {'*', '%'}, {'*', '?'},
    {'*', '?'}, {'*', '?'}, {'*', '?'}, {'*', '?'}, {'*', '?'}, {'*', '?'}, {'*', '?'}, {'*', '%'},
    {'*', '%'}, {'*', '%'}, {'*', 0},   {'*', '%'}, {'?', 0},   {'@', 0},
};

ListingLayout profileLayout{};
ServerBehaviour profileBehaviour{};
Wildcards profileWildcards{'*', 0};

}  // namespace

const ListingLayout& listingLayout(int row) {
  if (row == kProfileRow) return profileLayout;
  return kLayouts[row >= 0 && row < kProfileRow ? row : 0];
}

const ServerBehaviour& serverBehaviour(int row) {
  if (row == kProfileRow) return profileBehaviour;
  return kBehaviours[row >= 0 && row < kProfileRow ? row : 0];
}

Wildcards wildcards(int row) {
  if (row == kProfileRow) return profileWildcards;
  return kWildcards[row >= 0 && row < kProfileRow ? row : 0];
}

void setProfileRow(const ListingLayout& layout, const ServerBehaviour& behaviour, Wildcards marks) {
  profileLayout = layout;
  profileBehaviour = behaviour;
  profileWildcards = marks;
}

}  // namespace ftpcore::listing
