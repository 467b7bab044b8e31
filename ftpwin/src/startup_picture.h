// The start-up picture: shown by the first instance while it starts, unless
// it starts minimised or the screen is too poor for it.
#pragma once

namespace ftpwin {

inline constexpr char kPictureFile[] = "qftplogo.bmp";
inline constexpr char kPictureFile8[] = "qftplog8.bmp";  // for 8 bits per pixel and more

void showStartupPicture(int showMode);

}  // namespace ftpwin
