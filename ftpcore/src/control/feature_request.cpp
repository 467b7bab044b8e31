#include "control/feature_request.h"

#include "control/control_channel.h"
#include "control/reply_code.h"
#include "session/result_codes.h"
#include "session/server_features.h"

namespace ftpcore {

namespace {
constexpr int kFeaturesListed = 211;
}  // namespace

short askServerFeatures(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify) {
  s.features = ServerFeatures{};
  if (s.featuresOff) return kOk;
  s.features.asked = 1;
  short sent = sendCommand(s, settings, "FEAT\r", 5, notify);
  if (sent != kOk) return sent;
  // The lines are read into a record of their own: a refusal that happens
  // to hold lines like features (a 500 with a help text) offers nothing.
  ServerFeatures listed{};
  listed.asked = 1;
  auto each = [&](const char* line, int, bool) { readFeatureLine(listed, line); };
  short result = readReply(s, settings, s.replyLine, kReplyLineSize, nullptr, each);
  if (result != kOk) return result;
  if (replyCode(s.replyLine) != kFeaturesListed) return kOk;
  listed.listed = 1;
  s.features = listed;
  return kOk;
}

}  // namespace ftpcore
