// helpc SOURCE OUTPUT: compiles a help source into a help file for the
// platform's help viewer. Faults are printed as "SOURCE:LINE: what" and
// leave no output file behind.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "help_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: helpc SOURCE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "helpc: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  helpc::Source source;
  std::string error;
  if (!helpc::readSource(text.str(), &source, &error)) {
    std::fprintf(stderr, "%s:%s\n", argv[1], error.c_str());
    return 1;
  }
  std::vector<uint8_t> bytes = helpc::compile(source);
  std::string temporary = std::string(argv[2]) + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "helpc: cannot write %s\n", argv[2]);
      std::remove(temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "helpc: cannot write %s\n", argv[2]);
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
