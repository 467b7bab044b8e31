// Settings files: the per-connection file's [FTP Server Data] and the
// global section of qftp.ini, with the snapshots that decide what to write.
#pragma once

#include <functional>
#include <string>

#include "settings/keyword_tables.h"

namespace ftpcore::settings {

inline constexpr const char kConnectionSection[] = "FTP Server Data";
inline constexpr const char kGlobalSection[] = "FTP Global Data";
inline constexpr const char kGlobalFile[] = "qftp.ini";
inline constexpr const char kMarkerKey[] = "Ondrel FTP";
inline constexpr const char kAbsent[] = "U____U";  // no such section; the default marking an absent key

// Snapshot A follows every read and write; snapshot B answers whether
// anything changed since the user last saved.
struct Snapshots {
  FTPSETTINGS* a;
  FTPSETTINGS* b;
};

// Receives each warning text (missing file, foreign file, bad value).
using WarningSink = std::function<void(const std::string&)>;

inline constexpr WORD kReadQuiet = 0x01;
inline constexpr WORD kReadDefaultsOnly = 0x02;

// Result codes: 0, 26 (missing or foreign settings file), 21 (write failed).
short readConnectionFile(FTPSETTINGS& settings, Snapshots snapshots, const char* fileName, WORD flags,
                         const WarningSink& warn);
short readGlobal(FTPSETTINGS& settings, Snapshots snapshots, WORD groups, int index, WORD flags,
                 const WarningSink& warn);
short writeConnectionFile(FTPSETTINGS& settings, Snapshots snapshots, bool force, const char* fileName);
short writeGlobal(FTPSETTINGS& settings, Snapshots snapshots, WORD groups, int index);

// Enters a settings file at the top of the recent-files list.
void rememberLastServer(const char* fileName);

// Names of stored settings that differ from snapshot B, joined by ", ".
bool changedSettings(const FTPSETTINGS& settings, const FTPSETTINGS& snapshotB, std::string* names);

// The file exists and carries the marker.
enum class FileState { Good, Missing, Foreign };
FileState settingsFileState(const char* fileName);

}  // namespace ftpcore::settings
