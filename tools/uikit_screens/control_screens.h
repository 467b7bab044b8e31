// The pictures of the directory list, drive list, drop picture and number
// fields.
#pragma once

#include <string>
#include <vector>

// Writes the pictures into `folder`; each written file, or "FAILED name",
// is added to `report`. False when one could not be written.
bool writeControlScreens(const std::string& folder, std::vector<std::string>& report);
