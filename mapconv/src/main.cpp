// MAPCONV: converts a terminal emulator's keyboard map (KBM) into QCL
// statements.
//
// Every outcome, refusals included, ends with status 0; the messages on
// standard output are the only report. --help and --version answer on
// standard output too, before any file is looked at; a map that is really
// called "--help" is reached as "./--help".

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include <ondrel_version.h>

#include "line_writer.h"
#include "messages.h"
#include "statement_parser.h"
#include "token_reader.h"
#include "warnings.h"

namespace {

using namespace mapconv;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void say(std::string_view message) {
  if (!message.empty()) std::fwrite(message.data(), 1, message.size(), stdout);
}
void sayLine(std::string_view message) {
  say(message);
  say("\n");
}

void printBanner() {
  for (std::string_view line :
       {text::rule, text::title, text::notice, text::rule, std::string_view{}, text::usage, std::string_view{}}) {
    sayLine(line);
  }
}

// A directory opens for reading on this system but holds no map.
File openInput(const char* name) {
  File file(std::fopen(name, "r"));
  struct stat info {};
  if (file && (fstat(fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode))) file.reset();
  return file;
}

// The write bits stand for the DOS read-only attribute; they count even for
// a user whom the system would let write anyway.
bool isWritableFile(const char* name, const struct stat& info) {
  return !S_ISDIR(info.st_mode) && (info.st_mode & 0222) != 0 && access(name, W_OK) == 0;
}

bool answeredYes() {
  std::fflush(stdout);
  std::string answer;
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    if (answer.size() < 16) answer.push_back(static_cast<char>(c));
  }
  std::size_t first = answer.find_first_not_of(" \t\r");
  std::size_t last = answer.find_last_not_of(" \t\r");
  return first != std::string::npos && first == last && (answer[first] == 'y' || answer[first] == 'Y');
}

// Asks before replacing an existing file; false means stop without writing.
bool mayWrite(const char* name) {
  struct stat info {};
  if (stat(name, &info) != 0) return true;
  if (!isWritableFile(name, info)) {
    sayLine(text::format(text::writeDenied, {name}));
    return false;
  }
  say(text::format(text::overwriteQuestion, {name}));
  return answeredYes();
}

void convert(std::FILE* input, const char* inputName, std::FILE* output) {
  try {
    Warnings warnings(stdout, inputName);
    TokenReader reader(input);
    LineWriter writer(output, warnings);
    StatementParser(reader, writer, warnings).run();
  } catch (const std::bad_alloc&) {
    sayLine(text::outOfMemory);
  }
}

// Writing over the map being read would empty it before it is read.
bool isSameFile(std::FILE* input, const char* outputName) {
  struct stat in {
  }, out{};
  return fstat(fileno(input), &in) == 0 && stat(outputName, &out) == 0 && in.st_dev == out.st_dev &&
         in.st_ino == out.st_ino;
}

void run(const char* inputName, const char* outputName) {
  File input = openInput(inputName);
  if (!input) {
    sayLine(text::format(text::inputNotFound, {inputName}));
    return;
  }
  if (outputName == nullptr) {
    convert(input.get(), inputName, stdout);
    return;
  }
  if (isSameFile(input.get(), outputName)) {
    sayLine(text::format(text::writeDenied, {outputName}));
    return;
  }
  if (!mayWrite(outputName)) return;
  File output(std::fopen(outputName, "w"));
  if (!output) {
    sayLine(text::format(text::cannotCreate, {outputName}));
    return;
  }
  convert(input.get(), inputName, output.get());
}

void printVersion() {
  sayLine(text::title);
  sayLine("mapconv, Ondrel FTP suite " ONDREL_SUITE_VERSION);
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view first = argc > 1 ? argv[1] : "";
  if (argc < 2 || first == "--help" || first == "-h") {
    printBanner();
  } else if (first == "--version") {
    printVersion();
  } else {
    run(argv[1], argc > 2 ? argv[2] : nullptr);
  }
  return 0;
}
