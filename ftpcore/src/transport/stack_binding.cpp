// Vendor recognition and entry binding.
#include "transport/stack_binding.h"

#include <platform/kernel.h>
#include <platform/shared/text_case.h>

#include <cstring>

namespace ftpcore {

namespace {

struct Pattern {
  const char* text;
  WORD vendor;
};

// Prefixes first, then the first position where any of these begins.
constexpr Pattern kWinsockPrefixes[] = {{"FTP Software", 4}, {"B&W", 5}};
constexpr Pattern kWinsockAnywhere[] = {{"Kestrane", 1}, {"Microsoft", 12}, {"Netmanage", 13}, {"Wollongong", 3}};

constexpr Pattern kJsbNames[] = {{"pathway", 3}, {"ftp", 4},    {"bw", 5},     {"hparpa", 6},
                                 {"novlwp", 7},  {"netone", 8}, {"3open", 10}, {"zybhpso", 11}};

constexpr const char* kWinsockNames[kWinsockEntryCount] = {"ACCEPT",
                                                           "BIND",
                                                           "CLOSESOCKET",
                                                           "CONNECT",
                                                           "IOCTLSOCKET",
                                                           "GETSOCKNAME",
                                                           "HTONS",
                                                           "INET_ADDR",
                                                           "LISTEN",
                                                           "RECV",
                                                           "SELECT",
                                                           "SEND",
                                                           "SETSOCKOPT",
                                                           "SHUTDOWN",
                                                           "SOCKET",
                                                           "GETHOSTBYADDR",
                                                           "GETHOSTBYNAME",
                                                           "GETHOSTNAME",
                                                           "WSAGETLASTERROR",
                                                           "__WSAFDISSET",
                                                           "WSAASYNCGETHOSTBYADDR",
                                                           "WSAASYNCGETHOSTBYNAME",
                                                           "WSAASYNCSELECT",
                                                           "WSACANCELASYNCREQUEST"};

constexpr const char* kJsbNamesOld[kJsbEntryCount] = {
    "_ACCEPT",     "_BIND",     "_CLOSESOCKET", "_CONNECT",       "_FCNTL",         "_GETSOCKNAME",
    "HTONS",       "INET_ADDR", "_LISTEN",      "_RECV",          "_SELECT",        "_SEND",
    "_SETSOCKOPT", "_SHUTDOWN", "_SOCKET",      "_GETHOSTBYADDR", "_PGETHOSTBYNAME"};

template <size_t N>
const char* bindAll(HINSTANCE module, const char* const (&names)[N], FARPROC* slots, const char* replacedName,
                    size_t replacedIndex) {
  for (size_t i = 0; i < N; ++i) {
    const char* name = i == replacedIndex && replacedName ? replacedName : names[i];
    slots[i] = GetProcAddress(module, name);
    if (!slots[i]) return name;
  }
  return nullptr;
}

}  // namespace

WORD winsockVendor(const char* description) {
  if (!description) return 0;
  for (const Pattern& p : kWinsockPrefixes)
    if (platform::startsWithIgnoreCase(description, p.text)) return p.vendor;
  for (const char* at = description; *at; ++at)
    for (const Pattern& p : kWinsockAnywhere)
      if (platform::startsWithIgnoreCase(at, p.text)) return p.vendor;
  return 0;
}

WORD jsbVendor(const char* transportName) {
  if (!transportName) return 0;
  for (const Pattern& p : kJsbNames)
    if (platform::equalsIgnoreCase(transportName, p.text)) return p.vendor;
  return platform::startsWithIgnoreCase(transportName, "pcnfs") ? 9 : 0;
}

const char* bindWinsockEntries(Session& s, HINSTANCE module) {
  s.winsockSendFromFile = GetProcAddress(module, WSA_SENDFROMFILE_NAME);
  return bindAll(module, kWinsockNames, s.winsockEntries, nullptr, 0);
}

const char* bindJsbEntries(Session& s, HINSTANCE module) {
  const char* inetAddr = s.stackVersion < 0x0201 ? nullptr : "_INET_ADDR";
  return bindAll(module, kJsbNamesOld, s.jsbEntries, inetAddr, jsbInetAddr);
}

}  // namespace ftpcore
