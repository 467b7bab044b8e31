// Replies go into the session's output, cut to 255 characters with CR LF,
// and leave in later calls; every reply and log line can also reach the
// server program's sink.
#include <cstdio>
#include <platform/module.h>

#include <cstring>

#include "server/engine.h"
#include "server/wire_names.h"

namespace ftpcore::server {

namespace {

constexpr size_t kLogLimit = 199;
FTPNOTIFY* gSink = nullptr;

void toSink(WORD code, WORD value, const char* text) {
  if (gSink && gSink->callback) gSink->callback(gSink->window, code, value, const_cast<char*>(text));
}

std::string prefixOf(const ServerSession& s) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "(%ld) ", long(s.processId));
  return prefix;
}

std::string cleaned(std::string text) {
  if (!text.empty() && text.back() == '~') text.pop_back();
  if (text.size() > kReplyLimit) text.resize(kReplyLimit);
  return text;
}

}  // namespace

HINSTANCE engineModule() { return PlatformModuleInstance(); }

FTPNOTIFY* currentSink() { return gSink; }
void setCurrentSink(FTPNOTIFY* sink) { gSink = sink; }

void queueLine(ServerSession& s, WORD mask, std::string text) {
  text = cleaned(std::move(text));
  if (mask & s.filter) logLine(s, FTPSRVN_REPLY, text);
  s.output += textToWire(s, text);
  s.output += "\r\n";
}

void queueReply(ServerSession& s, DataState next, WORD mask, std::string text) {
  queueLine(s, mask, std::move(text));
  s.afterReply = next;
  s.state = DataState::sendReply;
}

void logLine(ServerSession& s, WORD kind, const std::string& text) {
  std::string line = prefixOf(s) + text;
  if (line.size() > kLogLimit) line.resize(kLogLimit);
  toSink(kind, 0, line.c_str());
}

void logError(ServerSession& s, short code) {
  s.lastError = code;
  if (!(s.filter & 0x01)) return;
  char text[256] = "";
  FTPGETERRORSTRING(s.server ? s.server->listening : 0, code, text, sizeof text);
  logLine(s, FTPSRVN_ERROR, std::string("---> ") + text);
}

void logServer(ServerRecord&, WORD kind, const std::string& text) {
  std::string line = text.substr(0, kLogLimit);
  toSink(kind, 0, line.c_str());
}

void event(WORD code, WORD value) { toSink(code, value, nullptr); }

}  // namespace ftpcore::server
