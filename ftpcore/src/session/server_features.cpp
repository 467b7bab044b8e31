// The lines of a FEAT reply read into the ServerFeatures record, and the
// session's record asked. A line
// is bounded by the reply reader; here nothing is read past its end and
// nothing a server writes is kept but the bits.
#include <cctype>
#include <cstring>

#include "session/server_features.h"

#include "session/session.h"

namespace ftpcore {

namespace {

struct NamedBit {
  const char* name;
  WORD bit;
};

// Features whose line is the name alone (words after it are ignored).
constexpr NamedBit kPlainFeatures[] = {
    {"EPSV", kFeatureEpsv}, {"EPRT", kFeatureEprt}, {"SIZE", kFeatureSize}, {"MDTM", kFeatureMdtm},
    {"UTF8", kFeatureUtf8}, {"PBSZ", kFeaturePbsz}, {"PROT", kFeatureProt},
};

constexpr NamedBit kFacts[] = {
    {"type", kFactType}, {"size", kFactSize}, {"modify", kFactModify}, {"perm", kFactPerm}, {"unique", kFactUnique},
};

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// The first and the last line of the reply: three digits, then '-', a
// space or the end.
bool isCodeLine(const char* line) {
  for (int i = 0; i < 3; ++i)
    if (line[i] < '0' || line[i] > '9') return false;
  return line[3] == '-' || line[3] == ' ' || line[3] == 0;
}

bool sameText(const char* a, size_t length, const char* b) {
  if (std::strlen(b) != length) return false;
  for (size_t i = 0; i < length; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The word at `at` up to a space, tab or the end; `at` moves past it.
size_t takeWord(const char*& at, const char** word) {
  while (isSpace(*at)) ++at;
  *word = at;
  while (*at && !isSpace(*at)) ++at;
  return size_t(at - *word);
}

// "type*;size*;modify*;perm;unique;": each fact ends in ';', a '*' marks
// the facts the server sends unless told otherwise.
void readFacts(ServerFeatures& features, const char* list, size_t length) {
  size_t start = 0;
  while (start < length) {
    size_t end = start;
    while (end < length && list[end] != ';') ++end;
    size_t nameLength = end - start;
    bool on = nameLength > 0 && list[start + nameLength - 1] == '*';
    if (on) --nameLength;
    for (const NamedBit& fact : kFacts) {
      if (!sameText(list + start, nameLength, fact.name)) continue;
      features.mlstFacts |= fact.bit;
      if (on) features.mlstFactsOn |= fact.bit;
    }
    start = end + 1;
  }
}

// "AUTH TLS", or several mechanisms: "AUTH TLS;SSL", "AUTH SSL TLS".
bool namesTls(const char* at) {
  for (;;) {
    while (*at == ';' || *at == ',' || isSpace(*at)) ++at;
    if (!*at) return false;
    const char* word = at;
    while (*at && *at != ';' && *at != ',' && !isSpace(*at)) ++at;
    if (sameText(word, size_t(at - word), "TLS")) return true;
  }
}

}  // namespace

void readFeatureLine(ServerFeatures& features, const char* line) {
  if (!line) return;
  // The first and the last line carry the reply code and name nothing.
  // Feature lines begin with a space; a few servers leave it out, and
  // their lines are read alike.
  if (isCodeLine(line)) return;
  const char* at = line;
  const char* name = nullptr;
  size_t nameLength = takeWord(at, &name);
  if (nameLength == 0) return;
  for (const NamedBit& plain : kPlainFeatures)
    if (sameText(name, nameLength, plain.name)) features.offers |= plain.bit;
  const char* argument = nullptr;
  if (sameText(name, nameLength, "REST")) {
    size_t length = takeWord(at, &argument);
    if (sameText(argument, length, "STREAM")) features.offers |= kFeatureRestStream;
  } else if (sameText(name, nameLength, "MLST")) {
    features.offers |= kFeatureMlst;
    size_t length = takeWord(at, &argument);
    readFacts(features, argument, length);
  } else if (sameText(name, nameLength, "AUTH")) {
    if (namesTls(at)) features.offers |= kFeatureAuthTls;
  }
}

const ServerFeatures& serverFeatures(const Session& s) { return s.features; }

bool serverOffers(const Session& s, WORD feature) { return (s.features.offers & feature) != 0; }

}  // namespace ftpcore
