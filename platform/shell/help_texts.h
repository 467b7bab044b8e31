// The help viewer's own texts, in one place.
#pragma once

#include "shell/help_file.h"

namespace platform::help {

inline constexpr const char* kViewerCaption = "Help - %s";
inline constexpr const char* kMessageCaption = "Help";
inline constexpr const char* kContentsButton = "&Contents";
inline constexpr const char* kSearchButton = "&Search";
inline constexpr const char* kBackButton = "&Back";
inline constexpr const char* kSearchPrompt = "Type the first letters of a keyword, then choose it and press Enter:";
inline constexpr const char* kNoContext = "The help file %s has no topic for context %lu.";
inline constexpr const char* kHowToUseTitle = "Using Help";
inline constexpr const char* kHowToUseText[] = {
    "Links to other topics are drawn in green and underlined. Click one, or press Tab until it is framed "
    "and then press Enter, to go to that topic.",
    "Back (or Backspace) returns to the topic you came from. Contents shows the first page of the help file. "
    "Search lists the keywords of the help file: type the first letters of a keyword, choose it with the "
    "arrow keys or the mouse and press Enter.",
    "Scroll with the scroll bar, the mouse wheel, the arrow keys, Page Up, Page Down, Home and End. "
    "Escape closes the help window."};

// The reason a file was refused, for "Cannot open the help file %s: %s".
inline constexpr const char* kCannotOpen = "Cannot open the help file %s:\n%s";

inline const char* readErrorText(ReadError error) {
  switch (error) {
    case ReadError::none: return "";
    case ReadError::missing: return "the file does not exist or cannot be read.";
    case ReadError::tooLarge: return "the file is too large to be a help file.";
    case ReadError::notHelpFile: return "the file is not a help file.";
    case ReadError::wrongVersion: return "the file was made for another version of the help viewer.";
    case ReadError::truncated: return "the file is cut short.";
    case ReadError::badTopicPlace: return "the file is damaged: a topic lies beyond its end.";
    case ReadError::badTopic: return "the file is damaged: a topic's text is broken.";
    case ReadError::duplicateContext: return "the file is damaged: two topics have the same number.";
    case ReadError::danglingLink: return "the file is damaged: a link leads to a topic that is not there.";
    case ReadError::noContents: return "the file is damaged: its contents topic is missing.";
  }
  return "";
}

}  // namespace platform::help
