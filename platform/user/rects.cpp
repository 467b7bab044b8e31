// Rectangle arithmetic.
#include <algorithm>

#include <platform/user.h>

PLATFORM_API void SetRect(RECT* r, int left, int top, int right, int bottom) {
  if (r) *r = {left, top, right, bottom};
}
PLATFORM_API void SetRectEmpty(RECT* r) { SetRect(r, 0, 0, 0, 0); }
PLATFORM_API BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
PLATFORM_API BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
PLATFORM_API void OffsetRect(RECT* r, int dx, int dy) {
  if (r) *r = {r->left + dx, r->top + dy, r->right + dx, r->bottom + dy};
}
PLATFORM_API void InflateRect(RECT* r, int dx, int dy) {
  if (r) *r = {r->left - dx, r->top - dy, r->right + dx, r->bottom + dy};
}
PLATFORM_API BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) r = {0, 0, 0, 0};
  *out = r;
  return !IsRectEmpty(&r);
}
PLATFORM_API BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  if (IsRectEmpty(a)) *out = *b;
  else if (IsRectEmpty(b)) *out = *a;
  else
    *out = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom)};
  return !IsRectEmpty(out);
}
PLATFORM_API BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
PLATFORM_API void CopyRect(RECT* out, const RECT* in) {
  if (out && in) *out = *in;
}
