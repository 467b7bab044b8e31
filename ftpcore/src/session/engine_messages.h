// Messages the engine shows to the user. They are formatted here and handed
// to one routing function, which will show them through UIKIT's message
// box once that exists; until then a host or a test installs a handler.
#pragma once

#include <functional>
#include <string>

#include "session/session.h"

namespace ftpcore {

struct EngineMessage {
  std::string caption;
  std::string text;
};

// Formats string `textId` with one text argument and shows it under the
// caption string `captionId`.
void showEngineMessage(unsigned textId, unsigned captionId, const char* argument1 = nullptr,
                       const char* argument2 = nullptr);

// The "Disconnect" offer after an unanswered cancel: the status window's
// Cancel button becomes "Disconnect", enabled and shown; then the offer
// hook, when one is set, hears of it.
void offerDisconnect(Session& s);

// Test and host hooks. Without a handler messages go to stderr.
void setEngineMessageHandler(std::function<void(const EngineMessage&)> handler);
void setDisconnectOfferHandler(std::function<void(Session&)> handler);

}  // namespace ftpcore
