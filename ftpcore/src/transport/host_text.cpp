// Reading a typed host (see host_text.h).
#include "transport/host_text.h"

namespace ftpcore {

namespace {

constexpr size_t kLongestPort = 5;
constexpr long kHighestPort = 65535;

bool readPort(const std::string& text, WORD* port) {
  if (text.empty() || text.size() > kLongestPort) return false;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kHighestPort) return false;
  *port = WORD(value);
  return true;
}

HostTextFault readSix(const std::string& text, HostText* out) {
  if (text.find('%') != std::string::npos) return HostTextFault::Zone;
  NetAddress address;
  if (!parseLiteral(text, &address) || text.find(':') == std::string::npos) return HostTextFault::Address;
  out->literal = true;
  out->address = address;
  return HostTextFault::None;
}

}  // namespace

HostTextFault readHostText(const std::string& text, HostText* out) {
  *out = HostText{};
  if (!text.empty() && text[0] == '[') {
    size_t close = text.find(']');
    if (close == std::string::npos || text.find('[', 1) != std::string::npos ||
        text.find(']', close + 1) != std::string::npos)
      return HostTextFault::Bracket;
    HostTextFault inside = readSix(text.substr(1, close - 1), out);
    if (inside != HostTextFault::None) return inside;
    std::string rest = text.substr(close + 1);
    if (rest.empty()) return HostTextFault::None;
    if (rest[0] != ':' || !readPort(rest.substr(1), &out->port)) return HostTextFault::Port;
    return HostTextFault::None;
  }
  if (text.find_first_of("[]") != std::string::npos) return HostTextFault::Bracket;
  size_t colons = 0;
  for (char c : text) colons += c == ':';
  // Two colons or more can only be an IPv6 address.
  if (colons >= 2) return readSix(text, out);
  if (text.find('%') != std::string::npos) return HostTextFault::Zone;
  return HostTextFault::None;
}

}  // namespace ftpcore
