// A region as a list of disjoint rectangles: clipping of device contexts and
// the update regions of windows. Small by design; a region that splinters
// into many pieces collapses to its bounding box, which only ever paints more.
#pragma once

#include <platform/user.h>

#include <algorithm>
#include <vector>

namespace platform::gdi {

inline bool emptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

inline RECT intersectRects(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return emptyRect(r) ? RECT{0, 0, 0, 0} : r;
}

inline RECT offsetRect(RECT r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r) {
    if (!emptyRect(r)) rects_.push_back(r);
  }

  bool empty() const { return rects_.empty(); }
  const std::vector<RECT>& rects() const { return rects_; }
  void clear() { rects_.clear(); }

  RECT box() const {
    if (rects_.empty()) return {0, 0, 0, 0};
    RECT b = rects_.front();
    for (const RECT& r : rects_) {
      b.left = std::min(b.left, r.left);
      b.top = std::min(b.top, r.top);
      b.right = std::max(b.right, r.right);
      b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
  }

  bool contains(int x, int y) const {
    for (const RECT& r : rects_)
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
  }

  void intersect(const RECT& clip) {
    std::vector<RECT> kept;
    for (const RECT& r : rects_)
      if (RECT i = intersectRects(r, clip); !emptyRect(i)) kept.push_back(i);
    rects_ = std::move(kept);
  }

  void intersect(const Region& other) {
    std::vector<RECT> kept;
    for (const RECT& a : rects_)
      for (const RECT& b : other.rects_)
        if (RECT i = intersectRects(a, b); !emptyRect(i)) kept.push_back(i);
    rects_ = std::move(kept);
  }

  void subtract(const RECT& hole) {
    std::vector<RECT> kept;
    for (const RECT& r : rects_) {
      RECT i = intersectRects(r, hole);
      if (emptyRect(i)) {
        kept.push_back(r);
        continue;
      }
      if (r.top < i.top) kept.push_back({r.left, r.top, r.right, i.top});
      if (i.bottom < r.bottom) kept.push_back({r.left, i.bottom, r.right, r.bottom});
      if (r.left < i.left) kept.push_back({r.left, i.top, i.left, i.bottom});
      if (i.right < r.right) kept.push_back({i.right, i.top, r.right, i.bottom});
    }
    rects_ = std::move(kept);
  }

  void add(const RECT& r) {
    if (emptyRect(r)) return;
    subtract(r);
    rects_.push_back(r);
    if (rects_.size() > kMaxPieces) {
      RECT b = box();
      rects_.assign(1, b);
    }
  }

  void offset(int dx, int dy) {
    for (RECT& r : rects_) r = offsetRect(r, dx, dy);
  }

 private:
  static constexpr size_t kMaxPieces = 64;
  std::vector<RECT> rects_;
};

}  // namespace platform::gdi
