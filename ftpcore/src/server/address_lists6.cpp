// The valid and invalid client lists for IPv6 peers. An IPv6 peer is
// matched only by IPv6 entries ("ALLOW-2001:db8::7", or a prefix as in
// "ALLOW-2001:db8::/32"); no IPv4 entry, wildcard or host name ever lets it
// in. A valid list with entries refuses an IPv6 peer none of them names,
// as it does an IPv4 one. Failed logins are counted per IPv6 address.
#include <cstring>
#include <string>

#include "server/config_store.h"

namespace ftpcore::server {

namespace {

constexpr int kFullPrefix = 128;
constexpr int kLongestPrefixText = 3;

struct Prefix6 {
  BYTE bytes[16];
  int length;
};

// "addr" or "addr/len"; false for anything else, an IPv4 entry included.
bool compile6(const std::string& text, Prefix6* prefix) {
  size_t slash = text.find('/');
  NetAddress address;
  if (!parseLiteral(text.substr(0, slash), &address) || !address.v6) return false;
  prefix->length = kFullPrefix;
  if (slash != std::string::npos) {
    std::string digits = text.substr(slash + 1);
    if (digits.empty() || digits.size() > kLongestPrefixText) return false;
    for (char c : digits)
      if (c < '0' || c > '9') return false;
    prefix->length = std::stoi(digits);
    if (prefix->length > kFullPrefix) return false;
  }
  std::memcpy(prefix->bytes, address.bytes, 16);
  return true;
}

bool matches6(const Prefix6& prefix, const BYTE address[16]) {
  int whole = prefix.length / 8, rest = prefix.length % 8;
  if (std::memcmp(prefix.bytes, address, size_t(whole)) != 0) return false;
  if (!rest) return true;
  BYTE mask = BYTE(0xFF << (8 - rest));
  return (prefix.bytes[whole] & mask) == (address[whole] & mask);
}

// The entries' address texts: the key after its first '-'.
std::vector<std::string> entryTexts(const char* section) {
  std::vector<std::string> texts;
  for (const std::string& key : profileKeys(section, globalProfile())) {
    size_t dash = key.find('-');
    if (dash != std::string::npos) texts.push_back(key.substr(dash + 1));
  }
  return texts;
}

bool anyMatch(const std::vector<std::string>& texts, const NetAddress& peer) {
  for (const std::string& text : texts) {
    Prefix6 prefix{};
    if (compile6(text, &prefix) && matches6(prefix, peer.bytes)) return true;
  }
  return false;
}

}  // namespace

bool addressAllowed6(const NetAddress& peer) {
  if (!peer.v6) return false;
  std::vector<std::string> valid = entryTexts(kValidSection);
  if (!valid.empty() && !anyMatch(valid, peer)) return false;
  return !anyMatch(entryTexts(kInvalidSection), peer);
}

bool countFailedLogin(const NetAddress& peer, const BYTE address4[4], const SERVERGLOBAL& global) {
  if (!peer.v6) return countFailedLogin(address4, global);
  std::string text = addressText(peer);
  std::string key = "FAIL-" + text;
  WORD count = WORD(profileNumber(kRejectionsSection, key.c_str(), 0, globalProfile()) + 1);
  if (global.values[SERVERG_REJECT_IF_FAILED_LOGIN] && count >= global.values[SERVERG_MAX_FAILED_LOGINS]) {
    writeProfile(kRejectionsSection, key.c_str(), nullptr, globalProfile());
    writeProfile(kInvalidSection, ("DISALLOW-" + text).c_str(), "", globalProfile());
    return true;
  }
  writeProfile(kRejectionsSection, key.c_str(), std::to_string(count).c_str(), globalProfile());
  return false;
}

}  // namespace ftpcore::server
