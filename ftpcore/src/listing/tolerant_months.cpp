// Month abbreviations of servers that list in their own language: German,
// French, Spanish, Italian, Dutch, Portuguese, Swedish, Norwegian and
// Danish short forms, with or without a closing '.'. Accented letters come
// as UTF-8 or as Latin-1 bytes; both are taken to Latin-1 lower case
// before the words are compared.
#include <cstring>

#include "listing/tolerant_tokens.h"

namespace ftpcore::listing {

namespace {

constexpr int kLongestMonthWord = 5;  // "juil.", "sept.", "févr." once folded
constexpr unsigned char kUtf8Latin1Lead = 0xC3;
constexpr unsigned char kUtf8Latin1Offset = 0x40;  // C3 xx stands for xx + 0x40
constexpr unsigned char kLatin1UpperFirst = 0xC0, kLatin1UpperLast = 0xDE, kLatin1Times = 0xD7;
constexpr unsigned char kCaseOffset = 0x20;

struct MonthWord {
  const char* word;  // Latin-1, lower case, without the '.'
  int month;
};

// English abbreviations are read before these; a word here that is also
// English (mar, jun, jul, nov) means the same month in every language.
constexpr MonthWord kMonthWords[] = {
    {"janv", 1},
    {"ene", 1},
    {"gen", 1},
    {"f\xe9vr", 2},
    {"f\xe9v", 2},
    {"fev", 2},
    {"feb", 2},
    {"m\xe4r", 3},
    {"mrz", 3},
    {"mrt", 3},
    {"mars", 3},
    {"avr", 4},
    {"abr", 4},
    {"mai", 5},
    {"mei", 5},
    {"maj", 5},
    {"mag", 5},
    {"juin", 6},
    {"giu", 6},
    {"juil", 7},
    {"lug", 7},
    {"ao\xfbt", 8},
    {"ago", 8},
    {"sept", 9},
    {"set", 9},
    {"okt", 10},
    {"ott", 10},
    {"out", 10},
    {"d\xe9"
     "c",
     12},
    {"dez", 12},
    {"des", 12},
    {"dic", 12},
};

unsigned char lowerLatin1(unsigned char c) {
  const bool upper = (c >= 'A' && c <= 'Z') || (c >= kLatin1UpperFirst && c <= kLatin1UpperLast && c != kLatin1Times);
  if (upper) return static_cast<unsigned char>(c + kCaseOffset);
  return c;
}

// The word in Latin-1 lower case without a closing '.'; false when it is
// too long to be a month or holds a byte no month word has.
bool fold(const char* text, int count, char (&out)[kLongestMonthWord + 1]) {
  if (count > 0 && text[count - 1] == '.') --count;
  int n = 0;
  for (int i = 0; i < count; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == kUtf8Latin1Lead && i + 1 < count)
      c = static_cast<unsigned char>(static_cast<unsigned char>(text[++i]) + kUtf8Latin1Offset);
    if (c < 'A' || n == kLongestMonthWord) return false;
    out[n++] = char(lowerLatin1(c));
  }
  out[n] = '\0';
  return n > 0;
}

}  // namespace

int localMonthNumber(const char* text, int count) {
  char word[kLongestMonthWord + 1];
  if (!fold(text, count, word)) return 0;
  for (const MonthWord& m : kMonthWords)
    if (std::strcmp(word, m.word) == 0) return m.month;
  return monthNumber(word, int(std::strlen(word)));  // "Jan." and the like
}

}  // namespace ftpcore::listing
