// Every text the converter shows, in one place.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace mapconv::text {

inline constexpr std::string_view rule = "------------------------------------------------------";
inline constexpr std::string_view title = "MAPCONV Version 1.01 -- KBM to QCL Translation Utility";
inline constexpr std::string_view notice = "Copyright (C) The Ondrel FTP suite authors";
inline constexpr std::string_view usage = "Format: MAPCONV <kbm file> [<qcl file>]";

inline constexpr std::string_view inputNotFound = "\"%s\" not found";
inline constexpr std::string_view outOfMemory = "Out of memory";
inline constexpr std::string_view writeDenied = "Permission to write to '%s' denied";
inline constexpr std::string_view overwriteQuestion = "Overwrite '%s' (y or n)? ";
inline constexpr std::string_view cannotCreate = "Unable to open %s";

inline constexpr std::string_view warningLine = "%s(%d) : warning: %s";
inline constexpr std::string_view shiftConverted = "Shift state '%s' converted to '%s'";
inline constexpr std::string_view shiftIgnored = "Shift state '%s' ignored";
inline constexpr std::string_view keyUnsupported = "Key '%s' not supported; line skipped";
inline constexpr std::string_view keyUnknown = "Key '%s' not recognized; line skipped";
inline constexpr std::string_view e1Unsupported = "E1-CTRL-PREFIXED modifier not supported; line skipped";
inline constexpr std::string_view scanCodeIncomplete =
    "Scan code translation incomplete.  See MAPCONV.DOC\nfor directions on completing this statement.";
inline constexpr std::string_view functionUnknown = "Function '%s' not recognized; line skipped";
inline constexpr std::string_view functionUnsupported = "Function '%s' not supported; line skipped";
inline constexpr std::string_view lineTruncated = "Maximum line length reached; line truncated";

// Fills each "%s" or "%d" of the template with the next argument, already
// in text form. Arguments are taken byte for byte, so names holding NUL or
// bytes above 0x7F come out as they were read.
std::string format(std::string_view templ, std::initializer_list<std::string_view> args);

}  // namespace mapconv::text
