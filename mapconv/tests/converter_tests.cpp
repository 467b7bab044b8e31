// Runs the built converter on keyboard maps and compares, byte for byte,
// the statements it writes and the messages it prints.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <string>

#include <ondrel_version.h>
#include <vector>

#include "run_converter.h"

namespace mapconv::testing {
namespace {

namespace fs = std::filesystem;

// Names each instance of a table after its case.
struct ByName {
  static std::string nameOf(const char* name) { return name; }
  template <class Case>
  static std::string nameOf(const Case& c) {
    return c.name;
  }
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& param) const {
    return nameOf(param.param);
  }
};

class MapconvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "mapconv-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  void copyFixture(const std::string& name) { fs::copy_file(fixturePath(name), dir_ / name); }

  RunResult run(const std::vector<std::string>& args, std::string_view input = {}) {
    RunResult result = runConverter(dir_, args, input);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    return result;
  }

  // Every file below the work folder with its contents.
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      files[entry.path().string()] = entry.is_regular_file() ? readFile(entry.path()) : "<dir>";
    }
    return files;
  }

  fs::path dir_;
};

// --- Conversions: each map converted to a file, its statements and its
// warnings compared with what was worked out for it.

class Conversion : public MapconvTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Conversion, WritesExpectedStatementsAndWarnings) {
  std::string name = GetParam();
  copyFixture(name + ".kbm");
  RunResult result = run({name + ".kbm", name + ".qcl"});
  EXPECT_EQ(result.out, readFile(fixturePath(name + ".warnings")));
  EXPECT_EQ(readFile(dir_ / (name + ".qcl")), readFile(fixturePath(name + ".qcl")));
}

INSTANTIATE_TEST_SUITE_P(Mapconv, Conversion,
                         ::testing::Values("examples",            // the documented cases
                                           "mixed_terminals",     // VT then HP, comments, blank lines
                                           "continuation",        // "&" marks
                                           "open_string_at_end",  // string still open at the end
                                           "overlong_functions",  // past 160 characters
                                           "missing_equals",      // ends the conversion
                                           "long_tokens",         // past 255 characters
                                           "dos_text",            // CR LF and Ctrl-Z
                                           "bytes",               // NUL and bytes above 0x7F
                                           "odd_statements"),     // malformed forms, no last line end
                         ByName());

TEST_F(MapconvTest, WithoutOutputFileWritesStatementsAmongTheWarnings) {
  copyFixture("mixed_terminals.kbm");
  RunResult result = run({"mixed_terminals.kbm"});
  EXPECT_EQ(result.out, readFile(fixturePath("mixed_terminals.stdout")));
}

// --- The question before an existing output file is replaced.

struct OverwriteCase {
  const char* name;
  const char* answer;
  bool replaces;
};

void PrintTo(const OverwriteCase& c, std::ostream* os) { *os << c.name; }

class Overwrite : public MapconvTest, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(Overwrite, ReplacesOnlyOnYes) {
  const OverwriteCase& c = GetParam();
  copyFixture("examples.kbm");
  const std::string old = "old statements\n";
  writeFile(dir_ / "out.qcl", old);
  RunResult result = run({"examples.kbm", "out.qcl"}, c.answer);
  std::string question = "Overwrite 'out.qcl' (y or n)? ";
  if (c.replaces) {
    EXPECT_EQ(result.out, question + readFile(fixturePath("examples.warnings")));
    EXPECT_EQ(readFile(dir_ / "out.qcl"), readFile(fixturePath("examples.qcl")));
  } else {
    EXPECT_EQ(result.out, question);
    EXPECT_EQ(readFile(dir_ / "out.qcl"), old);
  }
}

INSTANTIATE_TEST_SUITE_P(Mapconv, Overwrite,
                         ::testing::Values(OverwriteCase{"LowerY", "y\n", true}, OverwriteCase{"UpperY", "Y\n", true},
                                           OverwriteCase{"No", "n\n", false}, OverwriteCase{"Word", "yes\n", false},
                                           OverwriteCase{"NoAnswer", "", false}),
                         ByName());

// --- Refusals and the banner: a message, status 0, and nothing written.

struct RefusalCase {
  const char* name;
  std::function<void(const fs::path&)> prepare;
  std::vector<std::string> args;
  const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusal : public MapconvTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, PrintsMessageAndWritesNothing) {
  const RefusalCase& c = GetParam();
  copyFixture("examples.kbm");
  c.prepare(dir_);
  auto before = snapshot();
  RunResult result = run(c.args);
  EXPECT_EQ(result.out, c.message);
  EXPECT_EQ(snapshot(), before);
}

void nothing(const fs::path&) {}

const RefusalCase refusals[] = {
    {"NoArguments",
     nothing,
     {},
     "------------------------------------------------------\n"
     "MAPCONV Version 1.01 -- KBM to QCL Translation Utility\n"
     "Copyright (C) The Ondrel FTP suite authors\n"
     "------------------------------------------------------\n"
     "\n"
     "Format: MAPCONV <kbm file> [<qcl file>]\n"
     "\n"},
    {"Help",
     nothing,
     {"--help"},
     "------------------------------------------------------\n"
     "MAPCONV Version 1.01 -- KBM to QCL Translation Utility\n"
     "Copyright (C) The Ondrel FTP suite authors\n"
     "------------------------------------------------------\n"
     "\n"
     "Format: MAPCONV <kbm file> [<qcl file>]\n"
     "\n"},
    {"Version",
     nothing,
     {"--version", "out.qcl"},
     "MAPCONV Version 1.01 -- KBM to QCL Translation Utility\nmapconv, Ondrel FTP suite " ONDREL_SUITE_VERSION "\n"},
    {"MissingInput", nothing, {"missing.kbm", "out.qcl"}, "\"missing.kbm\" not found\n"},
    {"InputIsDirectory", [](const fs::path& d) { fs::create_directory(d / "maps"); }, {"maps"}, "\"maps\" not found\n"},
    {"OutputIsDirectory",
     [](const fs::path& d) { fs::create_directory(d / "out"); },
     {"examples.kbm", "out"},
     "Permission to write to 'out' denied\n"},
    {"OutputReadOnly",
     [](const fs::path& d) {
       writeFile(d / "locked.qcl", "keep me\n");
       fs::permissions(d / "locked.qcl", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
     },
     {"examples.kbm", "locked.qcl"},
     "Permission to write to 'locked.qcl' denied\n"},
    {"OutputNotCreatable", nothing, {"examples.kbm", "nowhere/out.qcl"}, "Unable to open nowhere/out.qcl\n"},
    {"OutputIsTheInput",
     nothing,
     {"examples.kbm", "./examples.kbm"},
     "Permission to write to './examples.kbm' denied\n"},
};

INSTANTIATE_TEST_SUITE_P(Mapconv, Refusal, ::testing::ValuesIn(refusals), ByName());

// --- Input that is no keyboard map at all: the converter must finish, and
// no output line may pass the line limit.

struct NoiseCase {
  const char* name;
  std::function<std::string()> make;
  const char* lastLine = "";  // written last when the input was read to its end
};

// Ctrl-Z ends a map, so it is left out where the whole input should be read.
std::string randomBytes(std::size_t size, bool withLineEnds) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes;
  while (bytes.size() < size) {
    char c = static_cast<char>(byte(random));
    if (c != '\x1A' && (withLineEnds || c != '\n')) bytes.push_back(c);
  }
  return bytes;
}

// Lines that each begin like a statement and go on with a random run of the
// pieces the reader and the parser care about. No line begins like a key
// assignment without "=", so the conversion goes on to the end.
std::string tokenSoup(int lines) {
  static const std::vector<std::string> pieces = {"F1",
                                                  "=",
                                                  "\"ab",
                                                  "\"",
                                                  "\"\"",
                                                  "13",
                                                  "&",
                                                  ";x",
                                                  "\r",
                                                  "\t",
                                                  std::string(1, '\0'),
                                                  "\xff",
                                                  "ctrl",
                                                  "TERM",
                                                  "HP",
                                                  "SET",
                                                  "ON",
                                                  "QCL",
                                                  "NULL",
                                                  "COMMAND-LINE",
                                                  "E0-PREFIXED",
                                                  "59",
                                                  "HIDE",
                                                  "E1-CTRL-PREFIXED",
                                                  "KEYBOARD-ID",
                                                  "NUM-LOCK",
                                                  "lshift",
                                                  std::string(300, 'w'),
                                                  std::string(200, '"')};
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  static const std::vector<std::string> starts = {"F1 = ", "ctrl a = ", "59 E0-PREFIXED = ", "TERM ", "; "};
  std::uniform_int_distribution<std::size_t> pickStart(0, starts.size() - 1);
  std::uniform_int_distribution<int> count(0, 8);
  std::string map;
  for (int line = 0; line < lines; ++line) {
    map += starts[pickStart(random)];
    for (int n = count(random); n > 0; --n) map += pieces[pick(random)] + ' ';
    map += '\n';
  }
  return map + "; whatever came before, this line is read on its own\nF9 = NULL\n";
}

void PrintTo(const NoiseCase& c, std::ostream* os) { *os << c.name; }

class Noise : public MapconvTest, public ::testing::WithParamInterface<NoiseCase> {};

TEST_P(Noise, FinishesWithinTheLineLimit) {
  writeFile(dir_ / "noise.kbm", GetParam().make());
  run({"noise.kbm", "noise.qcl"});
  std::string written = readFile(dir_ / "noise.qcl");
  std::size_t longest = 0;
  for (std::size_t start = 0; start < written.size();) {
    std::size_t end = std::min(written.find('\n', start), written.size());
    longest = std::max(longest, end - start);
    start = end + 1;
  }
  EXPECT_LE(longest, 160u);
  std::string last = GetParam().lastLine;
  EXPECT_EQ(written.substr(written.size() - std::min(written.size(), last.size())), last);
}

const NoiseCase noise[] = {
    {"RandomBytes", [] { return randomBytes(1 << 18, true); }},
    {"TokenSoup", [] { return tokenSoup(20000); }, "KEYMAP F9                TO Nothing \n"},
    {"NoLineEnds", [] { return randomBytes(1 << 20, false); }},
    {"NulBytes", [] { return std::string(1 << 16, '\0'); }},
    {"HighBytes", [] { return std::string(1 << 16, '\xE9'); }},
    {"EndlessString", [] { return "F1 = \"" + std::string(1 << 20, 'x'); }},
    {"EndlessComment", [] { return "; " + std::string(1 << 20, 'c') + "\n"; }},
    {"StringsToJoin",
     [] {
       std::string map = "F1 =";
       for (int i = 0; i < 20000; ++i) map += " \"ab\" 13";
       return map + "\n";
     }},
    {"OnlyContinuations",
     [] {
       std::string map;
       for (int i = 0; i < 50000; ++i) map += "& ignored\n";
       return map;
     }},
};

INSTANTIATE_TEST_SUITE_P(Mapconv, Noise, ::testing::ValuesIn(noise), ByName());

}  // namespace
}  // namespace mapconv::testing
