// HELP topics from the help-text file beside the engine.
#include "server/config_store.h"
#include "server/engine.h"

namespace ftpcore::server {

std::vector<std::string> helpTopic(const std::string& topic) {
  std::string file = helpProfile();
  return readLines(topic.c_str(), "HELP", file.c_str());
}

}  // namespace ftpcore::server
