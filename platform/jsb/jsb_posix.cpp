// The JSB module carries its own copy of the shared POSIX socket layer.
#include "../winsock/posix_sockets.cpp"
