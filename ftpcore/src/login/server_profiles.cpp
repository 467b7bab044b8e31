#include "login/server_profiles.h"

#include <platform/kernel.h>

#include <cstring>
#include <vector>

#include "login/text_match.h"
#include "settings/profile_keys.h"
#include "settings/scramblers.h"

namespace ftpcore::login {

namespace {

constexpr size_t kStoredHeader = 51;
constexpr size_t kKeyPosition = 12;
constexpr size_t kHexDigits = 2 * kStoredHeader;
constexpr size_t kStoredStringsMax = 120;
constexpr UINT kProfileBlockMax = 9998;
constexpr BYTE kSwapByte = 0xDC;

// The session's block: a count word, then whole records.
constexpr size_t kBlockRecords = sizeof(WORD);
constexpr size_t kMaxProfiles = (kProfileBlockMax - kBlockRecords) / sizeof(ProfileRecord);

struct ProfileBlock {
  WORD count;
  ProfileRecord* records;
};

void swapZeroBytes(BYTE* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (bytes[i] == 0) bytes[i] = kSwapByte;
    else if (bytes[i] == kSwapByte) bytes[i] = 0;
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

size_t stringAreaLength(const ProfileRecord& record) {
  WORD size = record.size;
  if (size < kProfileHeaderSize + 1) return 0;
  return std::min<size_t>(size - kProfileHeaderSize - 1, kProfileStringArea - 1);
}

ProfileBlock lockBlock(const Session& s) {
  BYTE* bytes = s.profilesHandle ? static_cast<BYTE*>(LocalLock(s.profilesHandle)) : nullptr;
  if (!bytes) return {0, nullptr};
  WORD count;
  std::memcpy(&count, bytes, sizeof count);
  // The block is fixed: its address stays valid after the lock is given back.
  LocalUnlock(s.profilesHandle);
  return {count, reinterpret_cast<ProfileRecord*>(bytes + kBlockRecords)};
}

void loadProfiles(Session& s) {
  s.profilesLoaded = 1;
  std::vector<ProfileRecord> found;
  for (const std::string& key : settings::profileKeyNames(kProfileSection, kProfileFile)) {
    if (found.size() >= kMaxProfiles) break;
    if (auto record = readStoredProfile(key.c_str())) found.push_back(*record);
  }
  if (found.empty()) return;
  UINT bytes = UINT(kBlockRecords + found.size() * sizeof(ProfileRecord));
  s.profilesHandle = LocalAlloc(LPTR, bytes);
  BYTE* block = s.profilesHandle ? static_cast<BYTE*>(LocalLock(s.profilesHandle)) : nullptr;
  if (!block) return;
  WORD count = WORD(found.size());
  std::memcpy(block, &count, sizeof count);
  std::memcpy(block + kBlockRecords, found.data(), found.size() * sizeof(ProfileRecord));
  LocalUnlock(s.profilesHandle);
}

}  // namespace

bool buildProfileRecord(const ServerProfile& profile, ProfileRecord* record) {
  std::memset(record, 0, sizeof *record);
  record->marker = kProfileMarker;
  const listing::ListingLayout& l = profile.layout;
  WORD layout[9] = {l.family,     l.nameColumn, l.nameLength, l.sizeColumn, l.sizeLength,
                    l.dateColumn, l.dateLength, l.attrColumn, l.attrLength};
  std::memcpy(record->layout, layout, sizeof layout);
  const listing::ServerBehaviour& b = profile.behaviour;
  WORD behaviour[5] = {b.traits, b.columns, b.directoryStyle, b.directoryColumn, b.dateStyle};
  std::memcpy(record->behaviour, behaviour, sizeof behaviour);
  record->wildcards[0] = BYTE(profile.wildcards.many);
  record->wildcards[1] = BYTE(profile.wildcards.one);
  record->noVersion = profile.noVersion;
  record->greetingAnywhere = profile.greetingAnywhere;
  record->systAnywhere = profile.systAnywhere;
  size_t used = 0;
  WORD offsets[kProfileStrings];
  for (int i = 0; i < kProfileStrings; ++i) {
    const std::string& text = profile.strings[i];
    if (used + text.size() + 1 > kStoredStringsMax) return false;
    offsets[i] = WORD(used);
    std::memcpy(record->strings + used, text.c_str(), text.size() + 1);
    used += text.size() + 1;
  }
  std::memcpy(record->offsets, offsets, sizeof offsets);
  record->size = WORD(kProfileHeaderSize + used + 1);
  return true;
}

std::string_view profileString(const ProfileRecord& record, ProfileString which) {
  WORD offset = record.offsets[which];
  size_t area = stringAreaLength(record);
  if (offset >= area) return {};
  const char* start = record.strings + offset;
  return std::string_view(start, strnlen(start, area - offset));
}

ServerProfile profileOf(const ProfileRecord& record) {
  ServerProfile p;
  WORD layout[9];
  std::memcpy(layout, record.layout, sizeof layout);
  p.layout = {BYTE(layout[0]), layout[1], layout[2], layout[3], layout[4], layout[5], layout[6], layout[7], layout[8]};
  WORD behaviour[5];
  std::memcpy(behaviour, record.behaviour, sizeof behaviour);
  p.behaviour = {behaviour[0], behaviour[1], BYTE(behaviour[2]), BYTE(behaviour[3]), behaviour[4]};
  p.wildcards = {char(record.wildcards[0]), char(record.wildcards[1])};
  p.noVersion = record.noVersion != 0;
  p.greetingAnywhere = record.greetingAnywhere != 0;
  p.systAnywhere = record.systAnywhere != 0;
  for (int i = 0; i < kProfileStrings; ++i) p.strings[i] = std::string(profileString(record, ProfileString(i)));
  return p;
}

std::string encodeProfile(const ProfileRecord& record) {
  BYTE header[kProfileHeaderSize];
  std::memcpy(header, &record, kProfileHeaderSize);
  swapZeroBytes(header, kProfileHeaderSize);
  BYTE key = LOBYTE(GetTickCount());
  BYTE stored[kStoredHeader];
  std::memcpy(stored, header + 38, 10);
  stored[10] = header[48];
  stored[11] = '1';
  stored[kKeyPosition] = key;
  std::memcpy(stored + 13, header, 38);
  scrambleBytes(stored, kStoredHeader, key);
  stored[kKeyPosition] = key;
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (BYTE b : stored) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  size_t area = stringAreaLength(record);
  for (size_t i = 0; i < area; ++i) text += record.strings[i] ? record.strings[i] : '~';
  return text;
}

std::optional<ProfileRecord> decodeProfile(std::string_view stored) {
  if (stored.size() < kHexDigits) return std::nullopt;
  BYTE bytes[kStoredHeader];
  for (size_t i = 0; i < kStoredHeader; ++i) {
    int high = hexValue(stored[2 * i]), low = hexValue(stored[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = BYTE(high << 4 | low);
  }
  unscrambleBytes(bytes, kStoredHeader, bytes[kKeyPosition]);
  BYTE header[kProfileHeaderSize];
  std::memcpy(header, bytes + 13, 38);
  std::memcpy(header + 38, bytes, 10);
  header[48] = bytes[10];
  swapZeroBytes(header, kProfileHeaderSize);
  ProfileRecord record{};
  std::memcpy(&record, header, kProfileHeaderSize);
  if (record.marker != kProfileMarker) return std::nullopt;
  std::string_view strings = stored.substr(kHexDigits, kStoredStringsMax);
  for (size_t i = 0; i < strings.size(); ++i) record.strings[i] = strings[i] == '~' ? '\0' : strings[i];
  // The size field is the writer's word; the area actually read bounds it.
  WORD size = record.size;
  record.size = WORD(std::min<size_t>(size, kProfileHeaderSize + strings.size() + 1));
  return record;
}

std::optional<ProfileRecord> readStoredProfile(const char* key) {
  char value[kHexDigits + kStoredStringsMax + 2] = "";
  GetPrivateProfileString(kProfileSection, key, "", value, int(sizeof value), kProfileFile);
  return decodeProfile(value);
}

bool profileMatches(const ProfileRecord& record, const char* greeting, const char* systReply) {
  std::string_view greetingPattern = profileString(record, psGreeting);
  std::string_view systPattern = profileString(record, psSyst);
  if (greetingPattern.empty() && systPattern.empty()) return false;
  return (greetingPattern.empty() || matchesNoCase(greeting, greetingPattern, record.greetingAnywhere)) &&
         (systPattern.empty() || matchesNoCase(systReply, systPattern, record.systAnywhere));
}

const ProfileRecord* findMatchingProfile(Session& s, const char* greeting, const char* systReply) {
  if (!s.profilesLoaded) loadProfiles(s);
  ProfileBlock block = lockBlock(s);
  for (WORD i = 0; i < block.count; ++i) {
    if (!profileMatches(block.records[i], greeting, systReply)) continue;
    s.profile = WORD(i + 1);
    return &block.records[i];
  }
  return nullptr;
}

const ProfileRecord* sessionProfile(const Session& s) {
  if (!s.profile) return nullptr;
  ProfileBlock block = lockBlock(s);
  if (s.profile > block.count) return nullptr;
  return &block.records[s.profile - 1];
}

bool storeProfile(const ServerProfile& profile) {
  ProfileRecord record;
  if (profile.strings[psKey].empty() || !buildProfileRecord(profile, &record)) return false;
  return WritePrivateProfileString(kProfileSection, profile.strings[psKey].c_str(), encodeProfile(record).c_str(),
                                   kProfileFile) != 0;
}

}  // namespace ftpcore::login
