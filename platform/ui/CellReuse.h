#pragma once
// What table and collection views share about their cells: the cells on
// screen by index path, pools of cells that left the screen by reuse
// identifier, factories registered for identifiers, and the touch that
// chooses a cell.
#include "platform/ui/Geometry.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::ui {

// `Cell` is a view with `reuseIdentifier()` and `prepareForReuse()`.
template <class Cell>
class CellReuse {
 public:
  // Cells kept off screen, per identifier and in all: the pools refill only
  // up to these, further cells leaving the screen are let go.
  static constexpr size_t kMaxPooledPerIdentifier = 24;
  static constexpr size_t kMaxPooled = 96;
  using Factory = std::function<std::shared_ptr<Cell>()>;

  void registerFactory(const std::string& identifier, Factory factory) { factories_[identifier] = std::move(factory); }
  bool hasFactory(const std::string& identifier) const { return factories_.count(identifier) > 0; }

  // A pooled cell (prepared for reuse), a new one from the registered
  // factory, or nullptr.
  std::shared_ptr<Cell> dequeue(const std::string& identifier) {
    auto it = pool_.find(identifier);
    if (it != pool_.end() && !it->second.empty()) {
      auto cell = it->second.back();
      it->second.pop_back();
      --pooled_;
      cell->prepareForReuse();
      return cell;
    }
    auto f = factories_.find(identifier);
    if (f != factories_.end() && f->second) return f->second();
    return nullptr;
  }

  const std::map<IndexPath, std::shared_ptr<Cell>>& visible() const { return visible_; }
  std::shared_ptr<Cell> cellAt(const IndexPath& p) const {
    auto it = visible_.find(p);
    return it == visible_.end() ? nullptr : it->second;
  }
  std::optional<IndexPath> pathOf(const Cell* cell) const {
    for (auto& [path, c] : visible_)
      if (c.get() == cell) return path;
    return std::nullopt;
  }
  void show(const IndexPath& p, std::shared_ptr<Cell> cell) { visible_[p] = std::move(cell); }

  // Takes the cell at `p` off screen and pools it when it has an
  // identifier; the cell is returned so its owner can reset it.
  std::shared_ptr<Cell> recycle(const IndexPath& p) {
    auto it = visible_.find(p);
    if (it == visible_.end()) return nullptr;
    auto cell = it->second;
    visible_.erase(it);
    cell->removeFromSuperview();
    if (!cell->reuseIdentifier().empty()) {
      auto& pool = pool_[cell->reuseIdentifier()];
      if (pool.size() < kMaxPooledPerIdentifier && pooled_ < kMaxPooled) {
        pool.push_back(cell);
        ++pooled_;
      }
    }
    return cell;
  }
  // Recycles the cells whose paths are not in `wanted`; `reset` sees each.
  void keepOnly(const std::vector<IndexPath>& wanted, const std::function<void(Cell&)>& reset = {}) {
    std::set<IndexPath> want(wanted.begin(), wanted.end());
    std::vector<IndexPath> gone;
    for (auto& [p, c] : visible_)
      if (!want.count(p)) gone.push_back(p);
    // Pooled last first: the pool hands cells out last in first out, so rows
    // laid out again in order get back the cells that showed them.
    for (auto p = gone.rbegin(); p != gone.rend(); ++p)
      if (auto cell = recycle(*p); cell && reset) reset(*cell);
  }
  void recycleAll(const std::function<void(Cell&)>& reset = {}) { keepOnly({}, reset); }
  // Moves each cell on screen to the path `to` gives it after rows came and
  // went; those it gives none are recycled (`reset` sees each).
  void moveTo(const std::function<std::optional<IndexPath>(const IndexPath&)>& to,
              const std::function<void(Cell&)>& reset = {}) {
    std::map<IndexPath, std::shared_ptr<Cell>> moved;
    std::vector<IndexPath> gone;
    for (auto& [p, c] : visible_) {
      if (auto q = to(p)) moved[*q] = c;
      else gone.push_back(p);
    }
    for (auto p = gone.rbegin(); p != gone.rend(); ++p)
      if (auto cell = recycle(*p); cell && reset) reset(*cell);
    visible_ = std::move(moved);
  }
  // The cells waiting in the pools.
  size_t pooledCount() const { return pooled_; }

 private:
  std::map<IndexPath, std::shared_ptr<Cell>> visible_;
  std::map<std::string, std::vector<std::shared_ptr<Cell>>> pool_;
  std::map<std::string, Factory> factories_;
  size_t pooled_ = 0;
};

// A finger on a cell: a tap chooses it, a finger that moves is scrolling.
// States: idle (no cell) -> pressed (a cell) by `press` on a cell;
// pressed -> idle by `moveTo` beyond the slop (the cell is let go), or by
// `release` when the finger lifts (chosen) or the touch is cancelled.
class CellTouch {
 public:
  // A finger moving further than this is scrolling, not choosing.
  static constexpr double kSlop = 10;

  void press(Point at, std::optional<IndexPath> cell) {
    start_ = at;
    cell_ = cell;
  }
  const std::optional<IndexPath>& cell() const { return cell_; }
  // The cell to let go once the finger has moved beyond the slop.
  std::optional<IndexPath> moveTo(Point at) {
    if (!cell_ || std::hypot(at.x - start_.x, at.y - start_.y) <= kSlop) return std::nullopt;
    return release();
  }
  // The pressed cell, if any; idle afterwards.
  std::optional<IndexPath> release() {
    auto cell = cell_;
    cell_.reset();
    return cell;
  }

 private:
  Point start_;
  std::optional<IndexPath> cell_;
};

}  // namespace platform::ui
