#include "status/status_text.h"

#include <cstdio>

#include <platform/format.h>
#include <platform/kernel.h>
#include <platform/module.h>
#include <uikit_strings.h>

namespace uikit {
namespace {

std::string libraryString(UINT id) {
  char text[256];
  if (LoadString(PlatformModuleInstance(), id, text, sizeof text) <= 0) return {};
  return text;
}

std::string withText(UINT formatId, const std::string& argument) {
  char out[1024];
  wsprintf(out, libraryString(formatId).c_str(), argument.c_str());
  return out;
}

std::string groupedDigits(DWORD value) {
  std::string digits = std::to_string(value);
  for (long at = long(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), ",");
  return digits;
}

UINT byDirection(WORD direction, UINT sending, UINT receiving, UINT other) {
  return direction == STATUS_SENDING ? sending : direction == STATUS_RECEIVING ? receiving : other;
}

}  // namespace

std::string numberText(LONG value) {
  DWORD magnitude = value < 0 ? DWORD(0) - DWORD(value) : DWORD(value);
  return (value < 0 ? "-" : "") + groupedDigits(magnitude);
}

std::string timeText(DWORD seconds) {
  char out[32];
  DWORD hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
  if (hours) {
    std::snprintf(out, sizeof out, ":%02u:%02u", unsigned(minutes), unsigned(rest));
    return groupedDigits(hours) + out;
  }
  std::snprintf(out, sizeof out, "%u:%02u", unsigned(seconds / 60), unsigned(rest));
  return out;
}

std::string nameLine(const StatusRecord& r, LPCSTR name) {
  return withText(byDirection(r.direction, kStrSendingName, kStrReceivingName, kStrTransferringName), name ? name : "");
}

std::string secondLine(const StatusRecord& r, LPCSTR text) {
  if (!text || !text[0]) return {};
  return withText(byDirection(r.direction, kStrToName, kStrFromName, kStrQuotedText), text);
}

std::string bytesText(const StatusRecord& r) {
  if (!r.bytes) return {};
  return withText(byDirection(r.direction, kStrBytesSent, kStrBytesReceived, kStrPlainText), numberText(r.bytes));
}

std::string totalText(const StatusRecord& r) {
  if (r.sizeKind == STATUS_SIZE_UNKNOWN) return libraryString(kStrUnknownSize);
  if (!r.total) return {};
  UINT id = r.sizeKind == STATUS_SIZE_RECORDS      ? kStrTotalRecords
            : r.sizeKind == STATUS_SIZE_CHARACTERS ? kStrTotalCharacters
            : r.sizeKind == STATUS_SIZE_ESTIMATED  ? kStrTotalEstimated
                                                   : kStrPlainText;
  return withText(id, numberText(r.total));
}

std::string remainingText(const StatusRecord& r) {
  if (r.remainingShown == kRemainingStalled) return libraryString(kStrStalled);
  if (r.remainingShown < 0) return {};
  return withText(kStrTimeRemaining, timeText((DWORD(r.remainingShown) + 999) / 1000));
}

}  // namespace uikit
