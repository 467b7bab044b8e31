// GetFileVersionInfoSize and GetFileVersionInfo: finding a file's version
// resource without loading the file. A module file keeps it in a section of
// its own (see PLATFORM_VERSION_SECTION_PREFIX); only what the file's headers
// point to is read, every size bounded before anything is allocated.
#include <platform/dos.h>
#include <platform/fontfile.h>
#include <platform/module.h>
#include <platform/shared/text_case.h>
#include <platform/version.h>

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/version_internal.h"

namespace {

constexpr size_t kMostSections = 4096;
constexpr size_t kLargestNameTable = 1 << 20;
constexpr size_t kLargestResource = 0xFFFF;  // its length is a WORD
constexpr WORD kLargestDosRead = 0x8000;

// Reads `count` bytes at `offset`; FALSE when the file has fewer.
using ReadAt = std::function<bool(uint64_t offset, void* buffer, size_t count)>;

class HostFile {
 public:
  explicit HostFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  ~HostFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;
  bool isOpen() const { return fd_ >= 0; }
  uint64_t size() const {
    struct stat info {};
    return fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) ? uint64_t(info.st_size) : 0;
  }
  bool readAt(uint64_t offset, void* buffer, size_t count) const {
    auto* out = static_cast<char*>(buffer);
    while (count > 0) {
      ssize_t got = ::pread(fd_, out, count, off_t(offset));
      if (got <= 0) return false;
      out += got;
      offset += uint64_t(got);
      count -= size_t(got);
    }
    return true;
  }

 private:
  int fd_;
};

class DosFile {
 public:
  explicit DosFile(const char* name) : error_(DosOpen(name, DOS_OPEN_READ | DOS_SHARE_DENYWRITE, &handle_)) {}
  ~DosFile() {
    if (error_ == DOSERR_NONE) DosClose(handle_);
  }
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  bool isOpen() const { return error_ == DOSERR_NONE; }
  uint64_t size() const {
    DWORD bytes = 0;
    return DosGetFileSize(handle_, &bytes) == DOSERR_NONE ? bytes : 0;
  }
  bool readAt(uint64_t offset, void* buffer, size_t count) const {
    DWORD position = 0;
    if (offset > uint64_t(INT32_MAX) || DosSeek(handle_, LONG(offset), DOS_SEEK_SET, &position) != DOSERR_NONE)
      return false;
    auto* out = static_cast<BYTE*>(buffer);
    while (count > 0) {
      WORD chunk = WORD(std::min<size_t>(count, kLargestDosRead)), done = 0;
      if (DosRead(handle_, out, chunk, &done) != DOSERR_NONE || done != chunk) return false;
      out += done;
      count -= done;
    }
    return true;
  }

 private:
  WORD handle_ = 0;
  WORD error_;
};

// "libftpcore.so" -> "FTPCORE": the module a file holds, when it holds
// several resource scripts (a program that links a library's objects).
std::string moduleOfFile(const std::string& path) {
  std::string stem = std::filesystem::path(path).stem().string();
  if (platform::startsWithIgnoreCase(stem, "lib")) stem = stem.substr(3);
  for (char& c : stem) c = platform::upperAscii(c);
  return stem;
}

std::vector<BYTE> resourceInSection(const ReadAt& readAt, const Elf64_Shdr& section) {
  if (section.sh_type == SHT_NOBITS || section.sh_size < sizeof(VERSIONBLOCKHEADER)) return {};
  std::vector<BYTE> data(std::min<uint64_t>(section.sh_size, kLargestResource));
  if (!readAt(section.sh_offset, data.data(), data.size())) return {};
  platform::VersionBlock root;
  if (!platform::readVersionRoot(data.data(), data.size(), &root)) return {};
  data.resize(root.length);
  return data;
}

std::vector<BYTE> resourceOfElf(const ReadAt& readAt, const std::string& module) {
  Elf64_Ehdr header;
  if (!readAt(0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
      header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum > kMostSections || header.e_shstrndx >= header.e_shnum)
    return {};
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!readAt(header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) return {};
  const Elf64_Shdr& names = sections[header.e_shstrndx];
  if (names.sh_type == SHT_NOBITS || names.sh_size > kLargestNameTable) return {};
  std::string table(names.sh_size, '\0');
  if (!readAt(names.sh_offset, table.data(), table.size())) return {};

  const std::string prefix = PLATFORM_VERSION_SECTION_PREFIX;
  const Elf64_Shdr* chosen = nullptr;
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_name >= table.size()) continue;
    std::string name(table.c_str() + section.sh_name);  // the table ends in a NUL
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!chosen || name.substr(prefix.size()) == module) chosen = &section;
  }
  return chosen ? resourceInSection(readAt, *chosen) : std::vector<BYTE>{};
}

// "C:\\BIN\\LIBJSB.SO" -> "LIBJSB.SO"
std::string baseName(const char* name) {
  const char* base = name;
  for (const char* p = name; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  return base;
}

// A font file names where its version resource lies in its header.
std::vector<BYTE> resourceOfFont(const ReadAt& readAt) {
  FONTFILEHEADER header;
  if (!readAt(0, &header, sizeof header) || header.headerSize != sizeof header) return {};
  if (header.versionSize < sizeof(VERSIONBLOCKHEADER) || header.versionSize > kLargestResource) return {};
  std::vector<BYTE> data(header.versionSize);
  if (!readAt(header.versionOffset, data.data(), data.size())) return {};
  platform::VersionBlock root;
  if (!platform::readVersionRoot(data.data(), data.size(), &root)) return {};
  data.resize(root.length);
  return data;
}

std::vector<BYTE> resourceOfAnyFile(const ReadAt& readAt, const std::string& module) {
  char magic[FONTFILE_MAGIC_LENGTH] = {};
  if (!readAt(0, magic, sizeof magic)) return {};
  if (std::memcmp(magic, FONTFILE_MAGIC, FONTFILE_MAGIC_LENGTH) == 0) return resourceOfFont(readAt);
  return resourceOfElf(readAt, module);
}

}  // namespace

namespace platform {

std::vector<BYTE> versionResourceOfFile(const char* fileName) {
  if (!fileName || !*fileName) return {};
  std::string hostPath = moduleHostFile(fileName);
  if (!hostPath.empty()) {
    HostFile file(hostPath);
    if (!file.isOpen()) return {};
    return resourceOfAnyFile([&](uint64_t at, void* out, size_t n) { return file.readAt(at, out, n); },
                             moduleOfFile(hostPath));
  }
  // Any other file is reached the DOS way, inside the drive map.
  DosFile file(fileName);
  if (!file.isOpen()) return {};
  return resourceOfAnyFile([&](uint64_t at, void* out, size_t n) { return file.readAt(at, out, n); },
                           moduleOfFile(baseName(fileName)));
}

template <typename File>
bool readWhole(const File& file, size_t limit, std::vector<BYTE>* bytes) {
  uint64_t size = file.size();
  if (!file.isOpen() || size == 0 || size > limit) return false;
  bytes->resize(size_t(size));
  return file.readAt(0, bytes->data(), bytes->size());
}

bool readProgramFile(const char* fileName, size_t limit, std::vector<BYTE>* bytes) {
  if (!fileName || !*fileName) return false;
  std::string hostPath = moduleHostFile(fileName);
  if (!hostPath.empty()) return readWhole(HostFile(hostPath), limit, bytes);
  return readWhole(DosFile(fileName), limit, bytes);
}

}  // namespace platform

PLATFORM_API DWORD GetFileVersionInfoSize(LPCSTR fileName, DWORD* handle) {
  if (handle) *handle = 0;
  return DWORD(platform::versionResourceOfFile(fileName).size());
}

PLATFORM_API BOOL GetFileVersionInfo(LPCSTR fileName, DWORD, DWORD size, void* data) {
  if (!data || size < sizeof(VERSIONBLOCKHEADER)) return FALSE;
  std::vector<BYTE> resource = platform::versionResourceOfFile(fileName);
  if (resource.empty()) return FALSE;
  size_t copied = std::min<size_t>(size, resource.size());
  std::memcpy(data, resource.data(), copied);
  // A cut copy says how long it is, so that nothing reads past it.
  auto* bytes = static_cast<BYTE*>(data);
  bytes[0] = BYTE(copied & 0xFF);
  bytes[1] = BYTE(copied >> 8);
  return TRUE;
}
