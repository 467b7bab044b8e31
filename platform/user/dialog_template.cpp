// Reading dialog templates; every read is checked against the end.
#include <cstring>

#include "user/dialog_internal.h"

namespace platform::user {
namespace {

class Reader {
 public:
  Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}
  bool byte(BYTE* out) { return take(out, 1); }
  bool word(WORD* out) { return take(out, 2); }
  bool dword(DWORD* out) { return take(out, 4); }
  bool string(std::string* out) {
    if (at_ >= size_) return false;
    const void* end = std::memchr(data_ + at_, 0, size_ - at_);
    if (!end) return false;
    size_t length = size_t(static_cast<const BYTE*>(end) - (data_ + at_));
    out->assign(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length + 1;
    return true;
  }
  // A string, or 0xFF and a number.
  bool nameOrId(std::string* name, int* id) {
    if (at_ >= size_) return false;
    if (data_[at_] == 0xFF) {
      ++at_;
      WORD value = 0;
      if (!word(&value)) return false;
      *id = value;
      return true;
    }
    return string(name);
  }
  bool bytes(size_t count, std::vector<BYTE>* out) {
    if (size_ - at_ < count) return false;
    out->assign(data_ + at_, data_ + at_ + count);
    at_ += count;
    return true;
  }
  bool peek(BYTE* out) const {
    if (at_ >= size_) return false;
    *out = data_[at_];
    return true;
  }

 private:
  bool take(void* out, size_t n) {
    if (size_ - at_ < n || at_ > size_) return false;
    std::memcpy(out, data_ + at_, n);
    at_ += n;
    return true;
  }
  const BYTE* data_;
  size_t size_;
  size_t at_ = 0;
};

const char* predefinedClass(BYTE code) {
  static const char* const kNames[] = {"button", "edit", "static", "listbox", "scrollbar", "combobox"};
  return code >= 0x80 && code <= 0x85 ? kNames[code - 0x80] : nullptr;
}

bool readItem(Reader& in, DialogItem* item) {
  WORD x, y, cx, cy;
  if (!in.word(&x) || !in.word(&y) || !in.word(&cx) || !in.word(&cy) || !in.word(&item->id) || !in.dword(&item->style))
    return false;
  item->x = short(x);
  item->y = short(y);
  item->cx = short(cx);
  item->cy = short(cy);
  BYTE first = 0;
  if (!in.peek(&first)) return false;
  if (first & 0x80) {
    in.byte(&first);
    const char* name = predefinedClass(first);
    if (!name) return false;
    item->className = name;
  } else if (!in.string(&item->className)) {
    return false;
  }
  if (!in.nameOrId(&item->text, &item->textId)) return false;
  BYTE extra = 0;
  return in.byte(&extra) && in.bytes(extra, &item->extra);
}

}  // namespace

bool parseDialogTemplate(const BYTE* data, size_t size, DialogTemplate* out) {
  if (!data || !out) return false;
  Reader in(data, size);
  BYTE count = 0;
  WORD x, y, cx, cy;
  if (!in.dword(&out->style) || !in.byte(&count) || !in.word(&x) || !in.word(&y) || !in.word(&cx) || !in.word(&cy))
    return false;
  out->x = short(x);
  out->y = short(y);
  out->cx = short(cx);
  out->cy = short(cy);
  if (!in.nameOrId(&out->menuName, &out->menuId) || !in.string(&out->className) || !in.string(&out->caption))
    return false;
  if (out->style & DS_SETFONT) {
    WORD points = 0;
    if (!in.word(&points) || !in.string(&out->faceName)) return false;
    out->pointSize = points;
  }
  out->items.resize(count);
  for (DialogItem& item : out->items)
    if (!readItem(in, &item)) return false;
  return true;
}

}  // namespace platform::user
