// Test certificates through the library (see test_certificates.h).
#include "test_certificates.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>

namespace platform::testing {
namespace {

constexpr long kDay = 24L * 60 * 60;
constexpr int kRsaBits = 2048;

EVP_PKEY* newKey(bool rsa) {
  EVP_PKEY* key = rsa ? EVP_RSA_gen(kRsaBits) : EVP_EC_gen("P-256");
  if (!key) throw std::runtime_error("the library made no key");
  return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!extension) throw std::runtime_error("the library refused an extension");
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

struct Made {
  X509* certificate;
  EVP_PKEY* key;
};

// A certificate for `name`, valid from `fromDays` to `toDays` around now,
// signed by `issuer` (itself when null).
Made makeCertificate(const char* name, const char* altNames, bool authority, long fromDays, long toDays,
                     const Made* issuer, bool rsa) {
  static long serial = 1;
  Made made{X509_new(), newKey(rsa)};
  X509_set_version(made.certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(made.certificate), serial++);
  X509_gmtime_adj(X509_getm_notBefore(made.certificate), fromDays * kDay);
  X509_gmtime_adj(X509_getm_notAfter(made.certificate), toDays * kDay);
  X509_set_pubkey(made.certificate, made.key);
  X509_NAME* subject = X509_get_subject_name(made.certificate);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
  X509* signer = issuer ? issuer->certificate : made.certificate;
  X509_set_issuer_name(made.certificate, X509_get_subject_name(signer));
  if (authority) {
    addExtension(made.certificate, signer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(made.certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    addExtension(made.certificate, signer, NID_basic_constraints, "CA:FALSE");
    addExtension(made.certificate, signer, NID_ext_key_usage, "serverAuth");
  }
  if (altNames) addExtension(made.certificate, signer, NID_subject_alt_name, altNames);
  if (!X509_sign(made.certificate, issuer ? issuer->key : made.key, EVP_sha256()))
    throw std::runtime_error("the library did not sign");
  return made;
}

void writeCertificate(X509* certificate, const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file || !PEM_write_X509(file, certificate)) throw std::runtime_error("cannot write " + path);
  std::fclose(file);
}

void writeKey(EVP_PKEY* key, const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  FILE* file = fd < 0 ? nullptr : fdopen(fd, "w");
  if (!file || !PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr))
    throw std::runtime_error("cannot write " + path);
  std::fclose(file);
}

std::string fingerprintOf(X509* certificate) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  X509_digest(certificate, EVP_sha256(), digest, &length);
  std::string text;
  char byte[4];
  for (unsigned i = 0; i < length; ++i) {
    std::snprintf(byte, sizeof byte, i ? ":%02X" : "%02X", digest[i]);
    text += byte;
  }
  return text;
}

CertificatePair keep(Made made, const std::string& folder, const std::string& name) {
  CertificatePair pair{folder + "/" + name + ".pem", folder + "/" + name + ".key", fingerprintOf(made.certificate)};
  writeCertificate(made.certificate, pair.certificate);
  writeKey(made.key, pair.key);
  X509_free(made.certificate);
  EVP_PKEY_free(made.key);
  return pair;
}

}  // namespace

TestCertificates makeTestCertificates(const std::string& folder, bool rsa) {
  constexpr const char* kLoopbackNames = "IP:127.0.0.1,DNS:localhost";
  TestCertificates made;
  Made authority = makeCertificate("Ondrel Test Authority", nullptr, true, -1, 30, nullptr, rsa);
  made.authority = folder + "/authority.pem";
  writeCertificate(authority.certificate, made.authority);
  made.server = keep(makeCertificate("127.0.0.1", kLoopbackNames, false, -1, 30, &authority, rsa), folder, "server");
  made.otherHost = keep(makeCertificate("other.invalid", "DNS:other.invalid", false, -1, 30, &authority, rsa), folder,
                        "other");
  made.expired = keep(makeCertificate("127.0.0.1", kLoopbackNames, false, -30, -1, &authority, rsa), folder, "expired");
  made.selfSigned = keep(makeCertificate("127.0.0.1", kLoopbackNames, false, -1, 30, nullptr, rsa), folder, "self");
  X509_free(authority.certificate);
  EVP_PKEY_free(authority.key);
  return made;
}

}  // namespace platform::testing
