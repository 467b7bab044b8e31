// The help file reader. A file comes from anywhere on the disk, so it is
// read as hostile: every count, offset and length is checked against the
// bytes that are there and against the limits of help_format.h before it
// is used, and a file with any fault is refused whole.
#include "shell/help_file.h"

#include <platform/dos.h>
#include <platform/kernel.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace platform::help {
namespace {

// Reads little-endian numbers and counted texts inside [begin, end); a read
// past the end sets `failed` and yields zeros.
class Reader {
 public:
  Reader(const uint8_t* begin, const uint8_t* end) : at_(begin), end_(end) {}
  bool failed() const { return failed_; }
  bool atEnd() const { return at_ == end_; }

  uint32_t number(int bytes) {
    if (!have(size_t(bytes))) return 0;
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint32_t(at_[i]) << (8 * i);
    at_ += bytes;
    return value;
  }
  BYTE byte() { return BYTE(number(1)); }
  WORD word() { return WORD(number(2)); }
  DWORD dword() { return number(4); }

  std::string text() {
    WORD length = word();
    if (length > HELP_MAX_TEXT) failed_ = true;
    if (failed_ || !have(length)) return {};
    std::string out(reinterpret_cast<const char*>(at_), length);
    at_ += length;
    return out;
  }

 private:
  bool have(size_t bytes) {
    if (failed_ || size_t(end_ - at_) < bytes) failed_ = true;
    return !failed_;
  }
  const uint8_t* at_;
  const uint8_t* end_;
  bool failed_ = false;
};

bool readRun(Reader& in, Run* run) {
  BYTE kind = in.byte();
  if (kind != HELP_RUN_TEXT && kind != HELP_RUN_LINK) return false;
  run->link = kind == HELP_RUN_LINK;
  if (run->link) run->target = in.dword();
  run->text = in.text();
  return !in.failed();
}

bool readParagraph(Reader& in, Paragraph* paragraph) {
  WORD runs = in.word();
  if (in.failed() || runs > HELP_MAX_RUNS) return false;
  paragraph->runs.resize(runs);
  for (Run& run : paragraph->runs)
    if (!readRun(in, &run)) return false;
  return true;
}

// A topic's record fills its length exactly.
bool readTopic(Reader in, Topic* topic) {
  topic->title = in.text();
  WORD keywords = in.word();
  if (in.failed() || keywords > HELP_MAX_KEYWORDS) return false;
  for (WORD i = 0; i < keywords && !in.failed(); ++i) topic->keywords.push_back(in.text());
  WORD paragraphs = in.word();
  if (in.failed() || paragraphs > HELP_MAX_PARAGRAPHS) return false;
  topic->paragraphs.resize(paragraphs);
  for (Paragraph& paragraph : topic->paragraphs)
    if (!readParagraph(in, &paragraph)) return false;
  return !in.failed() && in.atEnd();
}

ReadError checkLinks(const HelpFile& file, std::string* where) {
  for (const Topic& topic : file.topics)
    for (const Paragraph& paragraph : topic.paragraphs)
      for (const Run& run : paragraph.runs)
        if (run.link && !file.byContext(run.target)) {
          *where = std::to_string(topic.context) + " -> " + std::to_string(run.target);
          return ReadError::danglingLink;
        }
  return ReadError::none;
}

ReadError parseInto(const std::vector<uint8_t>& bytes, HelpFile* file, std::string* where) {
  if (bytes.size() > size_t(HELP_MAX_FILE_SIZE)) return ReadError::tooLarge;
  const uint8_t* begin = bytes.data();
  const uint8_t* end = begin + bytes.size();
  if (bytes.size() < HELP_FILE_MAGIC_SIZE || std::memcmp(begin, HELP_FILE_MAGIC, HELP_FILE_MAGIC_SIZE) != 0)
    return ReadError::notHelpFile;
  Reader header(begin + HELP_FILE_MAGIC_SIZE, end);
  WORD version = header.word();
  WORD count = header.word();
  file->contents = header.dword();
  DWORD tableOffset = header.dword();
  if (header.failed()) return ReadError::truncated;
  if (version != HELP_FILE_VERSION) return ReadError::wrongVersion;
  if (count > HELP_MAX_TOPICS) return ReadError::badTopic;
  if (tableOffset > bytes.size() || bytes.size() - tableOffset < size_t(count) * sizeof(HELPTOPICENTRY))
    return ReadError::truncated;

  Reader table(begin + tableOffset, end);
  std::set<DWORD> contexts;
  file->topics.resize(count);
  for (Topic& topic : file->topics) {
    topic.context = table.dword();
    DWORD offset = table.dword();
    DWORD length = table.dword();
    *where = std::to_string(topic.context);
    if (offset > bytes.size() || length > bytes.size() - offset) return ReadError::badTopicPlace;
    if (!contexts.insert(topic.context).second) return ReadError::duplicateContext;
    if (!readTopic(Reader(begin + offset, begin + offset + length), &topic)) return ReadError::badTopic;
  }
  where->clear();
  if (ReadError links = checkLinks(*file, where); links != ReadError::none) return links;
  if (!file->byContext(file->contents)) return ReadError::noContents;
  return ReadError::none;
}

std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

}  // namespace

const Topic* HelpFile::byContext(DWORD context) const {
  for (const Topic& topic : topics)
    if (topic.context == context) return &topic;
  return nullptr;
}

ReadError parseHelpFile(const std::vector<uint8_t>& bytes, HelpFile* file, std::string* where) {
  std::string place;
  ReadError error = parseInto(bytes, file, &place);
  if (error != ReadError::none) *file = {};
  if (where) *where = place;
  return error;
}

std::string canonicalHelpName(const std::string& name) {
  std::string dos = name;
  if (dos.find_first_of("\\:/") == std::string::npos) {
    char windows[DOS_NAME_CAPACITY] = "";
    GetWindowsDirectory(windows, sizeof windows);
    dos = std::string(windows) + "\\" + dos;
  }
  char qualified[DOS_NAME_CAPACITY] = "";
  if (DosQualifyName(dos.c_str(), qualified, sizeof qualified) == 0) return qualified;
  return upper(dos);
}

ReadError readHelpFile(const std::string& dosName, HelpFile* file, std::string* where) {
  *file = {};
  WORD handle = 0;
  if (DosOpen(dosName.c_str(), DOS_OPEN_READ, &handle) != 0) return ReadError::missing;
  DWORD size = 0;
  std::vector<uint8_t> bytes;
  ReadError error = ReadError::none;
  if (DosGetFileSize(handle, &size) != 0) error = ReadError::missing;
  else if (size > DWORD(HELP_MAX_FILE_SIZE)) error = ReadError::tooLarge;
  else {
    bytes.resize(size);
    DWORD got = 0;
    while (got < size) {
      WORD chunk = WORD(std::min<DWORD>(size - got, 0x8000));
      WORD done = 0;
      if (DosRead(handle, bytes.data() + got, chunk, &done) != 0 || done == 0) break;
      got += done;
    }
    bytes.resize(got);  // a file that shrank while read is judged on what came
  }
  DosClose(handle);
  if (error != ReadError::none) return error;
  return parseHelpFile(bytes, file, where);
}

}  // namespace platform::help
