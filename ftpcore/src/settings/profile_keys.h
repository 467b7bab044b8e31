// Every key of a profile-file section, however many there are and however
// long the list: the key list is read again into a larger buffer until it
// fits, so the last key never comes back cut and none go missing.
#pragma once

#include <string>
#include <vector>

namespace ftpcore::settings {

std::vector<std::string> profileKeyNames(const char* section, const char* file);

}  // namespace ftpcore::settings
