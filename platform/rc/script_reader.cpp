// Reads resource scripts: string tables and resources given inline or from
// a file. Later statement kinds (dialogs, menus) plug into kStatements.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "defines.h"
#include "lexer.h"
#include "script.h"

namespace rc {
namespace {

class Reader {
 public:
  Reader(Lexer& lexer, Script& script, std::filesystem::path folder)
      : lexer_(lexer), script_(script), folder_(std::move(folder)) {}

  void readAll() {
    for (Token token = lexer_.next(); token.kind != TokenKind::End; token = lexer_.next()) {
      if (token.kind == TokenKind::Word && token.text == "STRINGTABLE") {
        readStringTable();
      } else {
        readResource(keyFrom(token));
      }
    }
  }

 private:
  ResourceKey keyFrom(const Token& token) {
    ResourceKey key;
    if (token.kind == TokenKind::Number) {
      if (token.number <= 0 || token.number > 0xFFFF) lexer_.fail("resource id out of range");
      key.id = static_cast<uint16_t>(token.number);
    } else if (token.kind == TokenKind::Word) {
      key.name = token.text;
    } else {
      lexer_.fail("expected a resource name or number");
    }
    return key;
  }

  Token expectBegin() {
    Token token = lexer_.next();
    while (token.kind == TokenKind::Word && token.text != "BEGIN") token = lexer_.next();  // options
    if (token.kind != TokenKind::Word) lexer_.fail("expected BEGIN");
    return token;
  }

  // Entries are `id, "text"` or `id name, "text"`: the name is what code
  // calls the entry by (see writeStringNames); the comma is optional.
  void readStringTable() {
    expectBegin();
    for (Token token = lexer_.next();; token = lexer_.next()) {
      if (token.kind == TokenKind::Word && token.text == "END") return;
      if (token.kind != TokenKind::Number || token.number < 0 || token.number > 0xFFFF)
        lexer_.fail("expected a string id");
      auto id = static_cast<uint16_t>(token.number);
      Token text = lexer_.next();
      if (text.kind == TokenKind::Word) {
        nameString(id, text);
        text = lexer_.next();
      }
      if (text.kind == TokenKind::Comma) text = lexer_.next();
      if (text.kind != TokenKind::String) lexer_.fail("expected a string");
      if (!script_.strings.emplace(id, text.text).second)
        lexer_.fail("string " + std::to_string(id) + " defined twice");
    }
  }

  void nameString(uint16_t id, const Token& name) {
    if (!isIdentifier(name.spelling)) lexer_.fail("expected a string name or a string");
    if (!stringNames_.insert(name.spelling).second) lexer_.fail("string name " + name.spelling + " defined twice");
    script_.stringNames.emplace(id, name.spelling);  // a second use of the id fails as the text is read
  }

  static bool isIdentifier(const std::string& word) {
    return !word.empty() && (std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_');
  }

  static ResourceKey typeKey(const Token& token) {
    static const std::map<std::string, uint16_t> kTypes = {{"CURSOR", 1},       {"BITMAP", 2},  {"ICON", 3},
                                                           {"MENU", 4},         {"DIALOG", 5},  {"FONT", 8},
                                                           {"ACCELERATORS", 9}, {"RCDATA", 10}, {"VERSIONINFO", 16}};
    ResourceKey key;
    if (token.kind == TokenKind::Number) {
      key.id = static_cast<uint16_t>(token.number);
    } else if (auto it = kTypes.find(token.text); it != kTypes.end()) {
      key.id = it->second;
    } else {
      key.name = token.text;
    }
    return key;
  }

  using TemplateReader = std::vector<uint8_t> (*)(Lexer&);
  static TemplateReader templateReader(const std::string& type) {
    if (type == "DIALOG") return readDialogTemplate;
    if (type == "MENU") return readMenuTemplate;
    if (type == "ACCELERATORS") return readAcceleratorTable;
    if (type == "VERSIONINFO") return readVersionInfo;
    return nullptr;
  }

  void readResource(ResourceKey name) {
    Token typeToken = lexer_.next();
    if (typeToken.kind != TokenKind::Word && typeToken.kind != TokenKind::Number)
      lexer_.fail("expected a resource type");
    Resource resource{typeKey(typeToken), std::move(name), {}};
    if (typeToken.kind == TokenKind::Word && templateReader(typeToken.text)) {
      resource.data = templateReader(typeToken.text)(lexer_);
      script_.resources.push_back(std::move(resource));
      return;
    }
    Token body = lexer_.next();
    while (body.kind == TokenKind::Word && body.text != "BEGIN") body = lexer_.next();  // options
    if (body.kind == TokenKind::String) {
      resource.data = readDataFile(body.text);
    } else if (body.kind == TokenKind::Word) {
      resource.data = readInlineData();
    } else {
      lexer_.fail("expected a file name or BEGIN");
    }
    script_.resources.push_back(std::move(resource));
  }

  std::vector<uint8_t> readDataFile(const std::string& name) {
    std::filesystem::path path = folder_ / name;
    std::ifstream in(path, std::ios::binary);
    if (!in) lexer_.fail("cannot read " + path.string());
    script_.dependencies.push_back(std::filesystem::absolute(path).string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    return {text.begin(), text.end()};
  }

  // Inline data: numbers are bytes, strings their bytes without a NUL.
  std::vector<uint8_t> readInlineData() {
    std::vector<uint8_t> data;
    for (Token token = lexer_.next();; token = lexer_.next()) {
      if (token.kind == TokenKind::Word && token.text == "END") return data;
      if (token.kind == TokenKind::Comma) continue;
      if (token.kind == TokenKind::Number) {
        if (token.number < 0 || token.number > 255) lexer_.fail("inline byte out of range");
        data.push_back(static_cast<uint8_t>(token.number));
      } else if (token.kind == TokenKind::String) {
        data.insert(data.end(), token.text.begin(), token.text.end());
      } else {
        lexer_.fail("expected a byte, a string or END");
      }
    }
  }

  Lexer& lexer_;
  Script& script_;
  std::filesystem::path folder_;
  std::set<std::string> stringNames_;
};

}  // namespace

Script readScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot read");
  std::ostringstream text;
  text << in.rdbuf();
  Script script;
  Defines defines;
  std::string body = takeDefines(text.str(), path, defines, script.dependencies);
  Lexer lexer(std::move(body), path);
  lexer.useDefines(std::move(defines));
  Reader reader(lexer, script, std::filesystem::path(path).parent_path());
  reader.readAll();
  return script;
}

}  // namespace rc
