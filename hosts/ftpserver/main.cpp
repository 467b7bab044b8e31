// ftpserver: arrives with its issue.
#include <cstdio>

int main() {
  std::fputs("ftpserver: not built yet\n", stderr);
  return 1;
}
