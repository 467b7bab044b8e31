// Dialog, menu and accelerator statements, compiled into the binary
// templates of the 16-bit platform, which the platform reads back:
//   dialog: style DWORD, item count BYTE, x y cx cy WORDs, menu, class and
//     caption strings (a menu or class by number is 0xFF and a WORD), and with
//     DS_SETFONT a point size WORD and a face string; then per item x y cx cy
//     and id WORDs, style DWORD, class (0x80 button, 0x81 edit, 0x82 static,
//     0x83 list box, 0x84 scroll bar, 0x85 combo box, or a string), text
//     (a string, or 0xFF and a WORD) and a BYTE count of extra data;
//   menu: version and header-size WORDs (0, 0), then items of a flags WORD,
//     a command WORD unless MF_POPUP, and a string; MF_END ends each level;
//   accelerators: five bytes an entry (flags, key WORD, command WORD), 0x80
//     in the flags of the last.
#include <map>
#include <string>
#include <vector>

#include <platform/user.h>

#include "lexer.h"

namespace rc {
namespace {

// clang-format off
#define NAMED(x) {#x, static_cast<uint32_t>(x)}
// clang-format on
const std::map<std::string, uint32_t>& constants() {
  static const std::map<std::string, uint32_t> table = {NAMED(WS_OVERLAPPED),
                                                        NAMED(WS_POPUP),
                                                        NAMED(WS_CHILD),
                                                        NAMED(WS_MINIMIZE),
                                                        NAMED(WS_VISIBLE),
                                                        NAMED(WS_DISABLED),
                                                        NAMED(WS_CLIPSIBLINGS),
                                                        NAMED(WS_CLIPCHILDREN),
                                                        NAMED(WS_MAXIMIZE),
                                                        NAMED(WS_CAPTION),
                                                        NAMED(WS_BORDER),
                                                        NAMED(WS_DLGFRAME),
                                                        NAMED(WS_VSCROLL),
                                                        NAMED(WS_HSCROLL),
                                                        NAMED(WS_SYSMENU),
                                                        NAMED(WS_THICKFRAME),
                                                        NAMED(WS_GROUP),
                                                        NAMED(WS_TABSTOP),
                                                        NAMED(WS_MINIMIZEBOX),
                                                        NAMED(WS_MAXIMIZEBOX),
                                                        NAMED(WS_OVERLAPPEDWINDOW),
                                                        NAMED(DS_ABSALIGN),
                                                        NAMED(DS_SYSMODAL),
                                                        NAMED(DS_LOCALEDIT),
                                                        NAMED(DS_SETFONT),
                                                        NAMED(DS_MODALFRAME),
                                                        NAMED(DS_NOIDLEMSG),
                                                        NAMED(BS_PUSHBUTTON),
                                                        NAMED(BS_DEFPUSHBUTTON),
                                                        NAMED(BS_CHECKBOX),
                                                        NAMED(BS_AUTOCHECKBOX),
                                                        NAMED(BS_RADIOBUTTON),
                                                        NAMED(BS_3STATE),
                                                        NAMED(BS_AUTO3STATE),
                                                        NAMED(BS_GROUPBOX),
                                                        NAMED(BS_USERBUTTON),
                                                        NAMED(BS_AUTORADIOBUTTON),
                                                        NAMED(BS_OWNERDRAW),
                                                        NAMED(BS_LEFTTEXT),
                                                        NAMED(SS_LEFT),
                                                        NAMED(SS_CENTER),
                                                        NAMED(SS_RIGHT),
                                                        NAMED(SS_ICON),
                                                        NAMED(SS_BLACKRECT),
                                                        NAMED(SS_GRAYRECT),
                                                        NAMED(SS_WHITERECT),
                                                        NAMED(SS_BLACKFRAME),
                                                        NAMED(SS_GRAYFRAME),
                                                        NAMED(SS_WHITEFRAME),
                                                        NAMED(SS_SIMPLE),
                                                        NAMED(SS_LEFTNOWORDWRAP),
                                                        NAMED(SS_BITMAP),
                                                        NAMED(SS_NOPREFIX),
                                                        NAMED(ES_LEFT),
                                                        NAMED(ES_CENTER),
                                                        NAMED(ES_RIGHT),
                                                        NAMED(ES_MULTILINE),
                                                        NAMED(ES_UPPERCASE),
                                                        NAMED(ES_LOWERCASE),
                                                        NAMED(ES_PASSWORD),
                                                        NAMED(ES_AUTOVSCROLL),
                                                        NAMED(ES_AUTOHSCROLL),
                                                        NAMED(ES_NOHIDESEL),
                                                        NAMED(ES_OEMCONVERT),
                                                        NAMED(ES_READONLY),
                                                        NAMED(ES_WANTRETURN),
                                                        NAMED(LBS_NOTIFY),
                                                        NAMED(LBS_SORT),
                                                        NAMED(LBS_NOREDRAW),
                                                        NAMED(LBS_MULTIPLESEL),
                                                        NAMED(LBS_OWNERDRAWFIXED),
                                                        NAMED(LBS_OWNERDRAWVARIABLE),
                                                        NAMED(LBS_HASSTRINGS),
                                                        NAMED(LBS_USETABSTOPS),
                                                        NAMED(LBS_NOINTEGRALHEIGHT),
                                                        NAMED(LBS_MULTICOLUMN),
                                                        NAMED(LBS_WANTKEYBOARDINPUT),
                                                        NAMED(LBS_EXTENDEDSEL),
                                                        NAMED(LBS_DISABLENOSCROLL),
                                                        NAMED(LBS_STANDARD),
                                                        NAMED(CBS_SIMPLE),
                                                        NAMED(CBS_DROPDOWN),
                                                        NAMED(CBS_DROPDOWNLIST),
                                                        NAMED(CBS_OWNERDRAWFIXED),
                                                        NAMED(CBS_OWNERDRAWVARIABLE),
                                                        NAMED(CBS_AUTOHSCROLL),
                                                        NAMED(CBS_SORT),
                                                        NAMED(CBS_HASSTRINGS),
                                                        NAMED(CBS_NOINTEGRALHEIGHT),
                                                        NAMED(CBS_DISABLENOSCROLL),
                                                        NAMED(SBS_HORZ),
                                                        NAMED(SBS_VERT),
                                                        NAMED(IDOK),
                                                        NAMED(IDCANCEL),
                                                        NAMED(IDABORT),
                                                        NAMED(IDRETRY),
                                                        NAMED(IDIGNORE),
                                                        NAMED(IDYES),
                                                        NAMED(IDNO),
                                                        NAMED(VK_BACK),
                                                        NAMED(VK_TAB),
                                                        NAMED(VK_RETURN),
                                                        NAMED(VK_ESCAPE),
                                                        NAMED(VK_SPACE),
                                                        NAMED(VK_PRIOR),
                                                        NAMED(VK_NEXT),
                                                        NAMED(VK_END),
                                                        NAMED(VK_HOME),
                                                        NAMED(VK_LEFT),
                                                        NAMED(VK_UP),
                                                        NAMED(VK_RIGHT),
                                                        NAMED(VK_DOWN),
                                                        NAMED(VK_INSERT),
                                                        NAMED(VK_DELETE),
                                                        NAMED(VK_HELP),
                                                        NAMED(VK_F1),
                                                        NAMED(VK_F2),
                                                        NAMED(VK_F3),
                                                        NAMED(VK_F4),
                                                        NAMED(VK_F5),
                                                        NAMED(VK_F10),
                                                        NAMED(VK_F12)};
  return table;
}
#undef NAMED

class Bytes {
 public:
  void byte(uint32_t v) { data.push_back(static_cast<uint8_t>(v)); }
  void word(uint32_t v) {
    byte(v & 0xFF);
    byte((v >> 8) & 0xFF);
  }
  void dword(uint32_t v) {
    word(v & 0xFFFF);
    word(v >> 16);
  }
  void string(const std::string& s) {
    data.insert(data.end(), s.begin(), s.end());
    byte(0);
  }
  std::vector<uint8_t> data;
};

uint32_t valueOf(Lexer& lexer, const Token& token) {
  if (token.kind == TokenKind::Number) return static_cast<uint32_t>(token.number);
  if (token.kind == TokenKind::Word) {
    auto it = constants().find(token.text);
    if (it != constants().end()) return it->second;
    lexer.fail("unknown constant " + token.text);
  }
  lexer.fail("expected a number or a constant");
}

// A style: terms joined by '|'; "NOT x" removes x from the defaults.
void readStyle(Lexer& lexer, uint32_t* style) {
  for (;;) {
    Token token = lexer.next();
    bool negate = token.kind == TokenKind::Word && token.text == "NOT";
    if (negate) token = lexer.next();
    uint32_t value = valueOf(lexer, token);
    if (negate) *style &= ~value;
    else *style |= value;
    Token next = lexer.next();
    if (next.kind != TokenKind::Or) {
      lexer.pushBack(next);
      return;
    }
  }
}

int readNumber(Lexer& lexer) {
  Token token = lexer.next();
  if (token.kind == TokenKind::Comma) token = lexer.next();
  uint32_t value = valueOf(lexer, token);
  return static_cast<int>(static_cast<int32_t>(value));
}

std::string readString(Lexer& lexer) {
  Token token = lexer.next();
  if (token.kind == TokenKind::Comma) token = lexer.next();
  if (token.kind != TokenKind::String) lexer.fail("expected a string");
  return token.text;
}

bool nextIsComma(Lexer& lexer) {
  Token token = lexer.next();
  if (token.kind == TokenKind::Comma) return true;
  lexer.pushBack(token);
  return false;
}

void expectBegin(Lexer& lexer) {
  Token token = lexer.next();
  if (token.kind != TokenKind::Word || token.text != "BEGIN") lexer.fail("expected BEGIN");
}

struct Item {
  int x = 0, y = 0, cx = 0, cy = 0, id = 0;
  uint32_t style = 0;
  int classByte = 0;  // 0x80..0x85, or 0 with className
  std::string className;
  std::string text;
  int textId = -1;  // an icon named by number
};

struct ControlKind {
  const char* keyword;
  int classByte;
  uint32_t defaults;
  bool hasText;
};

const ControlKind kKinds[] = {
    {"LTEXT", 0x82, SS_LEFT | WS_GROUP, true},
    {"CTEXT", 0x82, SS_CENTER | WS_GROUP, true},
    {"RTEXT", 0x82, SS_RIGHT | WS_GROUP, true},
    {"PUSHBUTTON", 0x80, BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", 0x80, BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"CHECKBOX", 0x80, BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", 0x80, BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"STATE3", 0x80, BS_3STATE | WS_TABSTOP, true},
    {"AUTO3STATE", 0x80, BS_AUTO3STATE | WS_TABSTOP, true},
    {"RADIOBUTTON", 0x80, BS_RADIOBUTTON, true},
    {"AUTORADIOBUTTON", 0x80, BS_AUTORADIOBUTTON, true},
    {"GROUPBOX", 0x80, BS_GROUPBOX, true},
    {"EDITTEXT", 0x81, ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"LISTBOX", 0x83, LBS_NOTIFY | WS_BORDER | WS_VSCROLL, false},
    {"COMBOBOX", 0x85, CBS_SIMPLE | WS_TABSTOP, false},
    {"SCROLLBAR", 0x84, SBS_HORZ, false},
};

int classByteFor(const std::string& name) {
  static const std::map<std::string, int> kClasses = {{"BUTTON", 0x80},  {"EDIT", 0x81},      {"STATIC", 0x82},
                                                      {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
  std::string upper;
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto it = kClasses.find(upper);
  return it == kClasses.end() ? 0 : it->second;
}

void readRect(Lexer& lexer, Item* item) {
  item->x = readNumber(lexer);
  item->y = readNumber(lexer);
  item->cx = readNumber(lexer);
  item->cy = readNumber(lexer);
}

Item readControl(Lexer& lexer, const Token& keyword) {
  Item item;
  item.style = WS_CHILD | WS_VISIBLE;
  if (keyword.text == "CONTROL") {
    item.text = readString(lexer);
    item.id = readNumber(lexer);
    Token cls = lexer.next();
    if (cls.kind == TokenKind::Comma) cls = lexer.next();
    if (cls.kind == TokenKind::String) {
      item.classByte = classByteFor(cls.text);
      if (!item.classByte) item.className = cls.text;
    } else if (cls.kind == TokenKind::Word) {
      item.classByte = classByteFor(cls.text);
      if (!item.classByte) item.className = cls.text;
    } else {
      lexer.fail("expected a class");
    }
    if (!nextIsComma(lexer)) lexer.fail("expected a style");
    readStyle(lexer, &item.style);
    readRect(lexer, &item);
    return item;
  }
  if (keyword.text == "ICON") {
    Token name = lexer.next();
    if (name.kind == TokenKind::String || name.kind == TokenKind::Word) item.text = name.text;
    else item.textId = static_cast<int>(name.number);
    item.id = readNumber(lexer);
    item.x = readNumber(lexer);
    item.y = readNumber(lexer);
    item.classByte = 0x82;
    item.style |= SS_ICON;
    if (nextIsComma(lexer)) {
      item.cx = readNumber(lexer);
      item.cy = readNumber(lexer);
      if (nextIsComma(lexer)) readStyle(lexer, &item.style);
    }
    return item;
  }
  for (const ControlKind& kind : kKinds) {
    if (keyword.text != kind.keyword) continue;
    item.classByte = kind.classByte;
    // A combo box's kind named in the style replaces the default kind
    // instead of mixing with it (CBS_DROPDOWN | CBS_SIMPLE would be a list).
    DWORD kindBits = kind.classByte == 0x85 ? 0x3 : 0;
    item.style |= kind.defaults & ~kindBits;
    if (kind.hasText) item.text = readString(lexer);
    item.id = readNumber(lexer);
    readRect(lexer, &item);
    if (nextIsComma(lexer)) readStyle(lexer, &item.style);
    if (!(item.style & kindBits)) item.style |= kind.defaults & kindBits;
    return item;
  }
  lexer.fail("unknown control statement " + keyword.text);
}

void writeNameOrId(Bytes& out, const Token& token) {
  if (token.kind == TokenKind::Number) {
    out.byte(0xFF);
    out.word(static_cast<uint32_t>(token.number));
  } else {
    out.string(token.text);
  }
}

}  // namespace

std::vector<uint8_t> readDialogTemplate(Lexer& lexer) {
  Token token = lexer.next();
  while (token.kind == TokenKind::Word && token.text != "BEGIN" && constants().count(token.text) == 0 &&
         token.text.rfind("WS_", 0) != 0)
    token = lexer.next();  // load options such as DISCARDABLE
  lexer.pushBack(token);
  int x = readNumber(lexer), y = readNumber(lexer), cx = readNumber(lexer), cy = readNumber(lexer);
  uint32_t style = WS_POPUP | WS_BORDER | WS_SYSMENU;
  bool styled = false;
  std::string caption, className, face;
  Token menu;
  int pointSize = 0;
  for (token = lexer.next(); token.kind == TokenKind::Word && token.text != "BEGIN"; token = lexer.next()) {
    if (token.text == "STYLE") {
      if (!styled) style = 0;
      styled = true;
      readStyle(lexer, &style);
    } else if (token.text == "CAPTION") {
      caption = readString(lexer);
      if (!styled) style |= WS_CAPTION;
    } else if (token.text == "CLASS") {
      className = readString(lexer);
    } else if (token.text == "FONT") {
      pointSize = readNumber(lexer);
      face = readString(lexer);
    } else if (token.text == "MENU") {
      menu = lexer.next();
    } else {
      lexer.fail("unknown dialog option " + token.text);
    }
  }
  if (token.kind != TokenKind::Word) lexer.fail("expected BEGIN");
  if (!face.empty()) style |= DS_SETFONT;
  std::vector<Item> items;
  for (token = lexer.next(); !(token.kind == TokenKind::Word && token.text == "END"); token = lexer.next()) {
    if (token.kind != TokenKind::Word) lexer.fail("expected a control statement or END");
    items.push_back(readControl(lexer, token));
  }
  if (items.size() > 255) lexer.fail("a dialog holds at most 255 controls");
  Bytes out;
  out.dword(style);
  out.byte(static_cast<uint32_t>(items.size()));
  for (int v : {x, y, cx, cy}) out.word(static_cast<uint32_t>(v));
  if (menu.kind == TokenKind::End) out.byte(0);
  else writeNameOrId(out, menu);
  out.string(className);
  out.string(caption);
  if (style & DS_SETFONT) {
    out.word(static_cast<uint32_t>(pointSize));
    out.string(face);
  }
  for (const Item& item : items) {
    for (int v : {item.x, item.y, item.cx, item.cy, item.id}) out.word(static_cast<uint32_t>(v));
    out.dword(item.style);
    if (item.classByte) out.byte(static_cast<uint32_t>(item.classByte));
    else out.string(item.className);
    if (item.textId >= 0) {
      out.byte(0xFF);
      out.word(static_cast<uint32_t>(item.textId));
    } else {
      out.string(item.text);
    }
    out.byte(0);
  }
  return out.data;
}

namespace {

void readMenuLevel(Lexer& lexer, Bytes& out, int depth) {
  if (depth > 8) lexer.fail("menus nest too deep");
  expectBegin(lexer);
  struct Entry {
    uint32_t flags;
    int id;
    std::string text;
    std::vector<uint8_t> children;
  };
  std::vector<Entry> entries;
  for (Token token = lexer.next(); !(token.kind == TokenKind::Word && token.text == "END"); token = lexer.next()) {
    if (token.kind != TokenKind::Word) lexer.fail("expected MENUITEM, POPUP or END");
    Entry entry{0, 0, {}, {}};
    if (token.text == "MENUITEM") {
      Token text = lexer.next();
      if (text.kind == TokenKind::Word && text.text == "SEPARATOR") {
        entry.flags = MF_SEPARATOR;
      } else {
        if (text.kind != TokenKind::String) lexer.fail("expected the item's text");
        entry.text = text.text;
        entry.id = readNumber(lexer);
      }
    } else if (token.text == "POPUP") {
      entry.flags = MF_POPUP;
      entry.text = readString(lexer);
    } else {
      lexer.fail("expected MENUITEM, POPUP or END");
    }
    while (nextIsComma(lexer)) {
      Token option = lexer.next();
      static const std::map<std::string, uint32_t> kOptions = {
          {"GRAYED", MF_GRAYED},       {"INACTIVE", MF_DISABLED},
          {"CHECKED", MF_CHECKED},     {"MENUBARBREAK", MF_MENUBARBREAK},
          {"MENUBREAK", MF_MENUBREAK}, {"HELP", MF_HELP}};
      auto it = kOptions.find(option.text);
      if (option.kind != TokenKind::Word || it == kOptions.end()) lexer.fail("unknown menu option");
      entry.flags |= it->second;
    }
    if (entry.flags & MF_POPUP) {
      Bytes children;
      readMenuLevel(lexer, children, depth + 1);
      entry.children = children.data;
    }
    entries.push_back(std::move(entry));
  }
  if (entries.empty()) lexer.fail("a menu needs at least one item");
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    out.word(entry.flags | (i + 1 == entries.size() ? MF_END : 0));
    if (!(entry.flags & MF_POPUP)) out.word(static_cast<uint32_t>(entry.id));
    out.string(entry.text);
    out.data.insert(out.data.end(), entry.children.begin(), entry.children.end());
  }
}

}  // namespace

std::vector<uint8_t> readMenuTemplate(Lexer& lexer) {
  Token token = lexer.next();
  while (token.kind == TokenKind::Word && token.text != "BEGIN") token = lexer.next();  // load options
  lexer.pushBack(token);
  Bytes out;
  out.word(0);
  out.word(0);
  readMenuLevel(lexer, out, 0);
  return out.data;
}

std::vector<uint8_t> readAcceleratorTable(Lexer& lexer) {
  Token token = lexer.next();
  while (token.kind == TokenKind::Word && token.text != "BEGIN") token = lexer.next();
  struct Entry {
    uint32_t flags;
    uint32_t key;
    uint32_t command;
  };
  std::vector<Entry> entries;
  for (token = lexer.next(); !(token.kind == TokenKind::Word && token.text == "END"); token = lexer.next()) {
    Entry entry{0, 0, 0};
    bool letter = token.kind == TokenKind::String;
    if (token.kind == TokenKind::String) {
      if (token.text.size() == 2 && token.text[0] == '^') {
        entry.key = static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(token.text[1])) - 'A' + 1);
      } else if (token.text.size() == 1) {
        entry.key = static_cast<unsigned char>(token.text[0]);
      } else {
        lexer.fail("an accelerator key is one character or ^ and a letter");
      }
    } else {
      entry.key = valueOf(lexer, token);
    }
    entry.command = static_cast<uint32_t>(readNumber(lexer));
    while (nextIsComma(lexer)) {
      Token option = lexer.next();
      static const std::map<std::string, uint32_t> kOptions = {{"VIRTKEY", FVIRTKEY},   {"ASCII", 0},
                                                               {"NOINVERT", FNOINVERT}, {"SHIFT", FSHIFT},
                                                               {"CONTROL", FCONTROL},   {"ALT", FALT}};
      auto it = kOptions.find(option.text);
      if (option.kind != TokenKind::Word || it == kOptions.end()) lexer.fail("unknown accelerator option");
      entry.flags |= it->second;
    }
    // A virtual key given as a letter is the letter's key.
    if (letter && (entry.flags & FVIRTKEY) && entry.key >= 'a' && entry.key <= 'z') entry.key -= 'a' - 'A';
    entries.push_back(entry);
  }
  if (entries.empty()) lexer.fail("an accelerator table needs at least one entry");
  Bytes out;
  for (size_t i = 0; i < entries.size(); ++i) {
    out.byte(entries[i].flags | (i + 1 == entries.size() ? 0x80 : 0));
    out.word(entries[i].key);
    out.word(entries[i].command);
  }
  return out.data;
}

}  // namespace rc
