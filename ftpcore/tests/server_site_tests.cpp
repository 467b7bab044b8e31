// SITE words that change where an owner is or how the session goes on,
// with the engine in-process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "server_engine.h"

namespace servertest {

namespace {

const char* const kUsers =
    "[FTP Server Users]\nboss=0\n\n"
    "[boss]\nOndrel FTP=\nPASSWORD=chief\nOWNER=1\nDEFAULT-DIRECTORY=C:\\ [rwdsl]\n";

class SiteWords : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine.started());
    ASSERT_TRUE(engine.connect());
    ASSERT_TRUE(engine.expect("220"));
    logIn();
  }
  void logIn() {
    engine.send("USER boss");
    ASSERT_TRUE(engine.expect("331"));
    engine.send("PASS chief");
    ASSERT_TRUE(engine.expect("230"));
  }
  ServerEngine engine{kUsers, ""};
};

// PATH is the process's own; it is put back after each case.
class ScopedPath {
 public:
  explicit ScopedPath(const char* value) {
    const char* old = std::getenv("PATH");
    had_ = old != nullptr;
    if (old) old_ = old;
    setenv("PATH", value, 1);
  }
  ~ScopedPath() {
    if (had_) setenv("PATH", old_.c_str(), 1);
    else unsetenv("PATH");
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST_F(SiteWords, QnsdirGoesToTheFirstPathEntryWithTheTaskProgram) {
  std::filesystem::create_directories(engine.root() + "/tools");
  std::filesystem::create_directories(engine.root() + "/empty");
  platform::testing::writeFile(engine.root() + "/tools/QNTASK.EXE", "MZ");
  {
    ScopedPath path("C:\\missing;C:\\empty\\;C:\\tools\\");
    engine.send("SITE qnsdir");
    ASSERT_TRUE(engine.expect("250"));
    EXPECT_EQ(engine.lines.back(), "250 \"c:\\tools\" is new current directory");
  }
  ScopedPath path("C:\\empty");
  engine.send("SITE QNSDIR");
  EXPECT_TRUE(engine.expect("550"));
}

TEST_F(SiteWords, PassthroughModeAGreetsAgainForATargetServer) {
  engine.send("SITE PASSTHRUMODE A");
  ASSERT_TRUE(engine.expect("200"));
  engine.send("SITE far.example.invalid");
  ASSERT_TRUE(engine.expect("220"));
  EXPECT_EQ(engine.lines.back().rfind("220 Ondrel FTP Server Version 4.00 ", 0), 0u) << engine.lines.back();
  engine.send("PWD");
  EXPECT_TRUE(engine.expect("530"));
  logIn();
  engine.send("SITE USERMODE");
  ASSERT_TRUE(engine.expect("200"));
  engine.send("SITE far.example.invalid");
  EXPECT_TRUE(engine.expect("501"));
}

}  // namespace

}  // namespace servertest
