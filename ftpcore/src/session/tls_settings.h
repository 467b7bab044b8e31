// The session's TLS settings by name, as the settings file and the command
// language carry them: TLS-LEVEL (off, when-offered, required),
// TLS-FINGERPRINT and TLS-CERTIFICATE-FILE. They live beside the settings
// record, which keeps its layout.
#pragma once

#include <string>

#include "session/session.h"

namespace ftpcore::settings {

inline constexpr const char* kTlsLevelName = "TLS-LEVEL";
inline constexpr const char* kTlsFingerprintName = "TLS-FINGERPRINT";
inline constexpr const char* kTlsCertificateFileName = "TLS-CERTIFICATE-FILE";
inline constexpr const char* kTlsNames[] = {kTlsLevelName, kTlsFingerprintName, kTlsCertificateFileName};

bool isTlsSetting(const std::string& name);
// False when the value does not fit the setting.
bool setTlsSetting(Session& s, const std::string& name, const std::string& value);
std::string tlsSettingText(Session& s, const std::string& name);

// The connection file's keys; a file without TLS-LEVEL leaves the level as
// it is. A file written for the first time gets "when-offered" unless a
// level was chosen.
void readTlsKeys(Session& s, const char* section, const char* fileName);
bool writeTlsKeys(Session& s, const char* section, const char* fileName, bool newFile);

}  // namespace ftpcore::settings
