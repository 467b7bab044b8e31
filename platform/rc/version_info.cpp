// The VERSIONINFO statement, compiled into the version resource's tree of
// blocks (the layout is described in platform/version.h):
//   1 VERSIONINFO
//   FILEVERSION 4,0,0,0
//   PRODUCTVERSION 4,0,0,0
//   FILEFLAGSMASK VS_FFI_FILEFLAGSMASK  FILEFLAGS 0
//   FILEOS VOS_DOS_WINDOWS16  FILETYPE VFT_DLL  FILESUBTYPE VFT2_UNKNOWN
//   BEGIN
//     BLOCK "StringFileInfo"
//     BEGIN
//       BLOCK "040904E4"
//       BEGIN
//         VALUE "FileVersion", "4.00"
//       END
//     END
//     BLOCK "VarFileInfo"
//     BEGIN
//       VALUE "Translation", 0x409, 1252
//     END
//   END
// A text value gets exactly one terminator; numbers in a value are WORDs.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <platform/version.h>

#include "lexer.h"

namespace rc {
namespace {

constexpr size_t kBlockAlignment = 4;
constexpr uint32_t kLargestBlock = 0xFFFF;  // lengths are WORDs

struct Block {
  std::string key;
  std::vector<uint8_t> value;
  bool isText = false;
  std::vector<Block> children;
};

// clang-format off
#define NAMED(x) {#x, static_cast<uint32_t>(x)}
// clang-format on
const std::map<std::string, uint32_t>& versionConstants() {
  static const std::map<std::string, uint32_t> table = {NAMED(VS_FFI_FILEFLAGSMASK),
                                                        NAMED(VS_FF_DEBUG),
                                                        NAMED(VS_FF_PRERELEASE),
                                                        NAMED(VS_FF_PATCHED),
                                                        NAMED(VS_FF_PRIVATEBUILD),
                                                        NAMED(VS_FF_INFOINFERRED),
                                                        NAMED(VS_FF_SPECIALBUILD),
                                                        NAMED(VOS_UNKNOWN),
                                                        NAMED(VOS_DOS),
                                                        NAMED(VOS__WINDOWS16),
                                                        NAMED(VOS_DOS_WINDOWS16),
                                                        NAMED(VFT_UNKNOWN),
                                                        NAMED(VFT_APP),
                                                        NAMED(VFT_DLL),
                                                        NAMED(VFT_DRV),
                                                        NAMED(VFT_FONT),
                                                        NAMED(VFT_STATIC_LIB),
                                                        NAMED(VFT2_UNKNOWN),
                                                        NAMED(VFT2_DRV_NETWORK),
                                                        NAMED(VFT2_FONT_RASTER),
                                                        NAMED(VFT2_FONT_VECTOR)};
  return table;
}
#undef NAMED

uint32_t readTerm(Lexer& lexer, const Token& token) {
  if (token.kind == TokenKind::Number) return static_cast<uint32_t>(token.number);
  if (token.kind == TokenKind::Word) {
    auto it = versionConstants().find(token.text);
    if (it != versionConstants().end()) return it->second;
    lexer.fail("unknown constant " + token.text);
  }
  lexer.fail("expected a number or a constant");
}

// A value such as `VOS_DOS | VOS__WINDOWS16`.
uint32_t readFlags(Lexer& lexer) {
  uint32_t value = readTerm(lexer, lexer.next());
  for (Token token = lexer.next();; token = lexer.next()) {
    if (token.kind != TokenKind::Or) {
      lexer.pushBack(token);
      return value;
    }
    value |= readTerm(lexer, lexer.next());
  }
}

// "4,0,0,0": the most significant half first, each half high word first.
void readVersion(Lexer& lexer, DWORD* mostSignificant, DWORD* leastSignificant) {
  uint32_t parts[4] = {};
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      Token comma = lexer.next();
      if (comma.kind != TokenKind::Comma) {
        lexer.pushBack(comma);
        break;  // missing parts are 0
      }
    }
    parts[i] = readTerm(lexer, lexer.next());
    if (parts[i] > 0xFFFF) lexer.fail("version part out of range");
  }
  *mostSignificant = parts[0] << 16 | parts[1];
  *leastSignificant = parts[2] << 16 | parts[3];
}

VS_FIXEDFILEINFO readFixedInfo(Lexer& lexer) {
  VS_FIXEDFILEINFO info{};
  info.dwSignature = VS_FFI_SIGNATURE;
  info.dwStrucVersion = VS_FFI_STRUCVERSION;
  info.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
  info.dwFileOS = VOS_DOS_WINDOWS16;
  const std::map<std::string, DWORD*> fields = {{"FILEFLAGSMASK", &info.dwFileFlagsMask},
                                                {"FILEFLAGS", &info.dwFileFlags},
                                                {"FILEOS", &info.dwFileOS},
                                                {"FILETYPE", &info.dwFileType},
                                                {"FILESUBTYPE", &info.dwFileSubtype}};
  for (Token token = lexer.next();; token = lexer.next()) {
    if (token.kind != TokenKind::Word) lexer.fail("expected a version statement or BEGIN");
    if (token.text == "BEGIN") return info;
    if (token.text == "FILEVERSION") {
      readVersion(lexer, &info.dwFileVersionMS, &info.dwFileVersionLS);
    } else if (token.text == "PRODUCTVERSION") {
      readVersion(lexer, &info.dwProductVersionMS, &info.dwProductVersionLS);
    } else if (auto it = fields.find(token.text); it != fields.end()) {
      *it->second = readFlags(lexer);
    } else {
      lexer.fail("unknown version statement " + token.text);
    }
  }
}

std::string readKey(Lexer& lexer) {
  Token key = lexer.next();
  if (key.kind != TokenKind::String || key.text.empty()) lexer.fail("expected a key");
  if (key.text.find('\0') != std::string::npos) lexer.fail("a key holds no NUL");
  return key.text;
}

// After the key: `, "text" ["more"]` or `, number, number ...`.
void readValue(Lexer& lexer, Block* block) {
  for (Token token = lexer.next();; token = lexer.next()) {
    if (token.kind != TokenKind::Comma) {
      lexer.pushBack(token);  // the next statement
      break;
    }
    Token item = lexer.next();
    if (item.kind == TokenKind::String) {
      if (!block->value.empty() && !block->isText) lexer.fail("a value is text or numbers, not both");
      block->isText = true;
      for (; item.kind == TokenKind::String; item = lexer.next())  // "a" "b" joins
        block->value.insert(block->value.end(), item.text.begin(), item.text.end());
      lexer.pushBack(item);
    } else {
      if (block->isText) lexer.fail("a value is text or numbers, not both");
      uint32_t number = readTerm(lexer, item);
      if (number > 0xFFFF) lexer.fail("a number in a value is a WORD");
      block->value.push_back(static_cast<uint8_t>(number & 0xFF));
      block->value.push_back(static_cast<uint8_t>(number >> 8));
    }
  }
  if (block->isText) {
    while (!block->value.empty() && block->value.back() == 0) block->value.pop_back();
    block->value.push_back(0);
  }
}

void readChildren(Lexer& lexer, Block* parent) {
  for (Token token = lexer.next();; token = lexer.next()) {
    if (token.kind != TokenKind::Word) lexer.fail("expected BLOCK, VALUE or END");
    if (token.text == "END") return;
    Block child;
    child.key = readKey(lexer);
    if (token.text == "BLOCK") {
      Token begin = lexer.next();
      if (begin.kind != TokenKind::Word || begin.text != "BEGIN") lexer.fail("expected BEGIN");
      readChildren(lexer, &child);
    } else if (token.text == "VALUE") {
      readValue(lexer, &child);
    } else {
      lexer.fail("expected BLOCK, VALUE or END");
    }
    parent->children.push_back(std::move(child));
  }
}

void pad(std::vector<uint8_t>* out, size_t blockStart) {
  while ((out->size() - blockStart) % kBlockAlignment != 0) out->push_back(0);
}

void putWord(std::vector<uint8_t>* out, size_t at, size_t value) {
  (*out)[at] = static_cast<uint8_t>(value & 0xFF);
  (*out)[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void writeBlock(Lexer& lexer, const Block& block, std::vector<uint8_t>* out) {
  pad(out, 0);
  size_t start = out->size();
  out->resize(start + sizeof(VERSIONBLOCKHEADER));
  out->insert(out->end(), block.key.begin(), block.key.end());
  out->push_back(0);
  pad(out, start);
  out->insert(out->end(), block.value.begin(), block.value.end());
  for (const Block& child : block.children) writeBlock(lexer, child, out);
  size_t length = out->size() - start;
  if (length > kLargestBlock || block.value.size() > kLargestBlock) lexer.fail("version block too long");
  putWord(out, start, length);
  putWord(out, start + 2, block.value.size());
}

}  // namespace

std::vector<uint8_t> readVersionInfo(Lexer& lexer) {
  VS_FIXEDFILEINFO fixed = readFixedInfo(lexer);
  Block root;
  root.key = VS_VERSION_KEY;
  root.value.resize(sizeof fixed);
  std::memcpy(root.value.data(), &fixed, sizeof fixed);  // the host is little-endian like the layout
  readChildren(lexer, &root);
  std::vector<uint8_t> out;
  writeBlock(lexer, root, &out);
  return out;
}

}  // namespace rc
