// What the server offers beyond the basic command set, read once after
// login from its answer to FEAT and kept for the rest of the connection.
// Nothing here is used unless the server listed it: a server that does
// not know FEAT (500, 502) offers nothing and is served as before.
#pragma once

#include <ftpcore.h>

namespace ftpcore {

struct Session;

// Bits of ServerFeatures::offers, as FTPGETVALUE gives them.
enum FeatureBit : WORD {
  kFeatureEpsv = FTPFEAT_EPSV,
  kFeatureEprt = FTPFEAT_EPRT,
  kFeatureSize = FTPFEAT_SIZE,
  kFeatureMdtm = FTPFEAT_MDTM,
  kFeatureRestStream = FTPFEAT_REST_STREAM,  // REST STREAM
  kFeatureMlst = FTPFEAT_MLST,               // MLST, and with it MLSD
  kFeatureUtf8 = FTPFEAT_UTF8,
  kFeatureAuthTls = FTPFEAT_AUTH_TLS,  // AUTH with the TLS mechanism among its words
  kFeaturePbsz = FTPFEAT_PBSZ,
  kFeatureProt = FTPFEAT_PROT,
};

// Bits of the MLST facts the server names (and of those it marks on).
enum FactBit : WORD {
  kFactType = 0x0001,
  kFactSize = 0x0002,
  kFactModify = 0x0004,
  kFactPerm = 0x0008,
  kFactUnique = 0x0010,
};

struct ServerFeatures {
  BYTE asked;        // FEAT was sent on this connection
  BYTE listed;       // the server answered it with a feature list (211)
  WORD offers;       // kFeature... bits
  WORD mlstFacts;    // kFact... bits the MLST line names
  WORD mlstFactsOn;  // those of them marked with '*' (sent by default)
};

// One line of the FEAT reply into `features`: a feature line (a leading
// space, a name, optional words), or the reply's first or last line,
// which name nothing. Unknown features and malformed lines are passed by.
void readFeatureLine(ServerFeatures& features, const char* line);

// Whether the server of this connection listed the feature (a FeatureBit).
bool serverOffers(const Session& s, WORD feature);
const ServerFeatures& serverFeatures(const Session& s);

}  // namespace ftpcore
