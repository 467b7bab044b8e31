// The layout of a compiled help file, shared by the help compiler
// (tools/helpc) and the help engine's reader. docs/help-format.md explains
// it in words. Every number is little-endian; texts are code page 1252 and
// carry their length instead of a terminator.
//
//   header        HELPFILEHEADER at offset 0
//   topic table   topicCount HELPTOPICENTRY records at tableOffset
//   topics        each `length` bytes at its entry's `offset`:
//                   WORD title length, the title
//                   WORD keyword count, each: WORD length, the keyword
//                   WORD paragraph count, each: WORD run count, each run:
//                     BYTE kind (HELP_RUN_TEXT or HELP_RUN_LINK)
//                     DWORD target context (links only)
//                     WORD length, the text
#pragma once

#include <platform/types.h>

#define HELP_FILE_MAGIC "OHLP"
#define HELP_FILE_MAGIC_SIZE 4
#define HELP_FILE_VERSION 1

#define HELP_RUN_TEXT 0
#define HELP_RUN_LINK 1

// What a reader accepts; the compiler refuses sources beyond them.
#define HELP_MAX_FILE_SIZE (4L * 1024 * 1024)
#define HELP_MAX_TOPICS 4096
#define HELP_MAX_KEYWORDS 64  // per topic
#define HELP_MAX_PARAGRAPHS 1024
#define HELP_MAX_RUNS 256   // per paragraph
#define HELP_MAX_TEXT 4096  // bytes of one title, keyword or run

#pragma pack(push, 1)
typedef struct HELPFILEHEADER {
  char magic[HELP_FILE_MAGIC_SIZE];
  WORD version;
  WORD topicCount;
  DWORD contentsContext;  // the topic that HELP_CONTENTS shows
  DWORD tableOffset;
} HELPFILEHEADER;

typedef struct HELPTOPICENTRY {
  DWORD context;
  DWORD offset;
  DWORD length;
} HELPTOPICENTRY;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(HELPFILEHEADER) == 16, "the header is 16 bytes");
static_assert(sizeof(HELPTOPICENTRY) == 12, "a topic entry is 12 bytes");
#endif
