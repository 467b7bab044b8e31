// Item records, the eight orders of sorted insertion, and the exports that
// add, find and replace items.
#include <algorithm>
#include <array>
#include <cstring>

#include <platform/codepages.h>
#include <platform/kernel.h>

#include "filelist/filelist_record.h"

namespace uikit::filelist {
namespace {

constexpr int kFirstSortPosition = FILELIST_SORT_COLUMN5_NOCASE;
constexpr int kLastSortPosition = FILELIST_SORT_NAME;
constexpr int kTypeColumn = 1;
constexpr int kColumn5 = 5;
constexpr int kSizeNumber = 0;
constexpr int kDateNumber = 1;

// Byte order of unsigned characters, as strcmp gives it.
int compareBytes(std::string_view a, std::string_view b) {
  int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  if (order != 0) return order;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The platform's letter case of code page 1252, one table for every compare.
const std::array<BYTE, 256>& lowerTable() {
  static const std::array<BYTE, 256> table = [] {
    std::array<BYTE, 256> t{};
    for (int c = 0; c < 256; ++c) {
      char one = char(c);
      AnsiLowerBuff(&one, 1);
      t[size_t(c)] = BYTE(one);
    }
    return t;
  }();
  return table;
}

}  // namespace

char lowerLetter(char c) { return char(lowerTable()[BYTE(c)]); }

int compareNoCase(std::string_view a, std::string_view b) {
  const std::array<BYTE, 256>& lower = lowerTable();
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    int x = lower[BYTE(a[i])], y = lower[BYTE(b[i])];
    if (x != y) return x - y;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

namespace {

// Numbers are compared, never subtracted: a size of 3 GiB is larger than 10
// however the difference would wrap.
int compareNumbers(DWORD a, DWORD b) { return a < b ? -1 : a > b ? 1 : 0; }

// Below zero when `a` belongs before `b` in the order of `position`.
int compareIn(int position, const ItemView& a, const ItemView& b) {
  switch (position) {
    case FILELIST_SORT_NAME: return compareBytes(a.name(), b.name());
    case FILELIST_SORT_NAME_NOCASE: return compareNoCase(a.name(), b.name());
    case FILELIST_SORT_NEWEST: return compareNumbers(b.number(kDateNumber), a.number(kDateNumber));
    case FILELIST_SORT_LARGEST: return compareNumbers(b.number(kSizeNumber), a.number(kSizeNumber));
    case FILELIST_SORT_TYPE_NOCASE: {
      int order = compareNoCase(a.string(kTypeColumn), b.string(kTypeColumn));
      return order ? order : compareNoCase(a.name(), b.name());
    }
    case FILELIST_SORT_TYPE: {
      int order = compareBytes(a.string(kTypeColumn), b.string(kTypeColumn));
      return order ? order : compareBytes(a.name(), b.name());
    }
    case FILELIST_SORT_COLUMN5_NOCASE: return compareNoCase(a.string(kColumn5), b.string(kColumn5));
    default: return 0;
  }
}

// The place after every item that sorts equal or lower, found by a binary
// search, so equal items keep their order of arrival.
int sortedPlace(HWND inner, int position, const ItemView& item) {
  int low = 0, high = itemCount(inner);
  while (low < high) {
    int middle = low + (high - low) / 2;
    if (compareIn(position, item, viewItem(itemAt(inner, middle))) < 0) high = middle;
    else low = middle + 1;
  }
  return low;
}

std::string_view textOrEmpty(LPCSTR text) { return text ? std::string_view(text) : std::string_view(); }

ItemValues valuesOf(WORD flags, LPCSTR name, LPCSTR s1, LPCSTR s2, LPCSTR s3, LPCSTR s4, LPCSTR s5, DWORD n0, DWORD n1,
                    DWORD n2) {
  ItemValues values;
  values.flags = flags;
  LPCSTR strings[FILELIST_COLUMNS] = {name, s1, s2, s3, s4, s5};
  for (int i = 0; i < FILELIST_COLUMNS; ++i) values.strings[i] = textOrEmpty(strings[i]);
  values.numbers[0] = n0;
  values.numbers[1] = n1;
  values.numbers[2] = n2;
  return values;
}

bool namesMatch(std::string_view a, std::string_view b, int matchMode) {
  if (matchMode == FILELIST_MATCH_EXACT) return a == b;
  return a.size() == b.size() && compareNoCase(a, b) == 0;
}

int findByName(HWND inner, LPCSTR name, int matchMode) {
  if (!name) return -1;
  int count = itemCount(inner);
  for (int i = 0; i < count; ++i)
    if (namesMatch(viewItem(itemAt(inner, i)).name(), name, matchMode)) return i;
  return -1;
}

void copyOut(LPSTR destination, std::string_view text) {
  if (!destination) return;
  size_t length = std::min<size_t>(text.size(), FILELIST_MAX_STRING);
  std::memcpy(destination, text.data(), length);
  destination[length] = 0;
}

void repaintRow(HWND inner, int index) {
  RECT row;
  if (SendMessage(inner, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&row)) != LB_ERR)
    InvalidateRect(inner, &row, FALSE);
}

}  // namespace

HLOCAL makeItem(const ItemValues& values, int stringCount) {
  if (values.strings[0].size() > FILELIST_MAX_STRING) return 0;
  size_t lengths[FILELIST_COLUMNS] = {};
  size_t size = sizeof(ItemHeader);
  for (int i = 0; i < stringCount; ++i) {
    lengths[i] = std::min<size_t>(values.strings[i].size(), FILELIST_MAX_STRING);
    size += lengths[i] + 1;
  }
  HLOCAL item = LocalAlloc(LPTR, UINT(size));
  auto* bytes = static_cast<BYTE*>(LocalLock(item));
  if (!bytes) return 0;
  ItemHeader header{};
  std::copy(values.numbers, values.numbers + 3, header.numbers);
  header.flags = values.flags;
  WORD offset = 0;
  for (int i = 0; i < stringCount; ++i) {
    header.offsets[i] = offset;
    header.lengths[i] = WORD(lengths[i]);
    if (lengths[i] > 0) std::memcpy(bytes + sizeof header + offset, values.strings[i].data(), lengths[i]);
    offset = WORD(offset + lengths[i] + 1);  // the block was zero-filled: the terminator is there
  }
  std::memcpy(bytes, &header, sizeof header);
  LocalUnlock(item);
  return item;
}

void freeItem(HLOCAL item) {
  if (item) LocalFree(item);
}

std::string_view ItemView::string(int column) const {
  if (!header || column < 0 || column >= FILELIST_COLUMNS) return {};
  const char* area = reinterpret_cast<const char*>(header + 1);
  return std::string_view(area + header->offsets[column], header->lengths[column]);
}

// Item records are fixed blocks: the pointer stays good until the item is
// freed, so the lock is released at once.
ItemView viewItem(HLOCAL item) {
  auto* header = static_cast<const ItemHeader*>(LocalLock(item));
  if (header) LocalUnlock(item);
  return ItemView{header};
}

HLOCAL itemAt(HWND inner, int index) {
  LRESULT data = SendMessage(inner, LB_GETITEMDATA, WPARAM(index), 0);
  return data == LB_ERR ? 0 : HLOCAL(data);
}

int itemCount(HWND inner) {
  LRESULT count = SendMessage(inner, LB_GETCOUNT, 0, 0);
  return count < 0 ? 0 : int(count);
}

int addItem(HWND control, int position, const ItemValues& values) {
  FileList* record = recordOf(control);
  if (!record || !record->inner) return -1;
  HWND inner = record->inner;
  HLOCAL item = makeItem(values, stringsKept(*record));
  if (!item) return -1;
  int count = itemCount(inner);
  int index = position;
  if (position >= kFirstSortPosition && position <= kLastSortPosition)
    index = sortedPlace(inner, position, viewItem(item));
  else if (position == FILELIST_APPEND || position > count) index = count;
  else if (position < 0) index = count;
  LRESULT placed = SendMessage(inner, LB_INSERTSTRING, WPARAM(index), LPARAM(item));
  if (placed < 0) {
    freeItem(item);
    return -1;
  }
  if ((record = recordOf(control)) != nullptr) widenFor(control, *record, viewItem(item));
  return int(placed);
}

void resetItems(HWND control) {
  FileList* record = recordOf(control);
  if (!record || !record->inner) return;
  SendMessage(record->inner, LB_RESETCONTENT, 0, 0);  // each item is freed as the list deletes it
  if ((record = recordOf(control)) != nullptr) resetWidths(control, *record);
}

}  // namespace uikit::filelist

using namespace uikit::filelist;

UIKIT_API int FILELISTADDITEM2(HWND window, int position, WORD flags, LPCSTR name, LPCSTR string1, LPCSTR string2,
                               LPCSTR string3, LPCSTR string4, LPCSTR string5, DWORD number0, DWORD number1,
                               DWORD number2) {
  if (!name) return -1;
  return addItem(window, position,
                 valuesOf(flags, name, string1, string2, string3, string4, string5, number0, number1, number2));
}

UIKIT_API int FILELISTADDITEM(HWND window, int position, WORD flags, LPCSTR name) {
  return FILELISTADDITEM2(window, position, flags, name, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0);
}

UIKIT_API BOOL FILELISTGETITEM(HWND window, LPCSTR name, int matchMode, LPSTR string1, LPSTR string2, LPSTR string3,
                               LPSTR string4, LPSTR string5, DWORD* number0, DWORD* number1, DWORD* number2) {
  FileList* record = recordOf(window);
  if (!record || !record->inner) return FALSE;
  int index = findByName(record->inner, name, matchMode);
  if (index < 0) return FALSE;
  ItemView item = viewItem(itemAt(record->inner, index));
  LPSTR out[] = {string1, string2, string3, string4, string5};
  for (int i = 0; i < 5; ++i) copyOut(out[i], item.string(i + 1));
  DWORD* numbers[] = {number0, number1, number2};
  for (int i = 0; i < 3; ++i)
    if (numbers[i]) *numbers[i] = item.number(i);
  return TRUE;
}

UIKIT_API BOOL FILELISTSETITEM(HWND window, LPCSTR name, int matchMode, LPCSTR string1, LPCSTR string2, LPCSTR string3,
                               LPCSTR string4, LPCSTR string5, DWORD number0, DWORD number1, DWORD number2) {
  FileList* record = recordOf(window);
  if (!record || !record->inner) return FALSE;
  HWND inner = record->inner;
  int index = findByName(inner, name, matchMode);
  if (index < 0) return FALSE;
  HLOCAL item = makeItem(valuesOf(0, name, string1, string2, string3, string4, string5, number0, number1, number2),
                         stringsKept(*record));
  if (!item) return FALSE;
  HLOCAL old = itemAt(inner, index);
  SendMessage(inner, LB_SETITEMDATA, WPARAM(index), LPARAM(item));
  freeItem(old);
  widenFor(window, *record, viewItem(item));
  repaintRow(inner, index);
  return TRUE;
}
