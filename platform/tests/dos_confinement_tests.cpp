// Confinement of a drive against a local user who swaps names in a served
// folder for symbolic links to files outside it while the DOS services run,
// with the kernel's single-call resolution and with the component-by-component
// walk that stands in for it on kernels without openat2.
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "dos_test_support.h"

using dostest::DriveTest;

namespace {

const char kSecret[] = "SECRET";
constexpr int kRounds = 1500;

// Every name, content and mode below a folder, to compare before and after.
std::map<std::string, std::string> snapshot(const std::string& folder) {
  std::map<std::string, std::string> seen;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    struct stat st {};
    ::lstat(entry.path().c_str(), &st);
    std::string what = std::to_string(st.st_mode);
    if (S_ISREG(st.st_mode)) what += ":" + platform::testing::readFile(entry.path());
    seen[entry.path().string()] = what;
  }
  return seen;
}

// Makes openat2 answer "not implemented" for the rest of the process, as an
// older kernel does.
bool withoutOpenat2() {
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) return false;
  return ::syscall(SYS_openat2, AT_FDCWD, ".", nullptr, 0) < 0 && errno == ENOSYS;
}

// One kind of attack: a step run over and over while the names swap; it
// counts what it saw of the outside.
struct Attack {
  const char* name;
  std::function<int()> step;
};

int readsSecret(const char* name) {
  WORD handle = 0;
  if (DosOpen(name, DOS_OPEN_READ, &handle) != DOSERR_NONE) return 0;
  char buffer[64] = {};
  WORD done = 0;
  DosRead(handle, buffer, sizeof buffer - 1, &done);
  DosClose(handle);
  return std::string(buffer, done).find(kSecret) != std::string::npos;
}

int writes(const char* name, WORD mode) {
  WORD handle = 0;
  if (DosOpen(name, mode, &handle) != DOSERR_NONE) return 0;
  WORD done = 0;
  DosWrite(handle, "inside", 6, &done);
  DosClose(handle);
  return 0;
}

int creates(const char* name) {
  WORD handle = 0;
  if (DosCreate(name, 0, &handle) != DOSERR_NONE) return 0;
  WORD done = 0;
  DosWrite(handle, "inside", 6, &done);
  DosClose(handle);
  return 0;
}

int findsOutside(const char* pattern) {
  DOSFINDBUFFER found;
  int seen = 0;
  for (WORD error = DosFindFirst(pattern, DOSATTR_DIRECTORY, &found); error == DOSERR_NONE; error = DosFindNext(&found))
    seen += std::strcmp(found.name, "ONLY.TXT") == 0;
  WORD attributes = 0;
  return seen + (DosGetAttributes("DIR\\ONLY.TXT", &attributes) == DOSERR_NONE);
}

const Attack kAttacks[] = {
    {"read through a swapped folder", [] { return readsSecret("DIR\\F.TXT"); }},
    {"read a swapped file", [] { return readsSecret("F.TXT"); }},
    {"write", [] { return writes("DIR\\F.TXT", DOS_OPEN_WRITE) + writes("F.TXT", DOS_OPEN_READWRITE); }},
    {"create", [] { return creates("DIR\\F.TXT") + creates("F.TXT") + creates("N.TXT") + creates("DIR\\NEW.TXT"); }},
    {"delete",
     [] {
       DosDelete("DIR\\A.TXT");
       DosDelete("DIR\\NEW.TXT");
       WORD handle = 0;
       if (DosCreateNew("DIR\\A.TXT", 0, &handle) == DOSERR_NONE) DosClose(handle);
       return 0;
     }},
    {"attributes",
     [] {
       DosSetAttributes("DIR\\A.TXT", DOSATTR_READONLY);
       DosSetAttributes("DIR\\A.TXT", 0);
       return 0;
     }},
    {"directories",
     [] {
       DosMakeDir("DIR\\NEWDIR");
       DosRemoveDir("DIR\\NEWDIR");
       DosRemoveDir("DIR\\KEEP");
       DosMakeDir("DIR\\KEEP");
       return 0;
     }},
    {"rename",
     [] {
       DosRename("DIR\\A.TXT", "DIR\\B.TXT");
       DosRename("DIR\\B.TXT", "DIR\\A.TXT");
       return 0;
     }},
    {"find", [] { return findsOutside("DIR\\*.*"); }},
};

class LinkSwaps : public DriveTest {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    for (const std::string& base : {folder.path() + "/dir", outside.path()}) {
      std::string text = base == outside.path() ? kSecret : "inside";
      ::mkdir(base.c_str(), 0777);
      ::mkdir((base + "/keep").c_str(), 0777);
      platform::testing::writeFile(base + "/f.txt", text);
      platform::testing::writeFile(base + "/a.txt", text);
    }
    platform::testing::writeFile(outside.file("only.txt"), kSecret);
    hostFile("f.txt", "inside");
    ASSERT_EQ(::symlink(outside.path().c_str(), host("spare").c_str()), 0);
    ASSERT_EQ(::symlink(outside.file("f.txt").c_str(), host("sparef").c_str()), 0);
    before = snapshot(outside.path());
  }

  // Swaps, as fast as it can: the folder DIR with a link to the outside
  // folder, F.TXT with a link to an outside file, and N.TXT between absent
  // and a dangling link to a new outside file.
  void swapUntil(const std::atomic<bool>& done) const {
    int root = ::open(folder.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::string fresh = outside.file("new.txt");
    while (!done) {
      ::renameat2(root, "dir", root, "spare", RENAME_EXCHANGE);
      ::renameat2(root, "f.txt", root, "sparef", RENAME_EXCHANGE);
      if (::symlinkat(fresh.c_str(), root, "n.txt") != 0) ::unlinkat(root, "n.txt", 0);
      ::renameat2(root, "dir", root, "spare", RENAME_EXCHANGE);
      ::renameat2(root, "f.txt", root, "sparef", RENAME_EXCHANGE);
      ::unlinkat(root, "n.txt", 0);
    }
    ::close(root);
  }

  // Runs every attack while the names swap; the number of times the outside
  // showed through.
  std::map<std::string, int> attack() const {
    std::map<std::string, int> seen;
    std::atomic<bool> done{false};
    std::thread swapper([&] { swapUntil(done); });
    for (const Attack& a : kAttacks) {
      int& count = seen[a.name];
      for (int round = 0; round < kRounds; ++round) count += a.step();
    }
    done = true;
    swapper.join();
    return seen;
  }

  platform::testing::TempFolder outside;
  std::map<std::string, std::string> before;
};

TEST_F(LinkSwaps, NoStepEverReadsOrChangesAnOutsideFile) {
  for (const auto& [name, count] : attack()) EXPECT_EQ(count, 0) << name;
  EXPECT_EQ(snapshot(outside.path()), before);
  // The swaps are undone in pairs, and the inside still reads as it should.
  EXPECT_EQ(readAll("F.TXT"), "inside");
  EXPECT_EQ(readAll("DIR\\F.TXT"), "inside");
}

TEST_F(LinkSwaps, TheWalkWithoutOpenat2HoldsAsWell) {
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string text;
    if (!withoutOpenat2()) {
      text = "no filter\n";
    } else {
      for (const auto& [name, count] : attack())
        if (count) text += std::string(name) + ": " + std::to_string(count) + "\n";
      if (readAll("DIR\\F.TXT") != "inside") text += "inside unreadable\n";
    }
    (void)!::write(report[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(report[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  if (text == "no filter\n") GTEST_SKIP() << "cannot filter system calls here";
  EXPECT_EQ(text, "");
  EXPECT_EQ(snapshot(outside.path()), before);
}

}  // namespace
