// The diagnostics that end the program when a message format is misused.
#pragma once

namespace uikit::fatal {

inline constexpr const char kNullFormatId[] =
    "Null string id passed as format string to qMessageBoxf, qAcceptBoxf or qwsprintf.";
inline constexpr const char kMissingFormat[] =
    "Invalid format string passed to qMessageBoxf, qAcceptBoxf or qwsprintf.\nCan not find resource string.";
inline constexpr const char kMixedFormat[] =
    "Invalid format string passed to qMessageBoxf, qAcceptBoxf or qwsprintf.\nInconsistent format usage, i.e. do "
    "not mix orderable with non-orderable format specifications.\n%s";
inline constexpr const char kMissingParameter[] =
    "Invalid format string passed to qMessageBoxf, qAcceptBoxf or qwsprintf.\nCould not find a format for stack "
    "parameter %d.\n%s";
inline constexpr const char kMissingArgumentString[] =
    "Resource string not found or resource string is zero length in qMessageBoxf, qAcceptBoxf or qwsprintf.\nUse "
    "resource id 0 for a null string.";
inline constexpr const char kInternalArgList[] = "Internal Error in buildNewArgList in qwsprintf.";
inline constexpr const char kMissingTitle[] =
    "Invalid title string passed to qMessageBoxf or qAcceptBoxf.\nCan not find resource string.";
inline constexpr const char kMissingButtonText[] = "Resource String for button text not found in qmbInitDialog.";
inline constexpr const char kHelpTableFull[] =
    "qmbAssociate( ): qMessageBoxf Help Table is full.  Increase MAX_HELP_TABLE_ENTRIES.";

}  // namespace uikit::fatal
