// FTPWIN start-up; the main window arrives with the graphical client.
#include <cstdio>

int main() {
  std::fputs("ftpwin: the graphical client is not built yet\n", stderr);
  return 1;
}
