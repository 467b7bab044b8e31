// ftpwin: the graphical FTP client.
#include <ftpwin.h>

int main(int argc, char** argv) { return FtpwinHostMain(argc, argv); }
