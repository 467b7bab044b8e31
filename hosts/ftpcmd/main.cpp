// ftpcmd: arrives with its issue.
#include <cstdio>

int main() {
  std::fputs("ftpcmd: not built yet\n", stderr);
  return 1;
}
