// Help sources: the text form that people write and helpc compiles
// (docs/help-format.md describes it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace helpc {

struct Run {
  bool link = false;
  uint32_t target = 0;
  std::string text;
};

struct Topic {
  uint32_t context = 0;
  int line = 0;  // where it starts, for messages
  std::string title;
  std::vector<std::string> keywords;
  std::vector<std::vector<Run>> paragraphs;
};

struct Source {
  bool contentsGiven = false;
  uint32_t contents = 0;
  std::vector<Topic> topics;
};

// Reads a source; on the first fault returns false with "LINE: what" in
// *error. Checks the whole source: numbers, limits, duplicate contexts,
// links to missing topics and the contents topic.
bool readSource(const std::string& text, Source* source, std::string* error);

// The compiled file's bytes.
std::vector<uint8_t> compile(const Source& source);

}  // namespace helpc
