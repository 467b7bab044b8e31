// Certificates for the TLS tests, made with the library into a folder: a
// test authority, a server certificate it signs for 127.0.0.1 and
// localhost, and the faulty ones a client must refuse (another host's, an
// expired one, a self-signed one). Keys are written owner-only.
#pragma once

#include <string>

namespace platform::testing {

struct CertificatePair {
  std::string certificate;  // PEM file
  std::string key;          // PEM file, mode 0600
  std::string fingerprint;  // SHA-256, "AB:CD:..."
};

struct TestCertificates {
  std::string authority;       // PEM file of the test authority's certificate
  CertificatePair server;      // 127.0.0.1 and localhost, signed by the authority
  CertificatePair otherHost;   // "other.invalid", signed by the authority
  CertificatePair expired;     // 127.0.0.1, signed by the authority, ended yesterday
  CertificatePair selfSigned;  // 127.0.0.1, signed by itself
};

// Makes the set in `folder` (which must exist); RSA keys when `rsa`, else
// P-256. Fails the calling test when the library refuses.
TestCertificates makeTestCertificates(const std::string& folder, bool rsa = false);

}  // namespace platform::testing
