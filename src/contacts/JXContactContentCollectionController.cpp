/*
 * Shows the stored favourites as a table of letter groups that can be narrowed to a flat list of
 * matches. viewDidLoad builds the search bar and the table, reads the favourites from the local
 * database and groups them. _updateDisplayContactsReload then copies either the groups or the
 * matches into displayContacts_, the one list the table callbacks read. Which of the two it copies
 * depends on selectedTabIndex_, which the search bar's editing callbacks set, so the order of
 * searching and giving up focus matters.
 */
#include "contacts/JXContactContentCollectionController.h"

#include "contacts/JXContactOrganPersonCell.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "contacts/JXPersonDetailViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "platform/core/Bundle.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using platform::ui::Font;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::Screen;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellSeparatorStyle;
using platform::ui::TableViewCellStyle;
using platform::ui::TableViewDataSource;
using platform::ui::TableViewDelegate;
using platform::ui::TextAutocorrectionType;
using platform::ui::View;
using platform::ui::kAutoresizingFlexibleHeight;
using platform::ui::kAutoresizingFlexibleWidth;
using UIColor_QZAddition::colorWithRGB;

std::shared_ptr<JXContactContentCollectionController> JXContactContentCollectionController::init() {
  // Uses plain new because make_shared cannot reach the private constructor. The shared_ptr must
  // own the object before self() is called, so the delegates cannot be wired in the constructor.
  auto c = std::shared_ptr<JXContactContentCollectionController>(new JXContactContentCollectionController);
  c->setTitle(kTitle);
  return c;
}

std::shared_ptr<JXContactContentCollectionController> JXContactContentCollectionController::self() {
  return std::static_pointer_cast<JXContactContentCollectionController>(shared_from_this());
}

// Both subviews are made before the favourites are read, because the last steps reload the table
// and set its background.
void JXContactContentCollectionController::viewDidLoad() {
  setTitle(kTitle);
  view()->setBackgroundColor(colorWithRGB(0xEDEDED));
  const Rect screen = Screen::mainScreen().bounds();
  auto me = self();
  searchBar_ = QZSearchBar::initWithFrame({0, 0, screen.width(), 50});
  searchBar_->setPlaceHolder(platform::Bundle::mainBundle()->localizedString(kPlaceholderKey));
  searchBar_->setShowsCancelButton(false);
  searchBar_->setAutocorrectionType(TextAutocorrectionType::No);
  searchBar_->setDelegate(std::static_pointer_cast<QZSearchBarDelegate>(me));
  view()->addSubview(searchBar_);
  // No pull views: the favourites are read once.
  refreshTableView_ = QZRefreshTableView::initWithFrameQzRefreshTableViewType({0, 50, screen.width(), screen.height() - 44}, 0);
  refreshTableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  refreshTableView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  refreshTableView_->setBackgroundColor(colorWithRGB(0xEDEDED));
  refreshTableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(me));
  refreshTableView_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(me));
  view()->addSubview(refreshTableView_);
  // Reads the favourites only, on the calling thread; recentContactsArray_ stays empty.
  initContentsWithShowRecentShowFav(false, true);
  if (!collectionsArray_.empty()) {
    // Grouping has to precede the update, which copies favoriedContacts_ into displayContacts_
    // while the tab is still the favourites one.
    _groupFavoritedContacts(collectionsArray_);
    _buildTableViewSectionTitle();
    _updateDisplayContactsReload(true, true);
  } else {
    // With no favourites there is nothing to group or reload, so only the empty background is put
    // up.
    refreshTableViewFooterView();
  }
}

// Each flag replaces its own array and leaves the other untouched.
void JXContactContentCollectionController::initContentsWithShowRecentShowFav(bool showRecent, bool showFav) {
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  if (showRecent) recentContactsArray_ = dao->queryRecentPersonsWithLimitNumberIsContainPublic(kRecentLimit, true);
  if (showFav) collectionsArray_ = dao->queryFavPersons();
}

// ---- the table ----

int JXContactContentCollectionController::numberOfSectionsInTableView(TableView&) {
  return static_cast<int>(displayContacts_.size());
}

// The bounds check shared by the table callbacks: a negative section or one past the end gives
// nullptr, which callers treat as no rows. The pointer goes into displayContacts_, so it must not
// be kept across an update of that list.
const JXContactContentCollectionController::Persons* JXContactContentCollectionController::_datasourceInSection(
    int section) const {
  if (section < 0 || static_cast<size_t>(section) >= displayContacts_.size()) return nullptr;
  return &displayContacts_[static_cast<size_t>(section)];
}

// False both for a section that does not exist and for one that exists but is empty.
bool JXContactContentCollectionController::_hasContactsInSection(int section) const {
  const Persons* persons = _datasourceInSection(section);
  return persons && !persons->empty();
}

int JXContactContentCollectionController::tableViewNumberOfRowsInSection(TableView&, int section) {
  const Persons* persons = _datasourceInSection(section);
  return persons ? static_cast<int>(persons->size()) : 0;
}

std::shared_ptr<TableViewCell> JXContactContentCollectionController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                                   const IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<JXContactOrganPersonCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = JXContactOrganPersonCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kCellIdentifier);
    // Set once at creation; the setting stays with the cell when it is reused.
    cell->accessoryImageView()->setHidden(true);
  }
  const Persons* persons = _datasourceInSection(path.section);
  // A path outside the list still returns a cell, because the table needs one, but no person is
  // set on it.
  if (persons && path.row >= 0 && static_cast<size_t>(path.row) < persons->size())
    cell->setPerson((*persons)[static_cast<size_t>(path.row)]);
  return cell;
}

void JXContactContentCollectionController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  table.deselectRowAtIndexPathAnimated(path, true);
  const Persons* persons = _datasourceInSection(path.section);
  // Rechecks the row before indexing, so a path that no longer fits displayContacts_ opens
  // nothing.
  if (!persons || path.row < 0 || static_cast<size_t>(path.row) >= persons->size()) return;
  auto detail = JXPersonDetailViewController::initWithSimplePersonWith((*persons)[static_cast<size_t>(path.row)], false);
  detail->setHidesBottomBarWhenPushed(true);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(detail, true);
}

// An empty letter group gets height 0 here and no view in tableViewViewForHeaderInSection; the two
// conditions must stay the same.
std::optional<double> JXContactContentCollectionController::tableViewHeightForHeaderInSection(TableView&, int section) {
  return _isFavoritedContactsTab() && _hasContactsInSection(section) ? 20.0 : 0.0;
}

std::vector<std::string> JXContactContentCollectionController::sectionIndexTitlesForTableView(TableView&) {
  return _isFavoritedContactsTab() ? sectionTiltes_ : std::vector<std::string>{};
}

std::shared_ptr<View> JXContactContentCollectionController::tableViewViewForHeaderInSection(TableView&, int section) {
  if (!_isFavoritedContactsTab() || !_hasContactsInSection(section)) return nullptr;
  const size_t i = static_cast<size_t>(section);
  auto label = Label::initWithFrame({0, 0, Screen::mainScreen().bounds().width(), 20});
  // Title i belongs to group i, so sectionTiltes_ and the groups have to run in the same order. A
  // section beyond the titles shows only the two leading spaces.
  label->setText("  " + (i < sectionTiltes_.size() ? sectionTiltes_[i] : std::string()));
  label->setFont(Font::systemFontOfSize(12));
  label->setTextColor(colorWithRGB(0x808080));
  label->setBackgroundColor(colorWithRGB(0xEDEDED));
  return label;
}

// ---- the filter ----

void JXContactContentCollectionController::searchBarSearchButtonClicked(QZSearchBar& bar) {
  // The search must run first, while the tab is still kSearchTab. Once editing ends the tab is
  // kFavouritesTab, and the update would copy the groups instead of the matches.
  _searchObject(bar.text());
  _maskViewWithVisible(false);
  _searchBarResignFirstResponder();
}

// The tab switches here, but displayContacts_ is not rebuilt, so the same rows stay under the mask
// until a search runs.
void JXContactContentCollectionController::searchBarTextDidBeginEditing(QZSearchBar&) {
  searchBarDidBeginEditingAction();
  _maskViewWithVisible(true);
}

// Only the tab and the mask change; the table is not reloaded.
void JXContactContentCollectionController::searchBarTextDidEndEditing(QZSearchBar&) {
  searchBarDidEndEditingAction();
  _maskViewWithVisible(false);
}

// Filters the full collectionsArray_ each time, never the previous matches, so a second search can
// find persons the first one left out. The text is compared case-sensitively and untrimmed: "li"
// matches the pinyin "lihua" but not "LiHua". An empty text is found in any field that is not
// empty.
void JXContactContentCollectionController::_searchObject(const std::string& text) {
  searchedContacts_.clear();
  for (const auto& p : collectionsArray_) {
    if (!p) continue;
    // Exact containment, as typed; a missing field does not match.
    auto holds = [&](const std::string& field) { return !field.empty() && field.find(text) != std::string::npos; };
    if (holds(p->defaultPhone()) || holds(p->personName()) || holds(p->fullPinyin())) searchedContacts_.push_back(p);
  }
  _updateDisplayContactsReload(true, true);
}

// Clear empties the shown list first; without it the new sections are added after the old ones. In
// the favourites tab each letter group becomes a section, otherwise all matches form a single
// section, which exists even when nothing matched.
void JXContactContentCollectionController::_updateDisplayContactsReload(bool clear, bool reload) {
  if (clear) displayContacts_.clear();
  if (_isFavoritedContactsTab())
    displayContacts_.insert(displayContacts_.end(), favoriedContacts_.begin(), favoriedContacts_.end());
  else
    displayContacts_.push_back(searchedContacts_);
  if (!reload) return;
  if (refreshTableView_) refreshTableView_->reloadData();
  // Must follow the change of displayContacts_, since the background depends on its row count.
  refreshTableViewFooterView();
}

void JXContactContentCollectionController::refreshTableViewFooterView() {
  if (!refreshTableView_) return;
  int rows = 0;
  // Counts rows, not sections: a search without matches still leaves one empty section, and that
  // has to show the background too.
  for (const auto& section : displayContacts_) rows += static_cast<int>(section.size());
  if (rows == 0) setBackgroud();
  else refreshTableView_->setBackgroundView(nullptr);
}

// Uses refreshTableView_ without checking it; refreshTableViewFooterView makes that check before
// calling.
void JXContactContentCollectionController::setBackgroud() {
  refreshTableView_->setBackgroundView(JXContentViewController::noMatchBackgroundWithBounds(refreshTableView_->bounds()));
}

void JXContactContentCollectionController::_groupFavoritedContacts(const Persons& persons) {
  // An empty input keeps the groups built earlier instead of clearing them.
  if (!persons.empty()) favoriedContacts_ = JXContentViewController::groupByNameInitial(persons);
}

void JXContactContentCollectionController::_buildTableViewSectionTitle() {
  // The titles are fixed, so they are built once and kept.
  if (sectionTiltes_.empty()) sectionTiltes_ = JXContentViewController::sectionTitlesAtoZ();
}

void JXContactContentCollectionController::_maskViewWithVisible(bool visible) {
  // The mask is built on first use with the table's frame at that moment, so it covers the rows
  // but leaves the search bar reachable. Before the table exists there is nothing to cover.
  if (!maskView_) {
    if (!refreshTableView_) return;
    maskView_ = JXContentViewController::searchMaskWithFrame(refreshTableView_->frame(), self(),
                                                             &JXContactContentCollectionController::_didTapOnMaskView,
                                                             &JXContactContentCollectionController::_didSwipeOnMaskView);
    view()->addSubview(maskView_);
  }
  maskView_->setHidden(!visible);
  // Raised on each showing, so that a view added later does not end up above it.
  if (visible) view()->bringSubviewToFront(maskView_);
}

void JXContactContentCollectionController::_searchBarResignFirstResponder() {
  // The focus check makes repeated calls harmless, as when the search key, cancel and a tap on the
  // mask all lead here.
  if (searchBar_ && searchBar_->isFirstResponder()) searchBar_->resignFirstResponder();
}
