// A compiled help file in memory, and the reader that checks every offset
// and length of the file before anything of it is used.
#pragma once

#include <platform/help_format.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::help {

struct Run {
  bool link = false;
  DWORD target = 0;  // the linked topic's context
  std::string text;
};

struct Paragraph {
  std::vector<Run> runs;
};

struct Topic {
  DWORD context = 0;
  std::string title;
  std::vector<std::string> keywords;
  std::vector<Paragraph> paragraphs;
};

struct HelpFile {
  DWORD contents = 0;
  std::vector<Topic> topics;

  const Topic* byContext(DWORD context) const;
};

// Why a file was refused; each has a text for the person (help_texts.h).
enum class ReadError {
  none,
  missing,           // no such file, or it cannot be read
  tooLarge,          // larger than HELP_MAX_FILE_SIZE
  notHelpFile,       // the magic is wrong
  wrongVersion,      // written by another version of the compiler
  truncated,         // the file ends inside its header or topic table
  badTopicPlace,     // a topic lies past the end of the file
  badTopic,          // a topic's record ends early or breaks a limit
  duplicateContext,  // two topics share a context number
  danglingLink,      // a link leads to a context that has no topic
  noContents,        // the contents topic is not in the file
};

// Reads a whole file from its bytes. On failure *file is left empty and
// *where names the topic or offset concerned (for the message).
ReadError parseHelpFile(const std::vector<uint8_t>& bytes, HelpFile* file, std::string* where);
// Reads the file through the DOS services (a bare name from the Windows
// directory), at most HELP_MAX_FILE_SIZE bytes.
ReadError readHelpFile(const std::string& dosName, HelpFile* file, std::string* where);
// The DOS name that a help file name stands for: bare names in the Windows
// directory, others qualified; upper case, so one file has one name.
std::string canonicalHelpName(const std::string& name);

}  // namespace platform::help
