// The names of the window classes the engine registers when it loads.
#pragma once

namespace ftpcore::windows {

inline constexpr char kStatusLineClass[] = "ftpcorestatusline";
inline constexpr char kSplitBarClass[] = "ftpcoresplitbar";
inline constexpr char kToolbarClass[] = "ftpcoretoolbar";
inline constexpr char kButtonClass[] = "ftpcorebtn";
inline constexpr char kRunningCloudClass[] = "ftpcorerunningcloud";
inline constexpr char kPictureClass[] = "picture";
// The split bar's cursor, a resource of the engine.
inline constexpr char kSplitCursor[] = "split";

}  // namespace ftpcore::windows
