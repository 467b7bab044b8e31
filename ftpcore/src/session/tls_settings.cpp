// The session's TLS settings by name (see tls_settings.h).
#include "session/tls_settings.h"

#include <platform/kernel.h>
#include <platform/shared/text_case.h>

#include <cctype>

#include "session/tls_state.h"

namespace ftpcore::settings {

namespace {

constexpr const char* kLevelWords[] = {"off", "when-offered", "required"};
constexpr size_t kValueMax = 260;
constexpr char kAbsentValue[] = "\x01";

bool validFingerprint(const std::string& text) {
  size_t digits = 0;
  for (char c : text) {
    if (c == ':') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    ++digits;
  }
  return digits == 64;
}

}  // namespace

bool isTlsSetting(const std::string& name) {
  for (const char* known : kTlsNames)
    if (platform::equalsIgnoreCase(name, known)) return true;
  return false;
}

bool setTlsSetting(Session& s, const std::string& name, const std::string& value) {
  TlsState& t = tlsState(s);
  if (value.size() > kValueMax) return false;
  if (platform::equalsIgnoreCase(name, kTlsLevelName)) {
    for (WORD level = 0; level <= FTPTLS_REQUIRED; ++level) {
      if (!platform::equalsIgnoreCase(value, kLevelWords[level])) continue;
      t.level = level;
      t.levelChosen = true;
      return true;
    }
    return false;
  }
  bool clear = value.empty() || value == "-";
  if (platform::equalsIgnoreCase(name, kTlsFingerprintName)) {
    if (!clear && !validFingerprint(value)) return false;
    t.fingerprint = clear ? "" : value;
    return true;
  }
  if (platform::equalsIgnoreCase(name, kTlsCertificateFileName)) {
    t.certificateFile = clear ? "" : value;
    return true;
  }
  return false;
}

std::string tlsSettingText(Session& s, const std::string& name) {
  TlsState& t = tlsState(s);
  if (platform::equalsIgnoreCase(name, kTlsLevelName)) return kLevelWords[t.level <= FTPTLS_REQUIRED ? t.level : 0];
  if (platform::equalsIgnoreCase(name, kTlsFingerprintName)) return t.fingerprint;
  if (platform::equalsIgnoreCase(name, kTlsCertificateFileName)) return t.certificateFile;
  return {};
}

void readTlsKeys(Session& s, const char* section, const char* fileName) {
  char value[kValueMax + 1];
  for (const char* name : kTlsNames) {
    GetPrivateProfileString(section, name, kAbsentValue, value, sizeof value, fileName);
    if (std::string(value) != kAbsentValue) setTlsSetting(s, name, value);
  }
}

bool writeTlsKeys(Session& s, const char* section, const char* fileName, bool newFile) {
  TlsState& t = tlsState(s);
  if (newFile && !t.levelChosen) t.level = FTPTLS_WHEN_OFFERED;
  bool written = true;
  for (const char* name : kTlsNames) {
    std::string value = tlsSettingText(s, name);
    bool empty = value.empty();
    written = WritePrivateProfileString(section, name, empty ? nullptr : value.c_str(), fileName) && written;
  }
  return written;
}

}  // namespace ftpcore::settings
