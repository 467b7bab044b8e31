// DOS file services on real folders: streams of bytes, dates, read-only
// files, full disks, sharing, confinement to a drive and the drive map.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "dos_test_support.h"

using dostest::DriveTest;

namespace {

class DosFiles : public DriveTest {
 protected:
  WORD create(const char* name) {
    WORD handle = 0;
    EXPECT_EQ(DosCreate(name, 0, &handle), DOSERR_NONE) << name;
    return handle;
  }
};

TEST_F(DosFiles, ReadWriteSeekTruncateAndSize) {
  WORD handle = create("DATA.BIN");
  WORD done = 0;
  ASSERT_EQ(DosWrite(handle, "0123456789", 10, &done), DOSERR_NONE);
  EXPECT_EQ(done, 10);
  DWORD position = 0;
  ASSERT_EQ(DosSeek(handle, 4, DOS_SEEK_SET, &position), DOSERR_NONE);
  EXPECT_EQ(position, 4u);
  char buffer[16] = {};
  ASSERT_EQ(DosRead(handle, buffer, 3, &done), DOSERR_NONE);
  EXPECT_EQ(std::string(buffer, done), "456");
  ASSERT_EQ(DosTruncate(handle), DOSERR_NONE);
  DWORD size = 0;
  ASSERT_EQ(DosGetFileSize(handle, &size), DOSERR_NONE);
  EXPECT_EQ(size, 7u);
  ASSERT_EQ(DosSeek(handle, -2, DOS_SEEK_END, &position), DOSERR_NONE);
  EXPECT_EQ(position, 5u);
  ASSERT_EQ(DosRead(handle, buffer, sizeof buffer, &done), DOSERR_NONE);
  EXPECT_EQ(std::string(buffer, done), "56");
  ASSERT_EQ(DosRead(handle, buffer, sizeof buffer, &done), DOSERR_NONE);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(DosClose(handle), DOSERR_NONE);

  // A closed or invented handle is refused.
  EXPECT_EQ(DosRead(handle, buffer, 1, &done), DOSERR_INVALID_HANDLE);
  EXPECT_EQ(DosClose(handle), DOSERR_INVALID_HANDLE);
  EXPECT_EQ(DosWrite(0x7777, "x", 1, &done), DOSERR_INVALID_HANDLE);

  // Create-new refuses an existing name.
  EXPECT_EQ(DosCreateNew("DATA.BIN", 0, &handle), DOSERR_FILE_EXISTS);
}

TEST_F(DosFiles, DatesAndTimesAreLocalInTwoSecondSteps) {
  WORD handle = create("STAMP.TXT");
  const WORD time = DOS_MAKETIME(13, 45, 31), date = DOS_MAKEDATE(1994, 7, 23);
  ASSERT_EQ(DosSetFileTime(handle, time, date), DOSERR_NONE);
  WORD gotTime = 0, gotDate = 0;
  ASSERT_EQ(DosGetFileTime(handle, &gotTime, &gotDate), DOSERR_NONE);
  EXPECT_EQ(gotTime, DOS_MAKETIME(13, 45, 30));
  EXPECT_EQ(gotDate, date);
  DosClose(handle);

  struct stat st {};
  ASSERT_EQ(::stat(host("stamp.txt").c_str(), &st), 0);
  struct tm local {};
  localtime_r(&st.st_mtime, &local);
  EXPECT_EQ(local.tm_year, 94);
  EXPECT_EQ(local.tm_hour, 13);
  EXPECT_EQ(local.tm_sec, 30);

  DOSFINDBUFFER found;
  ASSERT_EQ(DosFindFirst("STAMP.TXT", 0, &found), DOSERR_NONE);
  EXPECT_EQ(WORD{found.time}, DOS_MAKETIME(13, 45, 30));
  EXPECT_EQ(WORD{found.date}, date);
}

TEST_F(DosFiles, ReadOnlyFilesRefuseWritingAndDeletingEvenForTheSuperUser) {
  hostFile("locked.txt", "keep");
  ::chmod(host("locked.txt").c_str(), 0444);
  WORD attributes = 0;
  ASSERT_EQ(DosGetAttributes("LOCKED.TXT", &attributes), DOSERR_NONE);
  EXPECT_EQ(attributes, DOSATTR_READONLY | DOSATTR_ARCHIVE);

  WORD handle = 0;
  EXPECT_EQ(DosOpen("LOCKED.TXT", DOS_OPEN_WRITE, &handle), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(DosOpen("LOCKED.TXT", DOS_OPEN_READWRITE, &handle), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(DosCreate("LOCKED.TXT", 0, &handle), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(DosDelete("LOCKED.TXT"), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(readAll("LOCKED.TXT"), "keep");

  // A read-only open refuses writes.
  ASSERT_EQ(DosOpen("LOCKED.TXT", DOS_OPEN_READ, &handle), DOSERR_NONE);
  WORD done = 7;
  EXPECT_EQ(DosWrite(handle, "x", 1, &done), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(done, 0);
  DosClose(handle);

  ASSERT_EQ(DosSetAttributes("LOCKED.TXT", 0), DOSERR_NONE);
  EXPECT_EQ(DosOpen("LOCKED.TXT", DOS_OPEN_WRITE, &handle), DOSERR_NONE);
  DosClose(handle);
  EXPECT_EQ(DosDelete("LOCKED.TXT"), DOSERR_NONE);
}

TEST_F(DosFiles, AFullDeviceGivesAShortCountNotSuccess) {
  ASSERT_TRUE(PlatformDosMapDrive(5, "/dev"));
  WORD handle = 0;
  ASSERT_EQ(DosOpen("F:\\FULL", DOS_OPEN_WRITE, &handle), DOSERR_NONE);
  WORD done = 99;
  EXPECT_EQ(DosWrite(handle, "abc", 3, &done), DOSERR_NONE);
  EXPECT_EQ(done, 0);
  DosClose(handle);
}

TEST_F(DosFiles, AFileSizeLimitStopsAWritePartWay) {
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  WORD handle = create("BIG.DAT");
  std::string block(600, 'b');
  WORD first = 0, second = 0;
  WORD error1 = DosWrite(handle, block.data(), 600, &first);
  WORD error2 = DosWrite(handle, block.data(), 600, &second);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  DosClose(handle);

  EXPECT_EQ(error1, DOSERR_NONE);
  EXPECT_EQ(first, 600);
  EXPECT_EQ(error2, DOSERR_NONE);
  EXPECT_EQ(second, 400);
}

TEST_F(DosFiles, DotDotNeverClimbsAboveTheDriveRoot) {
  hostDir("sub");
  hostFile("top.txt", "top");
  EXPECT_EQ(DosChangeDir("D:\\..\\..\\SUB\\..\\.."), DOSERR_NONE);
  char cwd[64] = "junk";
  ASSERT_EQ(DosGetCurrentDir(0, cwd, sizeof cwd), DOSERR_NONE);
  EXPECT_STREQ(cwd, "");
  EXPECT_EQ(readAll("..\\..\\TOP.TXT"), "top");
  EXPECT_EQ(readAll("D:\\SUB\\..\\..\\..\\TOP.TXT"), "top");

  char hostPath[PATH_MAX];
  ASSERT_TRUE(PlatformDosToHostPath("D:\\..\\..\\..\\SUB\\PASSWD", hostPath, sizeof hostPath));
  char root[PATH_MAX];
  ASSERT_TRUE(realpath(folder.path().c_str(), root));
  EXPECT_EQ(std::string(hostPath), std::string(root) + "/sub/passwd");
}

TEST_F(DosFiles, SymbolicLinksOutOfTheDriveAreRefused) {
  platform::testing::TempFolder outside;
  platform::testing::writeFile(outside.file("secret.txt"), "secret");
  hostDir("sub");
  hostFile("sub/inside.txt", "inside");
  ASSERT_EQ(::symlink(outside.path().c_str(), host("outdir").c_str()), 0);
  ASSERT_EQ(::symlink(outside.file("secret.txt").c_str(), host("outfile").c_str()), 0);
  ASSERT_EQ(::symlink(outside.file("new.txt").c_str(), host("dangling").c_str()), 0);
  ASSERT_EQ(::symlink("sub/inside.txt", host("inlink").c_str()), 0);
  ASSERT_EQ(::symlink("../..", host("sub/up").c_str()), 0);

  WORD handle = 0, attributes = 0;
  EXPECT_EQ(DosOpen("OUTFILE", DOS_OPEN_READ, &handle), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(DosOpen("OUTDIR\\SECRET.TXT", DOS_OPEN_READ, &handle), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(DosOpen("SUB\\UP\\SECRET.TXT", DOS_OPEN_READ, &handle), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(DosChangeDir("OUTDIR"), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(DosGetAttributes("OUTFILE", &attributes), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(DosCreate("DANGLING", 0, &handle), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(DosCreate("OUTDIR\\NEW.TXT", 0, &handle), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(DosDelete("OUTFILE"), DOSERR_ACCESS_DENIED);
  char hostPath[PATH_MAX];
  EXPECT_FALSE(PlatformDosToHostPath("OUTDIR\\SECRET.TXT", hostPath, sizeof hostPath));
  struct stat st {};
  EXPECT_NE(::stat(outside.file("new.txt").c_str(), &st), 0);
  EXPECT_EQ(platform::testing::readFile(outside.file("secret.txt")), "secret");

  // Links that stay inside work, and the search shows only those.
  EXPECT_EQ(readAll("INLINK"), "inside");
  EXPECT_THAT(find("*.*", DOSATTR_DIRECTORY), ::testing::UnorderedElementsAre("INLINK", "SUB"));

  // Absolute targets inside the drive, chains of links, links to folders
  // and ".." back to the root work too; a loop of links is refused.
  char root[PATH_MAX];
  ASSERT_TRUE(realpath(folder.path().c_str(), root));
  ASSERT_EQ(::symlink((std::string(root) + "/sub/inside.txt").c_str(), host("abslink").c_str()), 0);
  ASSERT_EQ(::symlink("inlink", host("chain").c_str()), 0);
  ASSERT_EQ(::symlink("sub/", host("sublink").c_str()), 0);
  ASSERT_EQ(::symlink("..", host("sub/top").c_str()), 0);
  ASSERT_EQ(::symlink("loop2", host("loop1").c_str()), 0);
  ASSERT_EQ(::symlink("loop1", host("loop2").c_str()), 0);
  EXPECT_EQ(readAll("ABSLINK"), "inside");
  EXPECT_EQ(readAll("CHAIN"), "inside");
  EXPECT_EQ(readAll("SUBLINK\\INSIDE.TXT"), "inside");
  EXPECT_EQ(readAll("SUB\\TOP\\SUB\\TOP\\INLINK"), "inside");
  ASSERT_EQ(DosGetAttributes("SUB\\TOP", &attributes), DOSERR_NONE);
  EXPECT_EQ(attributes, DOSATTR_DIRECTORY);
  EXPECT_EQ(DosOpen("LOOP1", DOS_OPEN_READ, &handle), DOSERR_ACCESS_DENIED);
  // Deleting a link removes the link, not what it points to.
  EXPECT_EQ(DosDelete("CHAIN"), DOSERR_NONE);
  EXPECT_EQ(readAll("INLINK"), "inside");
}

// Opening a FIFO for reading waits for a writer and for writing fails or
// waits for a reader; a socket cannot be opened at all. None of them is a
// DOS file: every open is refused at once. A child process runs the opens
// so that one that waits is cut short by an alarm instead of hanging.
TEST_F(DosFiles, FifosAndSocketsAreRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(host("pipe").c_str(), 0666), 0);
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  struct sockaddr_un at {};
  at.sun_family = AF_UNIX;
  ASSERT_LT(host("sock").size(), sizeof at.sun_path);
  std::strcpy(at.sun_path, host("sock").c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<struct sockaddr*>(&at), sizeof at), 0);
  struct Case {
    const char* name;
    WORD mode;  // 0xFFFF: create
  } cases[] = {{"PIPE", DOS_OPEN_READ}, {"PIPE", DOS_OPEN_WRITE}, {"PIPE", DOS_OPEN_READWRITE},
               {"PIPE", 0xFFFF},        {"SOCK", DOS_OPEN_READ},  {"SOCK", 0xFFFF}};
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(10);
    std::string text;
    for (const Case& c : cases) {
      WORD handle = 0;
      WORD error = c.mode == 0xFFFF ? DosCreate(c.name, 0, &handle) : DosOpen(c.name, c.mode, &handle);
      text += std::string(c.name) + " " + std::to_string(c.mode) + ": " + std::to_string(error) + "\n";
    }
    (void)!write(report[1], text.data(), text.size());
    _exit(0);
  }
  close(report[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  close(listener);
  ASSERT_TRUE(WIFEXITED(status)) << "an open waited";
  std::string expected;
  for (const Case& c : cases)
    expected += std::string(c.name) + " " + std::to_string(c.mode) + ": " + std::to_string(DOSERR_ACCESS_DENIED) + "\n";
  EXPECT_EQ(text, expected);
  // The FIFO is still the FIFO: creating over it replaced nothing.
  struct stat st {};
  ASSERT_EQ(::lstat(host("pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  WORD attributes = 0;
  EXPECT_EQ(DosGetAttributes("PIPE", &attributes), DOSERR_NONE);
}

TEST_F(DosFiles, SharingModesAreEnforcedBetweenOpens) {
  hostFile("shared.txt", "s");
  struct Case {
    WORD first, second;
    bool allowed;
  } cases[] = {
      {DOS_OPEN_READ | DOS_SHARE_DENYNONE, DOS_OPEN_READWRITE | DOS_SHARE_DENYNONE, true},
      {DOS_OPEN_READ | DOS_SHARE_DENYWRITE, DOS_OPEN_READ | DOS_SHARE_DENYWRITE, true},
      {DOS_OPEN_READ | DOS_SHARE_DENYWRITE, DOS_OPEN_WRITE | DOS_SHARE_DENYNONE, false},
      {DOS_OPEN_READ | DOS_SHARE_DENYREAD, DOS_OPEN_READ | DOS_SHARE_DENYNONE, false},
      {DOS_OPEN_READ | DOS_SHARE_DENYREAD, DOS_OPEN_WRITE | DOS_SHARE_DENYNONE, true},
      {DOS_OPEN_READ | DOS_SHARE_DENYALL, DOS_OPEN_READ | DOS_SHARE_DENYNONE, false},
      {DOS_OPEN_WRITE | DOS_SHARE_DENYNONE, DOS_OPEN_READ | DOS_SHARE_DENYWRITE, false},
      {DOS_OPEN_READ | DOS_SHARE_DENYNONE, DOS_OPEN_READ | DOS_SHARE_DENYWRITE, true},
      {DOS_OPEN_READ | DOS_SHARE_DENYNONE, DOS_OPEN_READ | DOS_SHARE_DENYREAD, false},
      {DOS_OPEN_READ | DOS_SHARE_COMPAT, DOS_OPEN_WRITE | DOS_SHARE_COMPAT, true},
  };
  for (const Case& c : cases) {
    WORD one = 0, two = 0;
    ASSERT_EQ(DosOpen("SHARED.TXT", c.first, &one), DOSERR_NONE);
    WORD error = DosOpen("SHARED.TXT", c.second, &two);
    EXPECT_EQ(error, c.allowed ? DOSERR_NONE : DOSERR_SHARING_VIOLATION) << std::hex << c.first << " then " << c.second;
    if (!error) DosClose(two);
    DosClose(one);
  }
  // Once the first open is closed its denial is gone; truncating counts as
  // writing.
  WORD one = 0, two = 0;
  ASSERT_EQ(DosOpen("SHARED.TXT", DOS_OPEN_READ | DOS_SHARE_DENYWRITE, &one), DOSERR_NONE);
  EXPECT_EQ(DosCreate("SHARED.TXT", 0, &two), DOSERR_SHARING_VIOLATION);
  EXPECT_EQ(readAll("SHARED.TXT"), "s");
  DosClose(one);
  ASSERT_EQ(DosOpen("SHARED.TXT", DOS_OPEN_WRITE | DOS_SHARE_DENYNONE, &two), DOSERR_NONE);
  DosClose(two);
  EXPECT_EQ(DosOpen("SHARED.TXT", 0x73, &two), DOSERR_INVALID_ACCESS);
}

TEST_F(DosFiles, SharingModesHoldAcrossProcesses) {
  hostFile("shared.txt", "s");
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    WORD handle = 0;
    char signal = DosOpen("SHARED.TXT", DOS_OPEN_READ | DOS_SHARE_DENYALL, &handle) == DOSERR_NONE ? 'y' : 'n';
    (void)!write(ready[1], &signal, 1);
    (void)!read(done[0], &signal, 1);  // hold the file until told
    _exit(0);
  }
  char signal = 0;
  ASSERT_EQ(read(ready[0], &signal, 1), 1);
  ASSERT_EQ(signal, 'y');
  WORD handle = 0;
  EXPECT_EQ(DosOpen("SHARED.TXT", DOS_OPEN_READ | DOS_SHARE_DENYNONE, &handle), DOSERR_SHARING_VIOLATION);
  (void)!write(done[1], "x", 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(DosOpen("SHARED.TXT", DOS_OPEN_READ | DOS_SHARE_DENYNONE, &handle), DOSERR_NONE);
  DosClose(handle);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

TEST_F(DosFiles, DirectoriesRenameAndDelete) {
  ASSERT_EQ(DosMakeDir("WORK"), DOSERR_NONE);
  EXPECT_EQ(DosMakeDir("WORK"), DOSERR_ACCESS_DENIED);
  WORD handle = create("WORK\\A.TXT");
  DosClose(handle);
  EXPECT_EQ(DosRemoveDir("WORK"), DOSERR_ACCESS_DENIED);  // not empty
  ASSERT_EQ(DosChangeDir("WORK"), DOSERR_NONE);
  char cwd[64];
  ASSERT_EQ(DosGetCurrentDir(4, cwd, sizeof cwd), DOSERR_NONE);
  EXPECT_STREQ(cwd, "WORK");
  EXPECT_EQ(DosRemoveDir("D:\\WORK"), DOSERR_CURRENT_DIRECTORY);

  EXPECT_EQ(DosRename("A.TXT", "B.TXT"), DOSERR_NONE);
  handle = create("C.TXT");
  DosClose(handle);
  EXPECT_EQ(DosRename("B.TXT", "C.TXT"), DOSERR_ACCESS_DENIED);
  EXPECT_EQ(DosRename("B.TXT", "b.txt"), DOSERR_NONE);
  EXPECT_EQ(DosRename("NONE.TXT", "D.TXT"), DOSERR_FILE_NOT_FOUND);
  platform::testing::TempFolder other;
  ASSERT_TRUE(PlatformDosMapDrive(4, other.path().c_str()));
  EXPECT_EQ(DosRename("B.TXT", "E:\\B.TXT"), DOSERR_NOT_SAME_DEVICE);
  EXPECT_EQ(DosDelete("B.TXT"), DOSERR_NONE);
  EXPECT_EQ(DosDelete("B.TXT"), DOSERR_FILE_NOT_FOUND);
  EXPECT_EQ(DosDelete("NODIR\\B.TXT"), DOSERR_PATH_NOT_FOUND);
  EXPECT_EQ(DosDelete("D:\\WORK"), DOSERR_ACCESS_DENIED);

  EXPECT_EQ(DosChangeDir("\\"), DOSERR_NONE);
  EXPECT_EQ(DosDelete("WORK\\C.TXT"), DOSERR_NONE);
  EXPECT_EQ(DosRemoveDir("WORK"), DOSERR_NONE);
  struct stat st {};
  EXPECT_NE(::stat(host("work").c_str(), &st), 0);
}

TEST_F(DosFiles, DrivesComeFromTheMapAndTheWorkingDirectory) {
  platform::testing::TempFolder served;
  ::mkdir(served.file("Long Directory Name").c_str(), 0777);
  platform::testing::writeFile(home.path() + "/platform.ini",
                               "[Other]\nD=/nowhere\n[drives]\nE = " + served.path() + "\n");
  char previous[PATH_MAX];
  ASSERT_TRUE(getcwd(previous, sizeof previous));
  ASSERT_EQ(chdir(served.file("Long Directory Name").c_str()), 0);
  PlatformDosReset();
  EXPECT_EQ(DosGetDrive(), 4);
  char cwd[64] = "junk";
  EXPECT_EQ(DosGetCurrentDir(0, cwd, sizeof cwd), DOSERR_NONE);
  EXPECT_STREQ(cwd, "LONGDI~1");
  char tiny[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(DosGetCurrentDir(0, tiny, 3), DOSERR_PATH_NOT_FOUND);
  EXPECT_EQ(tiny[3], 'd');
  ASSERT_EQ(chdir(previous), 0);

  EXPECT_TRUE(DosDriveValid(2));  // C: is the host root without an entry
  EXPECT_FALSE(DosDriveValid(3));
  EXPECT_EQ(DosSetDrive(3), DOSERR_INVALID_DRIVE);
  WORD handle = 0;
  EXPECT_EQ(DosOpen("Q:\\X", DOS_OPEN_READ, &handle), DOSERR_INVALID_DRIVE);
  char hostPath[PATH_MAX];
  ASSERT_TRUE(PlatformDosToHostPath("C:\\ETC\\HOSTNAME", hostPath, sizeof hostPath));
  EXPECT_STREQ(hostPath, "/etc/hostname");

  DOSFREESPACE space{};
  ASSERT_EQ(DosGetFreeSpace(5, &space), DOSERR_NONE);
  EXPECT_LE(space.freeBytes, space.totalBytes);
  EXPECT_GT(space.totalBytes, 0u);
  EXPECT_LE(space.freeClusters, space.totalClusters);
  EXPECT_EQ(DosGetFreeSpace(17, &space), DOSERR_INVALID_DRIVE);
}

TEST(DosErrors, HostErrorsMapToDosNumbers) {
  struct Case {
    int host;
    WORD dos;
  } cases[] = {{0, 0},      {ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4},  {EACCES, 5},    {EPERM, 5}, {EBADF, 6},
               {ENOMEM, 8}, {EXDEV, 17}, {ENOSPC, 39}, {EEXIST, 80}, {ENOTEMPTY, 5}, {EIO, 31}};
  for (const Case& c : cases) EXPECT_EQ(DosErrorFromErrno(c.host), c.dos) << c.host;
}

}  // namespace
