// EPSV and EPRT: passive and active data connections named by port alone
// or by address family, the family of the control connection: IPv4 (1),
// or IPv6 (2), where PASV and PORT cannot serve.
#include <cstdio>
#include <platform/kernel.h>
#include <platform/shared/text_case.h>

#include <string>
#include <vector>

#include <ftpcore_strings.h>

#include "server/engine.h"

namespace ftpcore::server {

namespace {

constexpr const char* kFamilyIpv4 = "1";
constexpr const char* kFamilyIpv6 = "2";
constexpr size_t kEprtFields = 3;  // family, address, port
constexpr char kFirstDelimiter = 33, kLastDelimiter = 126;

// The control connection's family, the only one its data connections take.
const char* familyOf(const ServerSession& s) { return s.client.v6 ? kFamilyIpv6 : kFamilyIpv4; }

unsigned unsupportedReply(const ServerSession& s) {
  return s.client.v6 ? kReplyUnsupportedFamilyIpv6 : kReplyUnsupportedFamily;
}

bool digitsOnly(const std::string& text, size_t longest) {
  if (text.empty() || text.size() > longest) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// "a.b.c.d" with four numbers of up to three digits, none above 255.
bool parseIpv4(const std::string& text, BYTE address[4]) {
  size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    size_t dot = i < 3 ? text.find('.', at) : text.size();
    if (dot == std::string::npos) return false;
    std::string part = text.substr(at, dot - at);
    if (!digitsOnly(part, 3) || std::stoi(part) > 255) return false;
    address[i] = BYTE(std::stoi(part));
    at = dot + 1;
  }
  return true;
}

// "|1|a.b.c.d|port|" with any printable delimiter that the fields do not
// hold; false for any other shape.
bool splitEprt(const std::string& arg, std::vector<std::string>* fields) {
  if (arg.size() < 2 * kEprtFields + 1) return false;
  char delimiter = arg[0];
  if (delimiter < kFirstDelimiter || delimiter > kLastDelimiter || (delimiter >= '0' && delimiter <= '9') ||
      delimiter == '.' || delimiter == ':' || arg.back() != delimiter)
    return false;
  size_t at = 1;
  while (at < arg.size()) {
    size_t next = arg.find(delimiter, at);
    fields->push_back(arg.substr(at, next - at));
    at = next + 1;
  }
  return fields->size() == kEprtFields;
}

}  // namespace

void commandEpsv(ServerSession& s, const std::string& arg) {
  if (platform::equalsIgnoreCase(arg, "ALL")) {
    s.extendedPassiveOnly = true;
    return reply(s, kReplyCommandAccepted, "EPSV ALL");
  }
  if (!arg.empty() && arg != kFamilyIpv4 && arg != kFamilyIpv6) return reply(s, kReplyBadParameters, "EPSV");
  if (!arg.empty() && arg != familyOf(s)) return reply(s, unsupportedReply(s));
  WORD port = 0;
  if (!openPassiveSocket(s, &port)) return;
  reply(s, kReplyExtendedPassive, LONG(port));
}

void commandEprt(ServerSession& s, const std::string& arg) {
  if (s.extendedPassiveOnly) return reply(s, kReplyOnlyExtendedPassive, "EPRT");
  std::vector<std::string> fields;
  if (!splitEprt(arg, &fields)) return reply(s, kReplyBadParameters, "EPRT");
  if (fields[0] != familyOf(s)) {
    if (digitsOnly(fields[0], 3)) return reply(s, unsupportedReply(s));
    return reply(s, kReplyBadParameters, "EPRT");
  }
  if (s.client.v6) {
    // The address in its own form: a mapped IPv4 address names an IPv4
    // host and is refused with any other that is not the client.
    NetAddress target;
    if (!parseLiteral(fields[1], &target) || !digitsOnly(fields[2], 5) ||
        !takeActiveTarget6(s, target, std::stol(fields[2])))
      return reply(s, kReplyBadParameters, "EPRT");
    return reply(s, kReplyCommandAccepted, "EPRT");
  }
  BYTE address[4] = {};
  if (!parseIpv4(fields[1], address) || !digitsOnly(fields[2], 5)) return reply(s, kReplyBadParameters, "EPRT");
  if (!takeActiveTarget(s, address, std::stol(fields[2]))) return reply(s, kReplyBadParameters, "EPRT");
  reply(s, kReplyCommandAccepted, "EPRT");
}

}  // namespace ftpcore::server
