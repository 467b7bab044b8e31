// Named strings: the resource compiler turns `id name, "text"` entries into
// constants of a header, and the names reach the same texts as the ids.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <kernel_tests_strings.h>
#include <platform/kernel.h>
#include <platform/module.h>

#include "test_home.h"

namespace {

using platform::testing::readFile;
using platform::testing::writeFile;

std::string loaded(UINT id) {
  char buffer[64] = "";
  LoadString(PlatformModuleInstance(), id, buffer, sizeof buffer);
  return buffer;
}

TEST(StringNames, ANamedEntryLoadsByItsName) {
  EXPECT_EQ(loaded(kerneltest::kShort), "Short");
  EXPECT_EQ(loaded(kerneltest::kQuoted), "Quote \"inside\" and tab\tend");
  EXPECT_EQ(loaded(kerneltest::kEmpty), "");
  EXPECT_EQ(kerneltest::kEmpty, 65000);
}

// Runs the compiler on a script for the header alone; returns its exit
// status and leaves the header or the error text in the folder.
class Compiler {
 public:
  int run(const std::string& script) {
    writeFile(folder_.file("names.rc"), script);
    std::string command = std::string(RESOURCE_COMPILER) + " --strings-header " + header() + " --namespace sample " +
                          folder_.file("names.rc") + " 2>" + folder_.file("err.txt");
    return std::system(command.c_str());
  }
  std::string header() const { return folder_.file("names_strings.h"); }
  // A file beside the script, such as a header of ids it includes.
  void write(const std::string& name, const std::string& text) { writeFile(folder_.file(name), text); }
  std::string error() const { return readFile(folder_.file("err.txt")); }

 private:
  platform::testing::TempFolder folder_;
};

TEST(StringNames, TheHeaderHasARowForEachNamedEntryOnly) {
  Compiler compiler;
  ASSERT_EQ(compiler.run("STRINGTABLE\nBEGIN\n"
                         "  9 kNine \"nine\"\n"
                         "  8, \"eight\"\n"
                         "  7 kSeven_Ids, \"seven\"\n"
                         "END\n"
                         "STRINGTABLE { 15042 kReplyClosing, \"221 Bye\" }\n"),
            0)
      << compiler.error();
  std::string header = readFile(compiler.header());
  EXPECT_NE(header.find("namespace sample {"), std::string::npos) << header;
  size_t seven = header.find("inline constexpr UINT kSeven_Ids = 7;");
  size_t nine = header.find("inline constexpr UINT kNine = 9;");
  size_t closing = header.find("inline constexpr UINT kReplyClosing = 15042;");
  ASSERT_NE(seven, std::string::npos) << header;  // the name as written, not upper-cased
  ASSERT_NE(nine, std::string::npos) << header;
  ASSERT_NE(closing, std::string::npos) << header;
  EXPECT_LT(seven, nine);  // in id order, so the header does not move with the script
  EXPECT_LT(nine, closing);
  EXPECT_EQ(header.find("= 8;"), std::string::npos) << header;
}

TEST(StringNames, ScriptsThatMisnameAStringAreRefusedWithTheirLine) {
  struct Case {
    const char* script;
    const char* message;  // after "file:line: "
  } cases[] = {
      {"STRINGTABLE\nBEGIN\n  1 kOne, \"a\"\n  2 kOne, \"b\"\nEND\n", ":4: string name kOne defined twice"},
      {"STRINGTABLE\nBEGIN\n  1 kOne, \"a\"\nEND\nSTRINGTABLE\nBEGIN\n  2 kOne, \"b\"\nEND\n",
       ":7: string name kOne defined twice"},
      {"STRINGTABLE\nBEGIN\n  1 kOne, \"a\"\n  1 kUno, \"b\"\nEND\n", ":4: string 1 defined twice"},
      {"STRINGTABLE\nBEGIN\n  1 kOne\nEND\n", ":4: expected a string"},
      {"STRINGTABLE\nBEGIN\n  1 kOne kUno, \"a\"\nEND\n", ":3: expected a string"},
      {"STRINGTABLE\nBEGIN\n  1 { \"a\"\nEND\n", ":3: expected a string name or a string"},
  };
  for (const Case& c : cases) {
    Compiler compiler;
    EXPECT_NE(compiler.run(c.script), 0) << c.script;
    EXPECT_NE(compiler.error().find(c.message), std::string::npos) << c.script << compiler.error();
  }
}

// A changed text must not recompile every file that names a string.
TEST(StringNames, TheHeaderIsRewrittenOnlyWhenANameChanges) {
  Compiler compiler;
  namespace fs = std::filesystem;
  ASSERT_EQ(compiler.run("STRINGTABLE { 1 kOne, \"a\" }\n"), 0) << compiler.error();
  auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(compiler.header(), longAgo);

  ASSERT_EQ(compiler.run("STRINGTABLE { 1 kOne, \"another text\" 2, \"b\" }\n"), 0) << compiler.error();
  EXPECT_EQ(fs::last_write_time(compiler.header()), longAgo);

  ASSERT_EQ(compiler.run("STRINGTABLE { 1 kFirst, \"a\" }\n"), 0) << compiler.error();
  EXPECT_NE(fs::last_write_time(compiler.header()), longAgo);
  EXPECT_NE(readFile(compiler.header()).find("kFirst = 1;"), std::string::npos);
}

// A module's code and its script share one header of ids: the script takes
// the numbers from its #define lines, the header's C lines are left alone.
TEST(StringNames, IdsComeFromAnIncludedHeaderOfDefines) {
  Compiler compiler;
  compiler.write("ids.h",
                 "// ids shared with the code\n#pragma once\n#define IDS_FIRST 2000\n"
                 "#define IDS_SECOND 0x7D1 // hex, with a comment\n#define IDS_ALIAS IDS_SECOND\n"
                 "inline constexpr int kNotForTheScript = 5;\n");
  ASSERT_EQ(compiler.run("#include \"ids.h\"\n#define IDS_LOCAL 12\n"
                         "STRINGTABLE\nBEGIN\n  IDS_FIRST kFirst, \"one\"\n  IDS_LOCAL kLocal, \"two\"\n"
                         "  IDS_ALIAS kAlias \"three\"\nEND\n"),
            0)
      << compiler.error();
  std::string header = readFile(compiler.header());
  EXPECT_NE(header.find("kFirst = 2000;"), std::string::npos) << header;
  EXPECT_NE(header.find("kAlias = 2001;"), std::string::npos) << header;
  EXPECT_NE(header.find("kLocal = 12;"), std::string::npos) << header;
}

TEST(StringNames, PreprocessorLinesItCannotReadAreRefusedWithTheirLine) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"\n#define IDS_X\n", ":2: #define needs a number"},
      {"#define IDS_X twelve\n", ":1: #define needs a number: twelve"},
      {"#define ID(x) x\n", ":1: #define with arguments is not understood"},
      {"#define IDS_X 1\n#define IDS_X 2\n", ":2: IDS_X defined twice with different values"},
      {"#include <ids.h>\n", ":1: #include needs a quoted file name"},
      {"\n\n#include \"missing.h\"\n", ":3: cannot read"},
      {"#ifdef X\n", ":1: preprocessor line not understood: #ifdef"},
      {"#include \"names.rc\"\n", "#include nested too deeply"},
  };
  for (const Case& c : cases) {
    Compiler compiler;
    EXPECT_NE(compiler.run(c.script), 0) << c.script;
    EXPECT_NE(compiler.error().find(c.message), std::string::npos) << c.script << compiler.error();
  }
}

}  // namespace
