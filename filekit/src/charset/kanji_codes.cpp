// Kanji code arithmetic and the tables behind it.
#include "charset/kanji_codes.h"

#include <algorithm>
#include <array>
#include <utility>

namespace filekit::charset {

namespace {

struct CodePair {
  WORD from;
  WORD to;
};

constexpr CodePair kIbmExtension[] = {
#include "charset/ibm_extension_pairs.inc"
};
static_assert(std::size(kIbmExtension) == 385);

// Shift_JIS to DEC Kanji for the IBM characters DEC Kanji has a place for.
constexpr CodePair kDecExtension[] = {
    {0xFA4A, 0xADB5}, {0xFA4B, 0xADB6}, {0xFA4C, 0xADB7}, {0xFA4D, 0xADB8}, {0xFA4E, 0xADB9},
    {0xFA4F, 0xADBA}, {0xFA50, 0xADBB}, {0xFA51, 0xADBC}, {0xFA52, 0xADBD}, {0xFA53, 0xADBE},
    {0xFA54, 0xA2CC}, {0xFA58, 0xADEA}, {0xFA59, 0xADE2}, {0xFA5A, 0xADE4}, {0xFA5B, 0xA2E8},
};

// Three IBM characters that JIS X 0208 holds (right side in 8-bit form).
constexpr CodePair kIbmInJisX0208[] = {{0xFA54, 0xA2CC}, {0xFA5B, 0xA2E8}, {0xFAD0, 0xB9B7}};

// Full-width JIS forms of the half-width bytes 0xA0 + i (entry 0 empty).
constexpr WORD kFullWidthJis[64] = {
    0x0000, 0x2123, 0x2156, 0x2157, 0x2122, 0x2126, 0x2572, 0x2521, 0x2523, 0x2525, 0x2527, 0x2529, 0x2563,
    0x2565, 0x2567, 0x2543, 0x213C, 0x2522, 0x2524, 0x2526, 0x2528, 0x252A, 0x252B, 0x252D, 0x252F, 0x2531,
    0x2533, 0x2535, 0x2537, 0x2539, 0x253B, 0x253D, 0x253F, 0x2541, 0x2544, 0x2546, 0x2548, 0x254A, 0x254B,
    0x254C, 0x254D, 0x254E, 0x254F, 0x2552, 0x2555, 0x2558, 0x255B, 0x255E, 0x255F, 0x2560, 0x2561, 0x2562,
    0x2564, 0x2566, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x256D, 0x256F, 0x2573, 0x212B, 0x212C,
};

// Second bytes of the voiced and semi-voiced katakana of JIS row 0x25.
constexpr BYTE kVoiced[21] = {0x2C, 0x2E, 0x30, 0x32, 0x34, 0x36, 0x38, 0x3A, 0x3C, 0x3E, 0x40,
                              0x42, 0x45, 0x47, 0x49, 0x50, 0x53, 0x56, 0x59, 0x5C, 0x74};
constexpr BYTE kSemiVoiced[5] = {0x51, 0x54, 0x57, 0x5A, 0x5D};
constexpr BYTE kVoicedMark = 0xDE;
constexpr BYTE kSemiVoicedMark = 0xDF;

template <size_t N>
bool lookUp(const CodePair (&pairs)[N], WORD from, WORD& to) {
  for (const CodePair& pair : pairs) {
    if (pair.from != from) continue;
    to = pair.to;
    return true;
  }
  return false;
}

template <size_t N>
bool lookUpBackwards(const CodePair (&pairs)[N], WORD to, WORD& from) {
  for (const CodePair& pair : pairs) {
    if (pair.to != to) continue;
    from = pair.from;
    return true;
  }
  return false;
}

int halfWidthIndex(WORD jis) {
  for (int i = 1; i < 64; ++i)
    if (kFullWidthJis[i] == jis) return i;
  return 0;
}

bool contains(const BYTE* list, size_t count, BYTE b) { return std::find(list, list + count, b) != list + count; }

}  // namespace

WORD shiftJisToJis(BYTE lead, BYTE trail) {
  int l = lead >= 0xE0 ? lead - 0x40 : lead;
  int high = (l - 0x81) * 2 + 0x21;
  int low;
  if (trail >= 0x9F) {
    ++high;
    low = trail - 0x7E;
  } else {
    low = trail - (trail >= 0x80 ? 0x20 : 0x1F);
  }
  return WORD(((high & 0xFF) << 8) | (low & 0xFF));
}

WORD jisToShiftJis(BYTE high, BYTE low) {
  int lead = ((high - 0x21) >> 1) + 0x81;
  if (lead > 0x9F) lead += 0x40;
  int trail = (high & 1) ? low + 0x1F + (low >= 0x60 ? 1 : 0) : low + 0x7E;
  return WORD(((lead & 0xFF) << 8) | (trail & 0xFF));
}

UserDefinedKind userDefinedConversion(BYTE lead, BYTE trail, WORD& code) {
  if (lookUp(kIbmInJisX0208, WORD(lead << 8 | trail), code)) return UserDefinedKind::JisX0208;
  if (lead >= 0xF0 && lead <= 0xF4 && isShiftJisTrail(trail) && trail != 0x7F) {
    // The arithmetic continued past row 94 lands in rows 0x7F on; the user
    // area of JIS X 0212 is rows 0x75 to 0x7E.
    code = WORD(shiftJisToJis(lead, trail) - 0x0A00);
    return UserDefinedKind::JisX0212;
  }
  return UserDefinedKind::None;
}

WORD userDefinedToShiftJis(BYTE high, BYTE low) {
  if (high < 0x75 || high > 0x7E || !isJisByte(low)) return 0;
  return jisToShiftJis(BYTE(high + 0x0A), low);
}

bool ibmExtensionToJisX0212(WORD shiftJis, WORD& code) {
  const CodePair* end = std::end(kIbmExtension);
  const CodePair* found = std::lower_bound(std::begin(kIbmExtension), end, shiftJis,
                                           [](const CodePair& p, WORD key) { return p.from < key; });
  if (found == end || found->from != shiftJis) return false;
  code = found->to;
  return true;
}

bool jisX0212ToIbmExtension(WORD code, WORD& shiftJis) {
  static const auto reversed = [] {
    std::array<CodePair, std::size(kIbmExtension)> pairs;
    for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = {kIbmExtension[i].to, kIbmExtension[i].from};
    std::sort(pairs.begin(), pairs.end(), [](const CodePair& a, const CodePair& b) { return a.from < b.from; });
    return pairs;
  }();
  auto found = std::lower_bound(reversed.begin(), reversed.end(), code,
                                [](const CodePair& p, WORD key) { return p.from < key; });
  if (found == reversed.end() || found->from != code) return false;
  shiftJis = found->to;
  return true;
}

bool shiftJisToDecKanji(BYTE lead, BYTE trail, WORD& code) {
  if (lookUp(kDecExtension, WORD(lead << 8 | trail), code)) return true;
  if (lead >= 0xFA && lead <= 0xFC) {
    static constexpr BYTE kLowLeads[3] = {0xC0, 0xC2, 0xC4};
    static constexpr BYTE kHighLeads[3] = {0xC1, 0xC3, 0xBA};
    const int which = lead - 0xFA;
    if (trail >= 0x40 && trail <= 0x7E) code = WORD(kLowLeads[which] << 8 | (trail - 31));
    else if (trail >= 0x80 && trail <= 0x9E) code = WORD(kLowLeads[which] << 8 | (trail - 32));
    else if (trail >= 0x9F && trail <= 0xFC) code = WORD(kHighLeads[which] << 8 | (trail - 126));
    else return false;
    return true;
  }
  if (lead >= 0xF0 && lead <= 0xF9 && isShiftJisTrail(trail) && trail != 0x7F) {
    if (trail <= 0x9E) code = WORD((2 * lead - 319) << 8 | (trail - (trail >= 0x80 ? 32 : 31)));
    else code = WORD((2 * lead - 318) << 8 | (trail - 126));
    return true;
  }
  return false;
}

bool decKanjiToShiftJis(BYTE lead, BYTE trail, WORD& shiftJis) {
  if (lookUpBackwards(kDecExtension, WORD(lead << 8 | trail), shiftJis)) return true;
  if (!isJisByte(trail)) return false;
  auto lowForm = [&](BYTE sjisLead) {
    shiftJis = WORD(sjisLead << 8 | (trail + (trail >= 0x60 ? 32 : 31)));
    return trail <= 0x7E;
  };
  switch (lead) {
    case 0xC0: return lowForm(0xFA);
    case 0xC2: return lowForm(0xFB);
    case 0xC4: return lowForm(0xFC);
    case 0xC1: shiftJis = WORD(0xFA00 | (trail + 126)); return true;
    case 0xC3: shiftJis = WORD(0xFB00 | (trail + 126)); return true;
    case 0xBA: shiftJis = WORD(0xFC00 | (trail + 126)); return true;
    default: break;
  }
  if (lead < 0xA1 || lead > 0xB4) return false;
  const BYTE sjisLead = BYTE(0xF0 + (lead - 0xA1) / 2);
  const bool odd = (lead & 1) != 0;
  shiftJis = WORD(sjisLead << 8 | (odd ? trail + (trail >= 0x60 ? 32 : 31) : trail + 126));
  return true;
}

WORD fullWidthOf(BYTE halfWidth) {
  const WORD jis = kFullWidthJis[halfWidth - 0xA0];
  return jisToShiftJis(BYTE(jis >> 8), BYTE(jis));
}

int halfWidthOf(WORD jis, BYTE out[2]) {
  if (int i = halfWidthIndex(jis)) {
    out[0] = BYTE(0xA0 + i);
    return 1;
  }
  if ((jis >> 8) != 0x25) return 0;
  const BYTE low = BYTE(jis);
  WORD plain = 0;
  BYTE mark = 0;
  if (low == 0x74) {
    plain = 0x2526;  // VU is U with the voiced mark
    mark = kVoicedMark;
  } else if (contains(kVoiced, std::size(kVoiced), low)) {
    plain = WORD(jis - 1);
    mark = kVoicedMark;
  } else if (contains(kSemiVoiced, std::size(kSemiVoiced), low)) {
    plain = WORD(jis - 2);
    mark = kSemiVoicedMark;
  }
  int i = plain ? halfWidthIndex(plain) : 0;
  if (!i) return 0;
  out[0] = BYTE(0xA0 + i);
  out[1] = mark;
  return 2;
}

WORD soundMarked(BYTE halfWidth, WORD fullWidth, BYTE mark) {
  const BYTE trail = BYTE(fullWidth);
  if (mark == kVoicedMark) {
    if (halfWidth == 0xB3) return 0x8394;  // VU
    bool voiceable = (halfWidth >= 0xB6 && halfWidth <= 0xC4) || (halfWidth >= 0xCA && halfWidth <= 0xCE);
    if (voiceable && ((trail >= 0x4A && trail <= 0x67) || (trail >= 0x6E && trail <= 0x7A))) return WORD(fullWidth + 1);
  }
  if (mark == kSemiVoicedMark && halfWidth >= 0xCA && halfWidth <= 0xCE && trail >= 0x6E && trail <= 0x7A)
    return WORD(fullWidth + 2);
  return 0;
}

}  // namespace filekit::charset
