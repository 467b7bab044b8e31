// User-defined server profiles: the record that describes a server the
// built-in table does not know, its stored form in qftp.ini, and matching
// a profile against the greeting and the SYST reply.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "listing/server_layout.h"
#include "session/session.h"

namespace ftpcore::login {

inline constexpr WORD kProfileMarker = 0xF623;
inline constexpr size_t kProfileHeaderSize = 49;
inline constexpr size_t kProfileStringArea = 121;  // what a stored entry can carry, plus its last NUL
inline constexpr int kProfileStrings = 6;
inline const char kProfileSection[] = "FTP Server Profiles";
inline const char kProfileFile[] = "qftp.ini";

enum ProfileString { psKey, psDisplayName, psGreeting, psSyst, psVersionPrefix, psDatePm };

#pragma pack(push, 1)
struct ProfileRecord {
  WORD size;
  WORD marker;
  WORD layout[9];     // family, name, size, date, attribute column and length
  WORD behaviour[5];  // traits, found columns, directory style, directory column, date style
  BYTE wildcards[2];
  BYTE noVersion;
  BYTE greetingAnywhere;
  BYTE systAnywhere;
  WORD offsets[kProfileStrings];  // relative to the string area
  char strings[kProfileStringArea];
};
#pragma pack(pop)
static_assert(offsetof(ProfileRecord, marker) == 2 && offsetof(ProfileRecord, layout) == 4 &&
                  offsetof(ProfileRecord, behaviour) == 22 && offsetof(ProfileRecord, wildcards) == 32 &&
                  offsetof(ProfileRecord, noVersion) == 34 && offsetof(ProfileRecord, greetingAnywhere) == 35 &&
                  offsetof(ProfileRecord, systAnywhere) == 36 && offsetof(ProfileRecord, offsets) == 37 &&
                  offsetof(ProfileRecord, strings) == kProfileHeaderSize,
              "server profile record layout");

// What a profile says, in a form that is easy to build (the wizard, tests).
struct ServerProfile {
  listing::ListingLayout layout{};
  listing::ServerBehaviour behaviour{};
  listing::Wildcards wildcards{'*', 0};
  bool noVersion = false;
  bool greetingAnywhere = false;
  bool systAnywhere = false;
  std::string strings[kProfileStrings];
};

// A record with its size field set; false when the strings do not fit.
bool buildProfileRecord(const ServerProfile& profile, ProfileRecord* record);
ServerProfile profileOf(const ProfileRecord& record);
// A string of the record; empty for an offset outside its string area.
std::string_view profileString(const ProfileRecord& record, ProfileString which);

// The stored form of qftp.ini's entries. The key byte comes from the
// millisecond clock.
std::string encodeProfile(const ProfileRecord& record);
// A damaged or foreign entry gives nothing.
std::optional<ProfileRecord> decodeProfile(std::string_view stored);

// The entry stored under a key of qftp.ini's profile section.
std::optional<ProfileRecord> readStoredProfile(const char* key);

bool profileMatches(const ProfileRecord& record, const char* greeting, const char* systReply);

// Reads the section once per session; the first matching profile, or null.
const ProfileRecord* findMatchingProfile(Session& s, const char* greeting, const char* systReply);
// The profile login matched for this session, or null.
const ProfileRecord* sessionProfile(const Session& s);

// Writes a profile under its key (the wizard's and the tests' path).
bool storeProfile(const ServerProfile& profile);

}  // namespace ftpcore::login
