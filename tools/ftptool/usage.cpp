#include "usage.h"

#include <filekit.h>

#include <ondrel_version.h>

namespace ftptool {

namespace {

struct Bit {
  unsigned value;
  const char* name;
  const char* meaning;
};

const Bit kTranslationFlags[] = {
    {QFILE_XLAT_OEM_TO_ANSI, "OEM_TO_ANSI", "sending: local text is in the DOS code page, to ANSI first"},
    {QFILE_XLAT_TO_ROMAN8, "TO_ROMAN8", "sending: ANSI to HP Roman8"},
    {QFILE_XLAT_TO_DEC, "TO_DEC", "sending: ANSI to DEC Supplemental"},
    {QFILE_XLAT_TO_ISO, "TO_ISO", "sending: ANSI to ISO Latin-1"},
    {QFILE_XLAT_TO_ROMAN8_NRC, "TO_ROMAN8_NRC", "sending: then an HP seven-bit national set (--set)"},
    {QFILE_XLAT_TO_DEC_NRC, "TO_DEC_NRC", "sending: then a DEC national replacement set (--set)"},
    {QFILE_XLAT_TO_ISO_NRC, "TO_ISO_NRC", "sending: then an ISO national replacement set (--set)"},
    {QFILE_XLAT_KANJI_OUT, "KANJI_OUT", "sending: local Shift_JIS to the Kanji set of --set"},
    {QFILE_XLAT_ANSI_TO_OEM, "ANSI_TO_OEM", "receiving: the result from ANSI to the DOS code page last"},
    {QFILE_XLAT_FROM_ROMAN8, "FROM_ROMAN8", "receiving: HP Roman8 to ANSI"},
    {QFILE_XLAT_FROM_DEC, "FROM_DEC", "receiving: DEC Supplemental to ANSI"},
    {QFILE_XLAT_FROM_ISO, "FROM_ISO", "receiving: ISO Latin-1 to ANSI"},
    {QFILE_XLAT_FROM_ROMAN8_NRC, "FROM_ROMAN8_NRC", "receiving: first an HP seven-bit national set to Roman8"},
    {QFILE_XLAT_FROM_DEC_NRC, "FROM_DEC_NRC", "receiving: first a DEC national set to DEC Supplemental"},
    {QFILE_XLAT_FROM_ISO_NRC, "FROM_ISO_NRC", "receiving: first an ISO national set to ISO Latin-1"},
    {QFILE_XLAT_KANJI_IN, "KANJI_IN", "receiving: the Kanji set of --set to local Shift_JIS"},
};

const Bit kKanjiSets[] = {
    {QFILE_KANJI_SHIFT_JIS, "SHIFT_JIS", "Shift_JIS"},
    {QFILE_KANJI_JIS, "JIS", "JIS with ESC $ B"},
    {QFILE_KANJI_EUC, "EUC", "EUC"},
    {QFILE_KANJI_DEC, "DEC", "DEC Kanji"},
    {QFILE_KANJI_JIS_OLD, "JIS_OLD", "JIS with ESC $ @"},
    {QFILE_KANJI_JIS_SHORT, "JIS_SHORT", "JIS, short shifts"},
};

const Bit kModeBits[] = {
    {QFILE_KANJI_DETECT, "KANJI_DETECT", "detect the Kanji encoding of incoming text"},
    {QFILE_KANJI_HALF_TO_FULL, "HALF_TO_FULL", "half-width katakana to full width"},
    {QFILE_KANJI_FULL_TO_HALF, "FULL_TO_HALF", "full-width katakana to half width"},
};

const Bit kLineValues[] = {
    {QFILE_LINE_SPACES_TO_TABS, "SPACES_TO_TABS", "runs of spaces become tabs (--tab)"},
    {QFILE_LINE_TABS_TO_SPACES, "TABS_TO_SPACES", "tabs become spaces (--tab)"},
    {QFILE_LINE_READ_CR, "READ_CR", "CR ends a line read"},
    {QFILE_LINE_READ_LF, "READ_LF", "LF ends a line read"},
    {QFILE_LINE_READ_CRLF, "READ_CRLF", "CR LF ends a line read"},
    {QFILE_LINE_WRITE_CR, "WRITE_CR", "lines are written with CR"},
    {QFILE_LINE_WRITE_LF, "WRITE_LF", "lines are written with LF"},
    {QFILE_LINE_WRITE_CRLF, "WRITE_CRLF", "lines are written with CR LF"},
    {QFILE_LINE_CTRLZ_EOF, "CTRLZ_EOF", "Ctrl-Z read ends the text"},
    {QFILE_LINE_WRITE_CTRLZ, "WRITE_CTRLZ", "a Ctrl-Z is written at the end"},
    {QFILE_LINE_DELETE_TRAILING_SPACES, "DELETE_TRAILING_SPACES", "spaces before a line end go"},
    {QFILE_LINE_LONE_CR_AS_CRLF, "LONE_CR_AS_CRLF", "a CR alone counts as CR LF"},
    {QFILE_LINE_DROP_LF, "DROP_LF", "LF bytes are dropped"},
    {QFILE_LINE_SWALLOW_LINE_END, "SWALLOW_LINE_END", "line ends are dropped"},
    {QFILE_LINE_LF_TO_CRLF, "LF_TO_CRLF", "LF becomes CR LF"},
    {QFILE_LINE_DROP_CR, "DROP_CR", "CR bytes are dropped"},
};

const Bit kCompressTypes[] = {
    {QFILE_COMPRESS_OFF, "OFF", "no compression"},
    {QFILE_COMPRESS_SPACES, "SPACES", "space runs, 0xFF line ends, 0xFE escapes"},
    {QFILE_COMPRESS_RUNS, "RUNS", "'~', count + 32, byte"},
    {QFILE_COMPRESS_RANKED_SPACES, "RANKED_SPACES", "SPACES, then the bytes' ranks in a prefix code"},
    {QFILE_COMPRESS_RANKED, "RANKED", "the bytes' ranks in a prefix code"},
    {QFILE_RECORDS, "RECORDS", "lines as length-prefixed records"},
};

template <size_t N>
void printTable(std::FILE* to, const char* title, const Bit (&rows)[N]) {
  std::fprintf(to, "\n%s\n", title);
  for (const Bit& row : rows) std::fprintf(to, "  0x%04X  %-24s %s\n", row.value, row.name, row.meaning);
}

}  // namespace

void printUsage(std::FILE* to) {
  std::fputs(
      "usage: ftptool translate --flags HEX --set N [--mode M] [--stream]\n"
      "       ftptool lines --value HEX [--tab N] [--write|--read]\n"
      "       ftptool compress --type N [--lines HEX] [--write|--read]\n"
      "       ftptool listing --type N [--today YYYY-MM-DD] [--date-like-client]\n"
      "               [--version N] [--pds] [--library] [--tokens]\n"
      "               [--user-columns NAME,LEN,SIZE,LEN,DATE,LEN,ATTR,LEN --date-style N --dir-style N]\n"
      "       ftptool --help | --version\n"
      "\n"
      "Each subcommand reads standard input and writes standard output, doing what a\n"
      "transfer would do to the data: translate converts character sets (block by block\n"
      "as the buffer call does, or with --stream through a file stream's layer: a flags\n"
      "value above 0xFF is a download, so the stream writes), lines converts line ends\n"
      "and tabs through a stream (--write as a download writes, --read as an upload\n"
      "reads), compress runs the compression layer, and listing reads a server listing\n"
      "as server type N and prints one entry per line.\n",
      to);
  printTable(to,
             "--flags bits (add them; the low byte goes toward the server, the high byte from it):", kTranslationFlags);
  printTable(to, "--set with a Kanji flag (a national set number otherwise):", kKanjiSets);
  printTable(to, "--mode bits:", kModeBits);
  printTable(to, "--value bits of lines (and --lines of compress):", kLineValues);
  printTable(to, "--type of compress:", kCompressTypes);
}

void printVersion(std::FILE* to) { std::fprintf(to, "ftptool, Ondrel FTP suite %s\n", ONDREL_SUITE_VERSION); }

}  // namespace ftptool
