#include "server_client_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace servertest {

int connectLoopback(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(uint16_t(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

int listenLoopback(int* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof at;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && ::listen(fd, 1) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length) == 0) {
    *port = ntohs(at.sin_port);
    return fd;
  }
  if (fd >= 0) ::close(fd);
  return -1;
}

void sendText(int socket, const std::string& text) { (void)!::send(socket, text.data(), text.size(), MSG_NOSIGNAL); }

bool receiveSome(int socket, int milliseconds, std::string* into) {
  pollfd p{socket, POLLIN, 0};
  if (::poll(&p, 1, milliseconds) <= 0) return true;
  char chunk[1024];
  ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
  if (got <= 0) return false;
  into->append(chunk, size_t(got));
  return true;
}

void closeSocket(int socket) {
  if (socket >= 0) ::close(socket);
}

void pause(int milliseconds) { ::poll(nullptr, 0, milliseconds); }

}  // namespace servertest
