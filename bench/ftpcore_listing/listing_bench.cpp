// Parsing speed of large listings, in lines per second: a Unix listing of
// files and directories with both date forms, and a MultiNet VMS listing
// where every fifth name is too long and continues on a second line; each
// by the rules alone and with the word reading on as retrieval reads, and
// the listings the words read: a narrow ls-style Unix listing, one with
// German month names, and OS/2, IBM i and z/OS listings of today's
// servers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "listing/login_state.h"
#include "listing/parse_listing_line.h"
#include "listing/tolerant_reading.h"

using namespace ftpcore::listing;

namespace {

constexpr int kEntries = 100000;
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kVmsMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

std::vector<std::string> unixListing() {
  std::vector<std::string> lines{"total 123456"};
  char line[160];
  for (int i = 0; i < kEntries; ++i) {
    const char* kind = i % 7 == 0 ? "drwxr-xr-x" : "-rw-r--r--";
    if (i % 3 == 0)
      std::snprintf(line, sizeof line, "%s   1 ftp      ftp      %9d %s %2d  %4d file_%06d.dat", kind, i * 37,
                    kMonths[i % 12], i % 28 + 1, 1990 + i % 30, i);
    else
      std::snprintf(line, sizeof line, "%s   1 ftp      ftp      %9d %s %2d %02d:%02d file_%06d.txt", kind, i * 37,
                    kMonths[i % 12], i % 28 + 1, i % 24, i % 60, i);
    lines.push_back(line);
  }
  return lines;
}

// "-rw-r--r-- 1 ann ann 2713 Jan 24 23:58 notes.h": no column fits the layout.
std::vector<std::string> narrowListing() {
  std::vector<std::string> lines{"total 123456"};
  char line[160];
  for (int i = 0; i < kEntries; ++i) {
    const char* kind = i % 7 == 0 ? "drwxr-xr-x" : "-rw-r--r--+";
    std::snprintf(line, sizeof line, "%s 1 ann ann %d %s %d %02d:%02d file %06d.txt", kind, i * 37, kMonths[i % 12],
                  i % 28 + 1, i % 24, i % 60, i);
    lines.push_back(line);
  }
  return lines;
}

// The narrow listing of a server that lists in German: "Mär", "Okt", "Dez".
std::vector<std::string> germanListing() {
  static constexpr const char* kGerman[] = {"Jan", "Feb", "M\xc3\xa4r", "Apr", "Mai", "Jun",
                                            "Jul", "Aug", "Sep",        "Okt", "Nov", "Dez"};
  std::vector<std::string> lines{"insgesamt 123456"};
  char line[160];
  for (int i = 0; i < kEntries; ++i) {
    std::snprintf(line, sizeof line, "-rw-r--r-- 1 ann ann %d %s %d %02d:%02d datei_%06d.txt", i * 37, kGerman[i % 12],
                  i % 28 + 1, i % 24, i % 60, i);
    lines.push_back(line);
  }
  return lines;
}

// "   36611  A  05-23-2024  08:43  read me 000001.txt": four-digit years.
std::vector<std::string> os2Listing() {
  std::vector<std::string> lines;
  char line[160];
  for (int i = 0; i < kEntries; ++i) {
    std::snprintf(line, sizeof line, "%10d  %s  %02d-%02d-%4d  %02d:%02d  read me %06d.txt", i * 37,
                  i % 7 == 0 ? "DIR" : "A", i % 12 + 1, i % 28 + 1, 1990 + i % 30, i % 24, i % 60, i);
    lines.push_back(line);
  }
  return lines;
}

// "QSYS  77824 02/23/2024 15:09:55 *STMF  report 000001.txt": type first.
std::vector<std::string> ibmiListing() {
  std::vector<std::string> lines;
  char line[160];
  for (int i = 0; i < kEntries; ++i) {
    std::snprintf(line, sizeof line, "QPGMR%06d %12d %02d/%02d/%4d %02d:%02d:%02d %-10s report %06d.txt", i, i * 37,
                  i % 12 + 1, i % 28 + 1, 1990 + i % 30, i % 24, i % 60, i % 60, i % 7 == 0 ? "*DIR" : "*STMF", i);
    lines.push_back(line);
  }
  return lines;
}

// z/OS data sets with four-digit years.
std::vector<std::string> mvsListing() {
  std::vector<std::string> lines{"Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname"};
  char line[160];
  for (int i = 0; i < kEntries; ++i) {
    std::snprintf(line, sizeof line, "WORK%02d 3390   %4d/%02d/%02d  1 %4d  FB      80 27920  %s  USER.DATA%06d",
                  i % 99, 1990 + i % 30, i % 12 + 1, i % 28 + 1, i % 999, i % 7 == 0 ? "PO" : "PS", i);
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> vmsListing() {
  std::vector<std::string> lines{"Directory DISK$USER:[FTP.PUB]", ""};
  char line[160];
  for (int i = 0; i < kEntries; ++i) {
    const char* date = kVmsMonths[i % 12];
    if (i % 5 == 0) {
      std::snprintf(line, sizeof line, "A_RATHER_LONG_FILE_NAME_%06d.DATA;1", i);
      lines.push_back(line);
      std::snprintf(line, sizeof line, "%22s%7d  %2d-%s-%4d %02d:%02d [SYSTEM] (RWED,RWED,RE,)", "", i % 9999,
                    i % 28 + 1, date, 1990 + i % 30, i % 24, i % 60);
    } else {
      std::snprintf(line, sizeof line, "FILE_%06d.%s;%d%*s%7d  %2d-%s-%4d %02d:%02d [SYSTEM] (RWED,RWED,RE,)", i,
                    i % 4 ? "TXT" : "DIR", i % 9 + 1, 22 - 17, "", i % 9999, i % 28 + 1, date, 1990 + i % 30, i % 24,
                    i % 60);
    }
    lines.push_back(line);
  }
  lines.push_back("Total of 100000 files, 123456 blocks.");
  return lines;
}

void parseAll(benchmark::State& state, WORD type, const std::vector<std::string>& lines, bool tokens = false) {
  const WORD today[3] = {126, 6, 15};
  int64_t parsed = 0, entries = 0;
  for (auto _ : state) {
    ListingSession session;
    FTPSETTINGS settings{};
    prepareAfterLogin(type, today, session, settings);
    FTPDIRENTRY entry{};
    short previous = 0;
    for (const std::string& line : lines) {
      previous = parseListingLineTolerantly(previous, type, session, settings, line.c_str(), entry, tokens);
      entries += previous == kEntry;
    }
    benchmark::DoNotOptimize(entry);
    parsed += int64_t(lines.size());
  }
  state.SetItemsProcessed(parsed);
  state.counters["entries"] = benchmark::Counter(double(entries) / double(state.iterations()));
}

void BM_UnixListing(benchmark::State& state) {
  static const std::vector<std::string> lines = unixListing();
  parseAll(state, 1, lines);
}

void BM_VmsListing(benchmark::State& state) {
  static const std::vector<std::string> lines = vmsListing();
  parseAll(state, 7, lines);
}

void BM_UnixListingWithWords(benchmark::State& state) {
  static const std::vector<std::string> lines = unixListing();
  parseAll(state, 1, lines, true);
}

void BM_NarrowUnixListingWithWords(benchmark::State& state) {
  static const std::vector<std::string> lines = narrowListing();
  parseAll(state, 1, lines, true);
}

void BM_VmsListingWithWords(benchmark::State& state) {
  static const std::vector<std::string> lines = vmsListing();
  parseAll(state, 7, lines, true);
}

void BM_GermanUnixListingWithWords(benchmark::State& state) {
  static const std::vector<std::string> lines = germanListing();
  parseAll(state, 1, lines, true);
}

void BM_Os2ListingWithWords(benchmark::State& state) {
  static const std::vector<std::string> lines = os2Listing();
  parseAll(state, 20, lines, true);
}

void BM_IbmiListingWithWords(benchmark::State& state) {
  static const std::vector<std::string> lines = ibmiListing();
  parseAll(state, 26, lines, true);
}

void BM_MvsListingWithWords(benchmark::State& state) {
  static const std::vector<std::string> lines = mvsListing();
  parseAll(state, 24, lines, true);
}

}  // namespace

BENCHMARK(BM_UnixListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VmsListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnixListingWithWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NarrowUnixListingWithWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VmsListingWithWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GermanUnixListingWithWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Os2ListingWithWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IbmiListingWithWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MvsListingWithWords)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
