// Where changed settings are saved when the person closes a connection: the
// current file when it is still theirs, else a name made from the server's
// in the working directory, numbered when another server's file has it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ftpwin::settings {

inline constexpr char kSettingsExtension[] = ".qfw";
inline constexpr char kUntitledSettingsName[] = "settings.qfw";
inline constexpr size_t kNamePartLength = 8;
// The counter stops here: the name part has no room for a fifth digit.
inline constexpr int kLastNameCounter = 9999;

// The name part made from a server name: its first eight characters (a '.'
// copied last is dropped), every character a DOS name cannot hold ('.',
// '\', ':', '*', '?', blanks, ...) turned into '_'. Empty without a server.
std::string derivedNamePart(std::string_view serverName);
// The counter written over the end of the name part, which stays at most
// eight characters: "ftp_exam" with 0 gives "ftp_exa0", with 10 "ftp_ex10".
std::string numberedNamePart(std::string_view namePart, int counter);

// Who a settings file belongs to.
struct SettingsOwner {
  std::string serverName;
  std::string userName;  // "anonymous" for an anonymous login
};

// The file system as the choice needs it (the engine's calls in the
// program, a table in tests).
struct SettingsFiles {
  virtual ~SettingsFiles() = default;
  virtual bool exists(const std::string& path) const = 0;
  // Nothing for a file that is not a settings file.
  virtual std::optional<SettingsOwner> ownerOf(const std::string& path) const = 0;
};
// The engine's FTPCONFIGEXISTS and FTPGETCONFIGINFO.
const SettingsFiles& engineSettingsFiles();

struct SaveTarget {
  std::string path;
  bool derived = false;    // a made name (written with force)
  bool exhausted = false;  // every numbered name belongs to someone else
};

// The current file when it is set and either gone or the same server's and
// user's; otherwise a name in the working directory ("settings.qfw" without
// a server name). The working directory ends without a separator.
SaveTarget chooseSaveTarget(const std::string& currentFile, const std::string& workingDirectory,
                            const SettingsOwner& now, const SettingsFiles& files);

}  // namespace ftpwin::settings
