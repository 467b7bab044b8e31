// The settings of the commands beyond the base set, read as the server
// starts. A value that cannot be used is logged and the default taken, so
// that a typing mistake costs a warning, not the server.
#include <cstdio>
#include <platform/kernel.h>

#include <cstdlib>
#include <string>

#include <ftpcore_strings.h>

#include "server/config_store.h"
#include "server/engine.h"

namespace ftpcore::server {

namespace {

constexpr long kFirstUnprivilegedPort = 1024, kLastPort = 65535;
constexpr size_t kLongestPort = 5;

bool parsePort(const std::string& text, long* port) {
  if (text.empty() || text.size() > kLongestPort || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *port = std::strtol(text.c_str(), nullptr, 10);
  return *port >= kFirstUnprivilegedPort && *port <= kLastPort;
}

bool parseRange(const std::string& text, WORD* first, WORD* last) {
  size_t dash = text.find('-');
  long low = 0, high = 0;
  if (dash == std::string::npos || !parsePort(text.substr(0, dash), &low) || !parsePort(text.substr(dash + 1), &high) ||
      low > high)
    return false;
  *first = WORD(low);
  *last = WORD(high);
  return true;
}

bool parseAddress(const std::string& text, BYTE address[4]) {
  unsigned parts[4] = {};
  char tail = 0;
  if (text.find_first_not_of("0123456789.") != std::string::npos ||
      std::sscanf(text.c_str(), "%3u.%3u.%3u.%3u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4)
    return false;
  for (int i = 0; i < 4; ++i) {
    if (parts[i] > 255) return false;
    address[i] = BYTE(parts[i]);
  }
  return true;
}

}  // namespace

void readExtensionSettings(ServerRecord& server) {
  std::string address = profileString(kGlobalSection, kPassiveAddressKey, "", globalProfile());
  server.announceSet = !address.empty() && parseAddress(address, server.announceAddress);
  if (!address.empty() && !server.announceSet)
    logServer(server, FTPSRVN_INFO, formatText(kLogBadPassiveAddress, address.substr(0, 64).c_str()));
  std::string ports = profileString(kGlobalSection, kPassivePortsKey, "", globalProfile());
  if (!ports.empty() && !parseRange(ports, &server.passiveFirst, &server.passiveLast)) {
    server.passiveFirst = server.passiveLast = 0;
    logServer(server, FTPSRVN_INFO, formatText(kLogBadPassivePorts, ports.substr(0, 64).c_str()));
  }
  server.utf8Offered = profileNumber(kGlobalSection, kUtf8NamesKey, kUtf8NamesDefault, globalProfile()) != 0;
}

}  // namespace ftpcore::server
