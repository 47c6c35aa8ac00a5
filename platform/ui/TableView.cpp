/*
 * Turns a data source's sections and rows into a scrolling table that holds cells just for the
 * rows in sight. A layout pass builds the model of heights when loaded_ is false, then fits cells,
 * separators, headers, footers and the index strip to the visible bounds. Batched changes either
 * patch that model in place or fall back to a full reload. Touches go through touch_ to row
 * selection, while the swipe button leads to the data source's commit call. While
 * inDataSourceCall_ is set, layout is skipped and reloadData just leaves a mark for a later layout
 * pass.
 */
#include "platform/ui/TableView.h"

#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Event.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiLog.h"
#include "platform/core/Saturating.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::ui {

namespace {
constexpr double kPlainTitleHeight = 22;
constexpr double kGroupedHeight = 18;
// Shared by the strip's frame, the touch test at the right edge and the width told to each cell,
// so the three stay in step.
constexpr double kIndexWidth = 15;
constexpr double kDeleteButtonWidth = 74;

// The index letters down the right edge, in front of the rows and section
// headers (whose grounds would hide them); touches go to the table.
class TableSectionIndexView : public View {
 public:
  // Filled in by placeSectionIndex, which must also ask for a redraw, since assigning the titles
  // does not do so.
  std::vector<std::string> titles;
  void drawRect(GraphicsContext& g, const Rect&) override {
    // Also keeps the division below from running with a count of zero.
    if (titles.empty()) return;
    const Rect b = bounds();
    // The strip is shared out evenly: 27 titles in a height of 540 get slots of 20 each, so title
    // 6 starts at 120. touchesBeganWithEvent divides the same way, and both must agree for a touch
    // to hit the letter under it.
    const double step = b.height() / static_cast<double>(titles.size());
    auto font = Font::systemFontOfSize(11);
    Color blue = Color::colorWithRedGreenBlueAlpha(0, 122 / 255.0, 1, 1);
    for (size_t i = 0; i < titles.size(); ++i) {
      const Rect cell{0, step * i, b.width(), step};
      if (titles[i] == kIndexSearchTitle) drawMagnifier(g, cell, blue);
      else g.drawTextInRect(titles[i], font, blue, cell, LineBreakMode::Clip, TextAlignment::Center);
    }
  }

 private:
  // The search mark: a small ring and its handle, centred in the slot.
  static void drawMagnifier(GraphicsContext& g, const Rect& cell, const Color& c) {
    // The centre sits 1 up and left to make room for the handle. The ring reaches 3.5 one way and
    // the handle 1.6 * 3.5 = 5.6 the other, so the mark spans about -4.5 to 4.6 around the middle
    // of the slot.
    const double r = 3.5, cx = cell.midX() - 1, cy = cell.midY() - 1;
    g.setStrokeColor(c);
    g.setLineWidth(1.2);
    g.strokeEllipseInRect({cx - r, cy - r, 2 * r, 2 * r});
    g.beginPath();
    // On a diagonal, 0.7 of the radius along both axes lies almost on the ring, so the handle
    // starts at its edge.
    g.moveToPoint(cx + r * 0.7, cy + r * 0.7);
    g.addLineToPoint(cx + r * 1.6, cy + r * 1.6);
    g.strokePath();
  }
};
}  // namespace

std::shared_ptr<TableView> TableView::initWithFrameStyle(const Rect& frame, TableViewStyle style) {
  auto t = std::make_shared<TableView>(style);
  t->setFrame(frame);
  return t;
}

TableView::TableView(TableViewStyle style)
    : style_(style),
      headerHeight_(style == TableViewStyle::Plain ? kPlainTitleHeight : kGroupedHeight),
      footerHeight_(style == TableViewStyle::Plain ? kPlainTitleHeight : kGroupedHeight),
      separatorColor_(Color::colorWithRedGreenBlueAlpha(200 / 255.0, 199 / 255.0, 204 / 255.0, 1)) {
  setBackgroundColor(style == TableViewStyle::Plain
                         ? Color::whiteColor()
                         : Color::colorWithRedGreenBlueAlpha(239 / 255.0, 239 / 255.0, 244 / 255.0, 1));
  setAlwaysBounceVertical(true);
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> d) {
  dataSource_ = std::move(d);
  // Clearing loaded_ drops nothing yet: the old model stays until the next layout or query
  // rebuilds it from the new source.
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setTableDelegate(const std::shared_ptr<TableViewDelegate>& d) {
  tableDelegate_ = d;
  // The same object also goes to setDelegate, so the two delegates cannot drift apart. Row, header
  // and footer heights may come from it, which is why the model has to be built again.
  setDelegate(d);
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle s) {
  separatorStyle_ = s;
  // Reaches the separators that exist now; ones made later get their hidden state from
  // layoutCellsNow.
  for (auto& [cell, sep] : separators_) sep->setHidden(s == TableViewCellSeparatorStyle::None);
}

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(v);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  // The header view's height is where the first section starts, so a change moves every section.
  // Before the first load there is nothing to move, and the first layout takes the view into
  // account.
  if (loaded_) rebuildModel();
  setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(v);
  if (tableFooterView_) addSubview(tableFooterView_);
  if (loaded_) rebuildModel();
  setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> v) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(v);
  // Index 0 puts it behind the rows and headers; layoutCellsNow keeps it the size of the visible
  // bounds.
  if (backgroundView_) insertSubviewAtIndex(backgroundView_, 0);
  setNeedsLayout();
}

// ---- the model ----

void TableView::rebuildModel() {
  // Asks for everything up front, including the height of each row, and builds into a local model.
  // sections_ is replaced only at the end, so a data source that queries the table meanwhile sees
  // the old, complete model.
  auto ds = dataSource();
  auto del = tableDelegate();
  // A reloadData made from inside one of these calls is then just noted in reloadPending_ and does
  // not restart the build halfway through.
  inDataSourceCall_ = true;
  std::vector<SectionInfo> model;
  // Without a data source the table has no sections; a negative count is taken as zero, here and
  // for rows.
  int count = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
  model.resize(count);
  for (int s = 0; s < count; ++s) {
    SectionInfo& info = model[s];
    info.headerTitle = ds->tableViewTitleForHeaderInSection(*this, s);
    info.footerTitle = ds->tableViewTitleForFooterInSection(*this, s);
    auto headerFromDelegate = del ? del->tableViewHeightForHeaderInSection(*this, s) : std::nullopt;
    auto footerFromDelegate = del ? del->tableViewHeightForFooterInSection(*this, s) : std::nullopt;
    bool plain = style_ == TableViewStyle::Plain;
    // A height from the delegate wins over everything else. Failing that, a grouped section gets
    // the default height even with no title, while a plain one gets it only if there is a title or
    // a delegate view to show.
    if (headerFromDelegate) info.header = *headerFromDelegate;
    else if (!plain) info.header = headerHeight_;
    else if (info.headerTitle || (del && del->tableViewViewForHeaderInSection(*this, s))) info.header = headerHeight_;
    if (footerFromDelegate) info.footer = *footerFromDelegate;
    else if (!plain) info.footer = footerHeight_;
    else if (info.footerTitle) info.footer = footerHeight_;
    int rows = std::max(0, ds->tableViewNumberOfRowsInSection(*this, s));
    info.rows.resize(rows);
    for (int r = 0; r < rows; ++r) {
      auto h = del ? del->tableViewHeightForRowAtIndexPath(*this, {s, r}) : std::nullopt;
      info.rows[r] = h ? *h : rowHeight_;
    }
    sumRowsFrom(info, 0);
  }
  indexTitles_ = ds ? ds->sectionIndexTitlesForTableView(*this) : std::vector<std::string>{};
  inDataSourceCall_ = false;
  sections_ = std::move(model);
  loaded_ = true;
  placeSections();
}

// Keeps ends[r] as the distance from the top of the section's first row to the bottom of row r:
// heights 44, 44, 60 give 44, 88, 148. Starting at first reuses the sums before it, so entries
// below first must still be right. If first equals the row count, as after deleting the tail, just
// the resize takes effect.
void TableView::sumRowsFrom(SectionInfo& section, size_t first) {
  section.ends.resize(section.rows.size());
  double y = first > 0 && first <= section.ends.size() ? section.ends[first - 1] : 0;
  for (size_t r = first; r < section.rows.size(); ++r) section.ends[r] = y += section.rows[r];
}

// Stacks the sections from the table header view down. With a header view of 50 and a section of
// header 22 and three rows of 44, the tops are 50 and 204. Needs ends to be up to date, so
// sumRowsFrom has to run first.
void TableView::placeSections() {
  double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  for (SectionInfo& info : sections_) {
    info.top = y;
    y += info.header + info.footer + (info.ends.empty() ? 0 : info.ends.back());
  }
  if (tableFooterView_) {
    Rect f = tableFooterView_->frame();
    // The footer view keeps its own height and follows the last section, not the bottom of the
    // screen.
    tableFooterView_->setFrame({0, y, bounds().width(), f.height()});
  }
  setContentSize({bounds().width(), contentHeight()});
}

// Repeats the sum made by placeSections and adds the footer view; a new kind of spacing must go
// into both, and into rectForSection.
double TableView::contentHeight() const {
  double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  for (auto& s : sections_) y += s.header + s.footer + (s.ends.empty() ? 0 : s.ends.back());
  if (tableFooterView_) y += tableFooterView_->frame().height();
  return y;
}

int TableView::numberOfRowsInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return 0;
  return static_cast<int>(sections_[section].rows.size());
}

Rect TableView::rectForSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  const SectionInfo& s = sections_[section];
  return {0, s.top, bounds().width(), s.header + s.footer + (s.ends.empty() ? 0 : s.ends.back())};
}

Rect TableView::rectForHeaderInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  return {0, sections_[section].top, bounds().width(), sections_[section].header};
}

Rect TableView::rectForFooterInSection(int section) const {
  Rect r = rectForSection(section);
  // A section that does not exist also comes back with height 0, so the index below is used only
  // for one that does.
  if (r.height() == 0) return {};
  double h = sections_[section].footer;
  return {0, r.maxY() - h, r.width(), h};
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& p) const {
  if (p.section < 0 || p.section >= numberOfSections()) return {};
  const SectionInfo& s = sections_[p.section];
  if (p.row < 0 || p.row >= static_cast<int>(s.rows.size())) return {};
  // With top 50, header 22 and ends 44, 88, 132, row 2 starts at 50 + 22 + 88 = 160.
  const double y = s.top + s.header + (p.row > 0 ? s.ends[p.row - 1] : 0);
  return {0, y, bounds().width(), s.rows[p.row]};
}

// Finds the first candidate in each section by binary search, then walks down until past the rect.
// With base 22, ends 44, 88, 132 and a rect starting at 110, the search looks for an end above 88
// and lands on row 2, which starts at 110. The search relies on ends never decreasing, so row
// heights must not be negative.
std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) const {
  std::vector<IndexPath> out;
  for (int s = 0; s < numberOfSections(); ++s) {
    const SectionInfo& info = sections_[s];
    const double base = info.top + info.header;
    // The first row reaching into the rect; those above it end above it.
    const int first = static_cast<int>(std::upper_bound(info.ends.begin(), info.ends.end(), rect.minY() - base) -
                                       info.ends.begin());
    double y = base + (first > 0 ? info.ends[first - 1] : 0);
    for (int r = first; r < static_cast<int>(info.rows.size()); ++r) {
      double h = info.rows[r];
      // Rows of height 0 are left out, so they get no cell and cannot be touched. Rows that merely
      // share an edge with the rect do not count either.
      if (h > 0 && y < rect.maxY() && y + h > rect.minY()) out.push_back({s, r});
      y += h;
      if (y >= rect.maxY()) break;
    }
  }
  return out;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
  // The sliver of 0.001 makes a point on the line between two rows belong to the lower one: at y
  // 44, a row ending at 44 is out and the row starting there is in.
  auto rows = indexPathsForRowsInRect({p.x, p.y, 1, 0.001});
  if (rows.empty() || p.x < 0 || p.x > bounds().width()) return std::nullopt;
  return rows.front();
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const { return cells_.pathOf(cell); }

// ---- reloading and updates ----

void TableView::reloadData() {
  // Throws away cells and section views, then rereads the model. The cells go first, while their
  // index paths still match the old rows.
  detail::checkMainThread("TableView::reloadData");
  // The data source is in the middle of answering; the reload waits for the end of a layout pass,
  // where layoutSubviews picks it up.
  if (inDataSourceCall_) {
    reloadPending_ = true;
    return;
  }
  hideDeleteConfirmation();
  recycleAllCells();
  for (auto& [s, v] : headerViews_) v->removeFromSuperview();
  for (auto& [s, v] : footerViews_) v->removeFromSuperview();
  // These maps are keyed by section number, which may mean another section after the reload, so
  // the views are made afresh.
  headerViews_.clear();
  footerViews_.clear();
  rebuildModel();
  // New rows start unselected: a tapped row that loads other rows into the
  // table would otherwise leave its grey on whichever row takes its place.
  selected_.clear();
  setNeedsLayout();
}

void TableView::beginUpdates() { updates_.begin(); }

void TableView::endUpdates() {
  // Nested batches are applied once, when no batch is open any more.
  if (updates_.end() && !updates_.isOpen()) applyUpdate();
}

// Like the five methods after it, adds to the pending batch and applies it at once unless
// beginUpdates has opened one. The animation argument is not used.
void TableView::reloadSectionsWithRowAnimation(const std::set<int>& sections, TableViewRowAnimation) {
  updates_.pending().reloadedSections.insert(sections.begin(), sections.end());
  if (!updates_.isOpen()) applyUpdate();
}
void TableView::insertSectionsWithRowAnimation(const std::set<int>& sections, TableViewRowAnimation) {
  updates_.pending().insertedSections.insert(sections.begin(), sections.end());
  if (!updates_.isOpen()) applyUpdate();
}
void TableView::deleteSectionsWithRowAnimation(const std::set<int>& sections, TableViewRowAnimation) {
  updates_.pending().deletedSections.insert(sections.begin(), sections.end());
  if (!updates_.isOpen()) applyUpdate();
}
void TableView::insertRowsAtIndexPathsWithRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  updates_.pending().inserted.insert(updates_.pending().inserted.end(), paths.begin(), paths.end());
  if (!updates_.isOpen()) applyUpdate();
}
void TableView::deleteRowsAtIndexPathsWithRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  updates_.pending().deleted.insert(updates_.pending().deleted.end(), paths.begin(), paths.end());
  if (!updates_.isOpen()) applyUpdate();
}
void TableView::reloadRowsAtIndexPathsWithRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  updates_.pending().reloaded.insert(updates_.pending().reloaded.end(), paths.begin(), paths.end());
  if (!updates_.isOpen()) applyUpdate();
}

// The data source must already hold the new contents when this runs, while sections_ still holds
// the old ones. The two are compared by checkBatchUpdate before anything changes.
void TableView::applyUpdate() {
  // The batch is taken out first, so it is used up even when one of the early returns follows.
  BatchUpdate u = updates_.take();
  // There is no old model to patch, and a full read picks up the new contents anyway.
  if (!loaded_) {
    reloadData();
    return;
  }
  auto ds = dataSource();
  if (!ds) return;
  std::vector<int> oldCounts;
  for (int s = 0; s < numberOfSections(); ++s) oldCounts.push_back(numberOfRowsInSection(s));
  inDataSourceCall_ = true;
  int newSections = ds->numberOfSectionsInTableView(*this);
  checkBatchUpdate(u, oldCounts, newSections, [&](int s) { return ds->tableViewNumberOfRowsInSection(*this, s); },
                   "row");
  inDataSourceCall_ = false;
  if (applyInPlace(u, oldCounts)) return;
  selected_.clear();
  reloadData();
}

// Patches rows inside their sections, keeping cells, selection and heights of the rows that stay.
// Returns false, before touching any state, for section changes or paths that do not fit;
// applyUpdate then reloads everything.
bool TableView::applyInPlace(const BatchUpdate& u, const std::vector<int>& oldCounts) {
  if (!u.insertedSections.empty() || !u.deletedSections.empty() || !u.reloadedSections.empty()) return false;
  const int count = numberOfSections();
  // Per section: the rows deleted and reloaded (by their old index) and
  // inserted (by their new one).
  std::vector<std::set<int>> deleted(count), inserted(count), reloaded(count);
  auto collect = [&](const std::vector<IndexPath>& paths, std::vector<std::set<int>>& into) {
    for (const IndexPath& p : paths) {
      // Sets are used so that a path given twice counts once in the arithmetic below.
      if (p.section < 0 || p.section >= count || p.row < 0) return false;
      into[static_cast<size_t>(p.section)].insert(p.row);
    }
    return true;
  };
  if (!collect(u.deleted, deleted) || !collect(u.inserted, inserted) || !collect(u.reloaded, reloaded)) return false;
  for (int s = 0; s < count; ++s) {
    const int old = oldCounts[static_cast<size_t>(s)];
    // With 5 old rows, 2 deleted and 1 inserted there are 4 rows afterwards: deletions and reloads
    // may name rows 0 to 4, insertions 0 to 3.
    const int now = old - static_cast<int>(deleted[s].size()) + static_cast<int>(inserted[s].size());
    if ((!deleted[s].empty() && *deleted[s].rbegin() >= old) || (!inserted[s].empty() && *inserted[s].rbegin() >= now) ||
        (!reloaded[s].empty() && *reloaded[s].rbegin() >= old))
      return false;
    // A row cannot be both deleted and reloaded. The later lookups of a reloaded row's new place
    // rely on this, as they use the result without testing it.
    for (int r : reloaded[s])
      if (deleted[s].count(r)) return false;
  }
  // A row that stays takes the place after the rows deleted before it, and
  // moves down past each row inserted at or before where it lands.
  auto newRow = [&](int s, int row) -> std::optional<int> {
    if (deleted[s].count(row)) return std::nullopt;
    // With row 1 deleted and rows 0 and 3 inserted, old row 3 first drops to 2, moves to 3 past
    // the insertion at 0, then to 4 past the one at 3. The inserted set must be walked in rising
    // order for this to work.
    int at = row - static_cast<int>(std::distance(deleted[s].begin(), deleted[s].lower_bound(row)));
    for (int r : inserted[s]) {
      if (r > at) break;
      ++at;
    }
    return at;
  };
  // Where each section's rows start to change.
  std::vector<int> first(count);
  for (int s = 0; s < count; ++s) {
    // The largest int stands for a section without changes, so each of its rows counts as lying
    // before the first change.
    int f = std::numeric_limits<int>::max();
    if (!deleted[s].empty()) f = std::min(f, *deleted[s].begin());
    if (!inserted[s].empty()) f = std::min(f, *inserted[s].begin());
    for (int r : reloaded[s]) f = std::min(f, *newRow(s, r));
    first[s] = f;
  }
  auto moved = [&](const IndexPath& p) -> std::optional<IndexPath> {
    if (p.section < 0 || p.section >= count || p.row < first[p.section]) return p;
    // A reloaded row maps to nothing, just like a deleted one, so its old cell is not carried over
    // and the next layout asks for a new one.
    if (reloaded[p.section].count(p.row)) return std::nullopt;
    auto row = newRow(p.section, p.row);
    if (!row) return std::nullopt;
    return IndexPath{p.section, *row};
  };
  // A finger on a row that moves lets it go; a row swiped open that moves closes.
  if (touch_.cell() && moved(*touch_.cell()) != touch_.cell())
    if (auto released = touch_.release()) setRowHighlighted(*released, false);
  // Must come before the cells are moved, since the delete button sits in the cell of the old row.
  if (swipedRow_ && moved(*swipedRow_) != swipedRow_) hideDeleteConfirmation();
  cells_.moveTo(moved, [this](TableViewCell& c) { cellDidLeave(c); });
  // Selected rows that were deleted or reloaded drop out; the others are kept under their new
  // paths.
  std::set<IndexPath> selected;
  for (const IndexPath& p : selected_)
    if (auto q = moved(p)) selected.insert(*q);
  selected_ = std::move(selected);

  auto del = tableDelegate();
  auto heightOf = [&](int s, int r) {
    auto h = del ? del->tableViewHeightForRowAtIndexPath(*this, {s, r}) : std::nullopt;
    return h ? *h : rowHeight_;
  };
  for (int s = 0; s < count; ++s) {
    if (deleted[s].empty() && inserted[s].empty() && reloaded[s].empty()) continue;
    SectionInfo& info = sections_[static_cast<size_t>(s)];
    // Deletes from the last row up, so the old indexes still to be deleted stay valid.
    for (auto r = deleted[s].rbegin(); r != deleted[s].rend(); ++r) info.rows.erase(info.rows.begin() + *r);
    inDataSourceCall_ = true;
    // Runs in rising order after the deletions, so each index is already the row's final place.
    // Heights are asked for by new path, matching what the delegate's data now holds.
    for (int r : inserted[s]) info.rows.insert(info.rows.begin() + r, heightOf(s, r));
    for (int r : reloaded[s]) {
      const int at = *newRow(s, r);
      info.rows[static_cast<size_t>(at)] = heightOf(s, at);
    }
    inDataSourceCall_ = false;
    // Rows before the first change keep their sums; a change near the end of a long section costs
    // little.
    sumRowsFrom(info, static_cast<size_t>(first[s]));
  }
  placeSections();
  setNeedsLayout();
  return true;
}

// ---- cells ----

void TableView::registerCellFactoryForReuseIdentifier(std::function<std::shared_ptr<TableViewCell>()> factory,
                                                      const std::string& identifier) {
  cells_.registerFactory(identifier, std::move(factory));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  return cells_.dequeue(identifier);
}

void TableView::cellDidLeave(TableViewCell& cell) {
  cell.setHighlighted(false);
  // The map is keyed by the cell's address. A cell without an identifier is not coming back
  // through reuse, and a leftover entry could be matched by a later cell at the same address.
  // Other cells keep their separator for the next row.
  if (cell.reuseIdentifier().empty()) separators_.erase(&cell);
}

void TableView::recycleAllCells() {
  cells_.recycleAll([this](TableViewCell& c) { cellDidLeave(c); });
}

// Builds the model if needed and places everything in sight. Skipped during a data source call,
// when the model may be half changed.
void TableView::layoutSubviews() {
  if (inDataSourceCall_) return;
  if (!loaded_) rebuildModel();
  layingOutCells_ = true;
  layoutCellsNow();
  layingOutCells_ = false;
  // Served only after the pass, so the cells are not thrown away while they are being placed. The
  // flag is cleared first, and reloadData asks for another layout to show the result.
  if (reloadPending_) {
    reloadPending_ = false;
    reloadData();
  }
}

void TableView::contentOffsetDidChange() {}

void TableView::layoutCellsNow() {
  // The bounds move with the scroll offset, so this is the window onto the content, in the same
  // coordinates as the row rects.
  Rect visible = bounds();
  if (backgroundView_) backgroundView_->setFrame(visible);
  if (tableHeaderView_) {
    Rect f = tableHeaderView_->frame();
    tableHeaderView_->setFrame({0, 0, visible.width(), f.height()});
  }
  auto wanted = indexPathsForRowsInRect(visible);
  // Rows out of sight give up their cells before the arriving rows ask for theirs.
  cells_.keepOnly(wanted, [this](TableViewCell& c) { cellDidLeave(c); });
  auto ds = dataSource();
  auto del = tableDelegate();
  for (auto& p : wanted) {
    Rect rowRect = rectForRowAtIndexPath(p);
    std::shared_ptr<TableViewCell> cell = cells_.cellAt(p);
    // A row coming into sight is made and put in its place at once, even
    // inside an animation (an offset animated into place): it does not grow
    // out of the corner or slide over from where its cell was last used.
    const bool arriving = !cell;
    // Runs for both new and kept cells; the part under the null test is done once, when a row
    // arrives. Kept cells are placed directly, so a running animation can carry them to their new
    // frame.
    auto place = [&] {
      if (!cell) {
        inDataSourceCall_ = true;
        cell = ds->tableViewCellForRowAtIndexPath(*this, p);
        inDataSourceCall_ = false;
        if (!cell) log::fatal("ui", "TableView: the data source gave no cell for row " + std::to_string(p.row) +
                                        " in section " + std::to_string(p.section));
        cells_.show(p, cell);
        // selected_ is the record of selection, not the cell: a reused cell may still carry the
        // state of its former row.
        cell->setSelected(selected_.count(p) > 0);
        // A reused cell may still be a subview of this table.
        if (cell->superview().get() != this) addSubview(cell);
        auto& sep = separators_[cell.get()];
        if (!sep) {
          sep = View::init();
          sep->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleTopMargin);
          cell->addSubview(sep);
        }
        // The delegate gets the cell with its selection and separator set, but before its frame
        // and index width are updated below.
        if (del) del->tableViewWillDisplayCellForRowAtIndexPath(*this, *cell, p);
      }
      cell->setFrame(rowRect);
      cell->setSectionIndexWidth(indexTitles_.empty() ? 0 : kIndexWidth);
      auto& sep = separators_[cell.get()];
      if (sep) {
        // The last row of a plain section draws its line across.
        bool last = p.row == numberOfRowsInSection(p.section) - 1;
        // Only the last row of a grouped section starts its line at 0; the others use the left
        // inset.
        double inset = (last && style_ == TableViewStyle::Grouped) ? 0 : separatorInset_.left;
        sep->setBackgroundColor(separatorColor_);
        sep->setHidden(separatorStyle_ == TableViewCellSeparatorStyle::None);
        // For a row of 320 by 44 with insets 15 and 0 this gives a line at x 15, y 43.5, width
        // 305.
        sep->setFrame({inset, rowRect.height() - 0.5, rowRect.width() - inset - separatorInset_.right, 0.5});
        cell->bringSubviewToFront(sep);
      }
    };
    if (!arriving) {
      place();
      continue;
    }
    // An arriving row cannot be made without a data source. The loop ends, but headers, index and
    // delete button are still placed.
    if (!ds) break;
    View::performWithoutAnimation(place);
  }
  placeHeadersAndFooters(visible);
  placeSectionIndex(visible);
  if (deleteButton_ && swipedRow_) {
    if (auto cell = cells_.cellAt(*swipedRow_)) {
      Rect b = cell->bounds();
      deleteButton_->setFrame({b.width() - kDeleteButtonWidth, 0, kDeleteButtonWidth, b.height()});
      // Each pass brings the separator to the front, so the button has to be raised again after
      // it.
      cell->bringSubviewToFront(deleteButton_);
    }
  }
}

// Prefers the delegate's view, then builds a label from the title, and gives null when there is
// neither; the caller then drops the section's entry.
std::shared_ptr<View> TableView::makeSectionView(int section, bool header) {
  auto del = tableDelegate();
  std::shared_ptr<View> v = del ? (header ? del->tableViewViewForHeaderInSection(*this, section)
                                          : del->tableViewViewForFooterInSection(*this, section))
                                : nullptr;
  if (v) return v;
  const auto& title = header ? sections_[section].headerTitle : sections_[section].footerTitle;
  if (!title) return nullptr;
  auto container = View::init();
  bool plain = style_ == TableViewStyle::Plain;
  if (plain) container->setBackgroundColor(Color::colorWithRedGreenBlueAlpha(247 / 255.0, 247 / 255.0, 247 / 255.0, 1));
  auto label = Label::init();
  label->setText(*title);
  label->setFont(plain ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(14));
  label->setTextColor(plain ? Color::blackColor() : Color::colorWithWhiteAlpha(0.43, 1));
  label->setBackgroundColor(std::nullopt);
  label->setFrame({15, 0, bounds().width() - 30, header ? sections_[section].header : sections_[section].footer});
  label->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  container->addSubview(label);
  return container;
}

// Goes by the model's rects, making views for sections that come into sight and dropping those
// that leave.
void TableView::placeHeadersAndFooters(const Rect& visible) {
  double stickTop = visible.minY() + contentInset().top;
  for (int s = 0; s < numberOfSections(); ++s) {
    for (bool header : {true, false}) {
      auto& views = header ? headerViews_ : footerViews_;
      Rect r = header ? rectForHeaderInSection(s) : rectForFooterInSection(s);
      Rect sectionRect = rectForSection(s);
      // Tests the whole section, not the header's own rect: a stuck header must stay while its
      // resting place is already scrolled away.
      bool onScreen = r.height() > 0 && sectionRect.intersects(visible);
      if (!onScreen) {
        auto it = views.find(s);
        if (it != views.end()) {
          it->second->removeFromSuperview();
          views.erase(it);
        }
        continue;
      }
      // This creates an empty entry for a new section, which is why it is erased again if no view
      // can be made.
      auto& v = views[s];
      const bool arriving = !v;
      if (!v) {
        View::performWithoutAnimation([&] { v = makeSectionView(s, header); });
        if (!v) {
          views.erase(s);
          continue;
        }
        addSubview(v);
      }
      // Plain headers stick to the top while their section scrolls.
      if (header && style_ == TableViewStyle::Plain)
        r.origin.y = std::clamp(stickTop, r.minY(), std::max(r.minY(), sectionRect.maxY() - r.height()));
      // A header coming into sight takes its place at once, as a row does.
      if (arriving) View::performWithoutAnimation([&] { v->setFrame(r); });
      else v->setFrame(r);
      // Cells may have been added since, and a stuck header must cover the rows passing under it.
      bringSubviewToFront(v);
    }
  }
}

std::shared_ptr<View> TableView::headerViewForSection(int section) const {
  auto it = headerViews_.find(section);
  return it == headerViews_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
  layoutIfNeeded();
  // Builds the table directly if the layout request above did not load it, so that a query before
  // the first display still gets an answer.
  if (!loaded_) layoutSubviews();
  std::vector<std::shared_ptr<TableViewCell>> out;
  for (auto& [p, c] : cells_.visible()) out.push_back(c);
  return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
  // A data source or delegate may ask this during layout. Starting another layout there would
  // re-enter the one in progress, so it gets the rows shown so far.
  if (!layingOutCells_) {
    layoutIfNeeded();
    if (!loaded_) layoutSubviews();
  }
  std::vector<IndexPath> out;
  for (auto& [p, c] : cells_.visible()) out.push_back(p);
  return out;
}

// Gives null for a row out of sight, even if it exists, because such rows have no cell.
std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& p) {
  layoutIfNeeded();
  if (!loaded_) layoutSubviews();
  return cells_.cellAt(p);
}

void TableView::scrollToRowAtIndexPathAtScrollPositionAnimated(const IndexPath& p, TableViewScrollPosition pos,
                                                               bool animated) {
  if (!loaded_) rebuildModel();
  Rect r = rectForRowAtIndexPath(p);
  // The height alone does not decide: an existing row of height 0 can still be scrolled to.
  if (r.height() == 0 && (p.section >= numberOfSections() || p.row >= numberOfRowsInSection(p.section))) {
    detail::log("TableView: no row " + std::to_string(p.row) + " in section " + std::to_string(p.section) +
                " to scroll to");
    return;
  }
  Rect b = bounds();
  EdgeInsets in = contentInset();
  // With a height of 568 and a top inset of 64 this is 504. A row from 880 to 924 then gives
  // offsets of 816 for Top, 586 for Middle and 356 for Bottom, before clamping.
  double visibleH = b.height() - in.top - in.bottom;
  double y = b.minY();
  switch (pos) {
    case TableViewScrollPosition::Top: y = r.minY() - in.top; break;
    case TableViewScrollPosition::Middle: y = r.midY() - in.top - visibleH / 2; break;
    case TableViewScrollPosition::Bottom: y = r.maxY() - in.top - visibleH; break;
    case TableViewScrollPosition::None:
      // Scrolls just far enough to bring the row in, and leaves y alone if it already fits.
      if (r.minY() < b.minY() + in.top) y = r.minY() - in.top;
      else if (r.maxY() > b.minY() + in.top + visibleH) y = r.maxY() - in.top - visibleH;
      break;
  }
  setContentOffsetAnimated(clampedOffset({b.minX(), y}), animated);
  setNeedsLayout();
}

// ---- selection ----

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
  if (selected_.empty()) return std::nullopt;
  return *selected_.begin();
}

// Selection by the program: unlike selectByUser, it does not ask or tell the delegate about the
// selection.
void TableView::selectRowAtIndexPathAnimatedScrollPosition(const IndexPath& p, bool animated,
                                                           TableViewScrollPosition pos) {
  if (!loaded_) rebuildModel();
  // A row that does not exist leaves the current selection as it was.
  if (p.section >= numberOfSections() || p.row >= numberOfRowsInSection(p.section)) return;
  if (!selectsManyNow()) {
    for (auto& old : selected_)
      if (auto cell = cells_.cellAt(old)) cell->setSelectedAnimated(false, animated);
    selected_.clear();
  }
  selected_.insert(p);
  if (auto cell = cells_.cellAt(p)) cell->setSelectedAnimated(true, animated);
  if (pos != TableViewScrollPosition::None) scrollToRowAtIndexPathAtScrollPositionAnimated(p, pos, animated);
}

void TableView::deselectRowAtIndexPathAnimated(const IndexPath& p, bool animated) {
  selected_.erase(p);
  if (auto cell = cells_.cellAt(p)) cell->setSelectedAnimated(false, animated);
}

void TableView::setRowHighlighted(const IndexPath& p, bool h) {
  if (auto cell = cells_.cellAt(p)) cell->setHighlightedAnimated(h, false);
}

// While editing, either flag is enough to allow selection. Otherwise allowsSelection_ decides
// alone, so allowing multiple selection has no effect for taps without it.
bool TableView::selectsNow() const {
  return editing_ ? allowsSelectionDuringEditing_ || allowsMultipleSelectionDuringEditing_ : allowsSelection_;
}

bool TableView::selectsManyNow() const {
  return editing_ ? allowsMultipleSelectionDuringEditing_ : allowsMultipleSelection_;
}

void TableView::selectByUser(const IndexPath& p) {
  auto del = tableDelegate();
  const bool many = selectsManyNow();
  // With multiple selection a tap on a selected row turns it off and does nothing else.
  if (many && selected_.count(p)) {
    deselectRowAtIndexPathAnimated(p, false);
    if (del) del->tableViewDidDeselectRowAtIndexPath(*this, p);
    return;
  }
  // The delegate may refuse the row or name another one; from here on only target counts, not the
  // row touched.
  std::optional<IndexPath> target = del ? del->tableViewWillSelectRowAtIndexPath(*this, p) : p;
  if (!target) return;
  // Copied out first, because each deselection erases from selected_ and would upset a loop over
  // it.
  std::vector<IndexPath> dropped;
  if (!many)
    for (auto& old : selected_)
      if (old != *target) dropped.push_back(old);
  for (auto& old : dropped) {
    deselectRowAtIndexPathAnimated(old, false);
    if (del) del->tableViewDidDeselectRowAtIndexPath(*this, old);
  }
  selected_.insert(*target);
  if (auto cell = cells_.cellAt(*target)) cell->setSelectedAnimated(true, false);
  // Told last, with the selection complete, since the delegate may reload the table from here.
  if (del) del->tableViewDidSelectRowAtIndexPath(*this, *target);
}

void TableView::tapRowAtIndexPath(const IndexPath& p) {
  layoutIfNeeded();
  if (!loaded_) layoutSubviews();
  if (p.section >= numberOfSections() || p.row >= numberOfRowsInSection(p.section)) {
    detail::log("TableView: tap on a row that does not exist");
    return;
  }
  // An open delete button takes the tap: it closes and nothing is selected, as in
  // touchesEndedWithEvent.
  if (swipedRow_) {
    hideDeleteConfirmation();
    return;
  }
  if (!selectsNow()) return;
  auto del = tableDelegate();
  if (del && !del->tableViewShouldHighlightRowAtIndexPath(*this, p)) return;
  setRowHighlighted(p, true);
  setRowHighlighted(p, false);
  selectByUser(p);
}

void TableView::touchesBeganWithEvent(const TouchSet& touches, const Event*) {
  if (touches.empty()) return;
  const Point at = touches.front()->locationInView(this);
  // Starts without a row, so a touch on the index strip does not select the row beneath it when it
  // ends.
  touch_.press(at, std::nullopt);
  if (at.x >= bounds().width() - kIndexWidth && !indexTitles_.empty()) {
    double step = bounds().height() / static_cast<double>(indexTitles_.size());
    // With 27 titles in a height of 540, a touch 130 below the top gives 6.5 and so title 6. The
    // clamp covers a touch right on the bottom edge, which would give 27.
    int i = platform::saturatingCast<int>((at.y - bounds().minY()) / step);
    tapSectionIndexTitle(std::clamp(i, 0, static_cast<int>(indexTitles_.size()) - 1));
    return;
  }
  touch_.press(at, indexPathForRowAtPoint(at));
  const auto& row = touch_.cell();
  if (row && selectsNow() && !swipedRow_) {
    auto del = tableDelegate();
    if (!del || del->tableViewShouldHighlightRowAtIndexPath(*this, *row)) setRowHighlighted(*row, true);
  }
}

void TableView::touchesMovedWithEvent(const TouchSet& touches, const Event*) {
  if (touches.empty()) return;
  // Once the finger leaves its row the highlight goes.
  if (auto left = touch_.moveTo(touches.front()->locationInView(this))) setRowHighlighted(*left, false);
}

void TableView::touchesEndedWithEvent(const TouchSet&, const Event*) {
  // Nothing is held if the touch began on the index strip or outside the rows, so there is nothing
  // to select.
  auto released = touch_.release();
  if (!released) return;
  IndexPath p = *released;
  setRowHighlighted(p, false);
  if (swipedRow_) {
    hideDeleteConfirmation();
    return;
  }
  if (!selectsNow()) return;
  selectByUser(p);
}

void TableView::touchesCancelledWithEvent(const TouchSet&, const Event*) {
  if (auto released = touch_.release()) setRowHighlighted(*released, false);
}

// ---- editing ----

void TableView::setEditingAnimated(bool editing, bool) {
  // Each mode has its own selection rules, so a real change clears the selection without telling
  // the delegate. Setting the same mode again keeps it, but still closes an open delete button.
  if (editing != editing_) {
    for (auto& old : selected_)
      if (auto cell = cells_.cellAt(old)) cell->setSelectedAnimated(false, false);
    selected_.clear();
  }
  editing_ = editing;
  hideDeleteConfirmation();
  setNeedsLayout();
}

// The button and swipedRow_ are cleared together, since each is used as a sign that the swipe is
// open. Calling it with nothing open does no harm.
void TableView::hideDeleteConfirmation() {
  if (deleteButton_) deleteButton_->removeFromSuperview();
  deleteButton_.reset();
  swipedRow_.reset();
}

// Opens the delete button if the data source allows editing the row and the delegate, when there
// is one, answers Delete. The row must also be in sight, as the button lives in its cell.
void TableView::swipeToDelete(const IndexPath& p) {
  auto ds = dataSource();
  auto del = tableDelegate();
  if (!ds || !ds->tableViewCanEditRowAtIndexPath(*this, p)) return;
  if (del && del->tableViewEditingStyleForRowAtIndexPath(*this, p) != TableViewCellEditingStyle::Delete) return;
  auto cell = cellForRowAtIndexPath(p);
  if (!cell) return;
  hideDeleteConfirmation();
  swipedRow_ = p;
  auto title = del ? del->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(*this, p) : std::nullopt;
  deleteButton_ = Button::buttonWithType(ButtonType::Custom);
  deleteButton_->setBackgroundColor(Color::colorWithRedGreenBlueAlpha(1, 59 / 255.0, 48 / 255.0, 1));
  deleteButton_->setTitleForState(title ? *title : std::string("删除"), kControlStateNormal);
  deleteButton_->setTitleColorForState(Color::whiteColor(), kControlStateNormal);
  // The table owns the button and the button owns this action; a strong pointer here would keep
  // the table alive in a cycle.
  std::weak_ptr<TableView> weak = selfAs<TableView>();
  deleteButton_->addActionForControlEvents(nullptr, [weak](Control&) {
    if (auto self = weak.lock()) self->tapDeleteConfirmation();
  }, kControlEventTouchUpInside, "deleteConfirmation:");
  cell->addSubview(deleteButton_);
  Rect b = cell->bounds();
  deleteButton_->setFrame({b.width() - kDeleteButtonWidth, 0, kDeleteButtonWidth, b.height()});
}

void TableView::tapDeleteConfirmation() {
  if (!swipedRow_) return;
  // Copied before closing, which resets swipedRow_. The table does not remove the row itself: that
  // is up to the data source, which then reports the change through the update methods.
  IndexPath p = *swipedRow_;
  hideDeleteConfirmation();
  if (auto ds = dataSource()) ds->tableViewCommitEditingStyleForRowAtIndexPath(*this, TableViewCellEditingStyle::Delete, p);
}

void TableView::tapSectionIndexTitle(int index) {
  if (index < 0 || index >= static_cast<int>(indexTitles_.size())) return;
  auto ds = dataSource();
  if (!ds) return;
  // The data source picks the section, since there may be more or fewer titles than sections; an
  // answer out of range is ignored.
  int section = ds->tableViewSectionForSectionIndexTitleAtIndex(*this, indexTitles_[index], index);
  if (section < 0 || section >= numberOfSections()) return;
  Rect r = rectForSection(section);
  // Puts the section just below the top inset: a top of 204 with an inset of 64 gives an offset of
  // 140, which is then clamped.
  setContentOffset(clampedOffset({contentOffset().x, r.minY() - contentInset().top}));
  setNeedsLayout();
}

// Makes the strip on first need and afterwards only hides it when the titles go away.
void TableView::placeSectionIndex(const Rect& visible) {
  if (indexTitles_.empty()) {
    if (indexView_) indexView_->setHidden(true);
    return;
  }
  if (!indexView_) {
    auto index = std::make_shared<TableSectionIndexView>();
    index->setBackgroundColor(std::nullopt);
    index->setUserInteractionEnabled(false);
    indexView_ = index;
    addSubview(indexView_);
  }
  // The cast holds because indexView_ is given no other type than the one made above.
  auto& index = static_cast<TableSectionIndexView&>(*indexView_);
  // Layout runs often while scrolling; the letters are redrawn only when they differ.
  if (index.titles != indexTitles_) {
    index.titles = indexTitles_;
    index.setNeedsDisplay();
  }
  index.setHidden(false);
  // The strip is a subview of the scrolling content, so it has to follow the visible rect on each
  // pass to appear fixed.
  index.setFrame({visible.maxX() - kIndexWidth, visible.minY(), kIndexWidth, visible.height()});
  bringSubviewToFront(indexView_);
}

// Enters at the row level, so neither touch_ nor the index strip takes part.
void testing::tapRowAtIndexPath(TableView& table, const IndexPath& p) { table.tapRowAtIndexPath(p); }
void testing::swipeToDelete(TableView& table, const IndexPath& p) { table.swipeToDelete(p); }

}  // namespace platform::ui
