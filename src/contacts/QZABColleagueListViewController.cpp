/*
 * Drives the colleague list screens from one class: a screen with three tabs, or one with a single
 * list, each with a search. Every tab has a list, a page index and a bit mask; choosing a tab
 * shows what is in memory or cached, then loads page one if needed. The table reads
 * displayContacts_, which is rebuilt from the selected tab's list, so a change goes to the list,
 * then the display, then a reload. Searching acts as one more tab, entered by editing the search
 * bar. setUpScreen must run before the view loads, because viewDidLoad uses its sizes.
 */
#include "contacts/QZABColleagueListViewController.h"

#include "dazarur_common/Classes/Database/DAO/QZABPersonDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseDiagnosis.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZABPersonParser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "dazarur_common/Classes/Views/QZAvatarView.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "contacts/QZABRefreshTableHeaderView.h"
#include "foundation/NSString+QZ_Additions.h"
#include "foundation/QZCommon.h"
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "foundation/UIDevice+Additions.h"
#include "module/QZDefaultViewControllerContext.h"
#include "platform/core/Bundle.h"
#include "platform/core/Date.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <typeinfo>

using platform::ui::BarButtonItem;
using platform::ui::BarButtonSystemItem;
using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::GestureRecognizer;
using platform::ui::GestureRecognizerState;
using platform::ui::ImageView;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::ScrollView;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::View;
using UIColor_QZAddition::colorWithRGB;

namespace {

using ColleagueListPersons = QZABColleagueListViewController::Persons;

// The pointer form of any_cast gives null on a type mismatch where the value form would throw. The
// result must hold exactly this shared_ptr type; anything else counts as no persons.
std::shared_ptr<ColleagueListPersons> colleagueListPersonsOf(const std::any& results) {
  const auto* list = std::any_cast<std::shared_ptr<ColleagueListPersons>>(&results);
  return list ? *list : nullptr;
}

// The width may be negative, as some callers below pass it, to draw the neighbouring item towards
// the screen's edge.
std::shared_ptr<BarButtonItem> colleagueListSpacer(double width) {
  auto item = BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::FixedSpace);
  item->setWidth(width);
  return item;
}

}  // namespace

// ---- set-up ----

void QZABColleagueListViewController::setUpScreen(Screen screen, const char* titleKey) {
  screen_ = screen;
  setTitle(localized(titleKey));
  // shared_from_this needs an existing shared_ptr owner, so this set-up cannot be called from a
  // constructor.
  actionHelper_ = QZABPersonActionHelper::initWithViewController(std::static_pointer_cast<platform::ui::ViewController>(shared_from_this()));
  pageIndexes_ = {1, 1, 1, 1};
  initialized_ = searching_ = forceCancelled_ = false;
  // The slots are indexed by tab, and the last one, for the search, is on for every screen. The
  // cases below switch on the tabs their screen really has.
  holdsTab_ = {false, false, false, true};
  masks_ = {0, 0, 0, kFirstPageBits};
  switch (screen) {
    case Screen::Person:
      holdsTab_ = {true, true, true, true};
      // Colleagues are assumed to have a next page until a short page says otherwise, so the
      // bottom view is not hidden before the first answer.
      masks_[kAllTab] = kNextPageBits;
      selectedTabIndex_ = kRecentlyTab;
      stripHeight_ = 40;
      rowHeight_ = 56;
      break;
    case Screen::Recently:
      holdsTab_[kRecentlyTab] = true;
      selectedTabIndex_ = kRecentlyTab;
      rowHeight_ = 60;
      break;
    case Screen::All:
      holdsTab_[kAllTab] = true;
      masks_[kAllTab] = kNextPageBits;
      selectedTabIndex_ = kAllTab;
      break;
    case Screen::Favorited:
      holdsTab_[kFavoritedTab] = true;
      selectedTabIndex_ = kFavoritedTab;
      break;
  }
  // This is the tab a search on the three-tab screen returns to; _willBeginSearching refreshes it.
  actuallyTabSelectedIndex_ = selectedTabIndex_;
}

std::shared_ptr<QZABColleagueListViewController> QZABColleagueListViewController::listSelf() {
  return std::static_pointer_cast<QZABColleagueListViewController>(shared_from_this());
}

std::string QZABColleagueListViewController::localized(const char* key) {
  return platform::Bundle::mainBundle()->localizedString(key);
}

void QZABColleagueListViewController::_buildTableViewSectionTitle() {
  // Built once: A to Z and then "*" make 27 titles, so position 26 belongs to names without a
  // letter, as in _groupFavoritedContacts.
  if (!sectionTiltes_.empty()) return;
  for (char c = 'A'; c <= 'Z'; ++c) sectionTiltes_.emplace_back(1, c);
  sectionTiltes_.emplace_back("*");
}

// Any tab other than the recent and colleague ones gets the search list. Favourites are kept in
// groups and not here, so callers must handle that tab first.
std::optional<QZABColleagueListViewController::Persons>& QZABColleagueListViewController::listOfTab(int tab) {
  return tab == kRecentlyTab ? recentlyContacts_ : tab == kAllTab ? allContacts_ : searchedContacts_;
}

const std::optional<QZABColleagueListViewController::Persons>& QZABColleagueListViewController::listOfTab(int tab) const {
  return tab == kRecentlyTab ? recentlyContacts_ : tab == kAllTab ? allContacts_ : searchedContacts_;
}

// For favourites, the groups existing is not enough: all of them may be empty, so it takes one
// group with a person in it.
bool QZABColleagueListViewController::tabListHoldsPersons(int tab) const {
  if (tab == kFavoritedTab) {
    if (!favoriedContacts_) return false;
    for (const auto& g : *favoriedContacts_)
      if (!g.empty()) return true;
    return false;
  }
  const auto& list = listOfTab(tab);
  return list && !list->empty();
}

// ---- selecting a tab ----

void QZABColleagueListViewController::_didChangeSelectedActionTab() {
  // The old rows go first, so the previous tab's persons are not left on screen while the new tab
  // loads. The bottom view and the loading indicator then follow the new tab's mask, since a
  // request may still be running for it.
  _clearDisplayingContacts(true);
  const unsigned mask = _currentSelectedTabMask();
  if (tableView_) tableView_->setBottomViewHidden(!_hasNextPageWithTabMask(mask));
  _activityViewWithVisibleInfo(_isLoadingWithTabMask(mask), localized(kLoadingKey));
  switch (selectedTabIndex_) {
    case kRecentlyTab: _toggleToRecentlyContactsTab(); break;
    case kAllTab: _toggleToAllContactsTab(); break;
    case kFavoritedTab: _toggleToFavoritedContactsTab(); break;
    default: break;
  }
}

// Persons already in memory from an earlier visit are simply shown again. Otherwise page one is
// requested, and on the first visit the cached rows are shown ahead of the answer.
void QZABColleagueListViewController::_toggleToListTab(int tab) {
  if (!holdsTab(tab)) return;
  unsigned& mask = masks_[tab];
  if (_hasUpdatedFirstPageWithTabMask(mask) && tabListHoldsPersons(tab)) {
    _updateDisplayContactsReload(true, true);
    return;
  }
  if (!_hasUpdatedFirstPageWithTabMask(mask)) {
    // The bit is set before the request is sent, so the cache is read here once. If the list is
    // still empty on a later visit, the page is requested again without it.
    _changeTabMaskOrBits(mask, kFirstPageBits);
    applyCachedPersons(tab, readCachedPersons(listTypeOfTab(tab), cacheSizeOfType(listTypeOfTab(tab))));
  }
  // Reveals the header's loading state; endFirstLoading undoes it when the answer arrives.
  if (tableView_) tableView_->setFirstInLoadingState();
  const unsigned type = listTypeOfTab(tab);
  _loadABPersonWithTypePageIndexCount(type, 1, type == QZABPerson::kTypeFavorites ? kFavoritesPageSize : kPageSize);
}

QZABColleagueListViewController::Persons QZABColleagueListViewController::readCachedPersons(unsigned type,
                                                                                           unsigned limit) {
  // The block fills this local through a reference, so it must have run before
  // inDatabaseCompletionBlock returns. Moving this read to an asynchronous call would leave the
  // reference dangling.
  Persons cached;
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [&cached, type, limit](platform::db::Database& db) -> std::any {
        if (auto dao = QZDudizDAOManager::globalDudizDAOManager().ABPersonDAO())
          cached = dao->queryABPersonsByTypeLimitDatabase(type, limit, db);
        return {};
      },
      nullptr);
  return cached;
}

// An empty cache changes nothing, so rows already loaded are not wiped. What gets redrawn is the
// selected tab's list, which need not be the tab filled here.
void QZABColleagueListViewController::applyCachedPersons(int tab, const Persons& cached) {
  if (cached.empty()) return;
  if (tab == kFavoritedTab) {
    _groupFavoritedContacts(cached);
    _updateDisplayContactsReload(true, true);
  } else {
    _appendContactsToClearUpdateReload(cached, listOfTab(tab), true, true, true);
  }
}

void QZABColleagueListViewController::reloadFromDB() {
  // Covers the tabs this screen holds, from recent to favourites; search results have no cache.
  for (int tab = kRecentlyTab; tab <= kFavoritedTab; ++tab)
    if (holdsTab(tab)) applyCachedPersons(tab, readCachedPersons(listTypeOfTab(tab), cacheSizeOfType(listTypeOfTab(tab))));
}

// Writes in the background and returns at once. An empty list is not written, so the earlier cache
// stays.
void QZABColleagueListViewController::writeCache(const Persons& persons, unsigned type) {
  if (persons.empty()) return;
  // Copies: the lists on screen stay the main thread's own.
  auto copies = std::make_shared<Persons>();
  for (const auto& p : persons)
    if (p) copies->push_back(std::make_shared<QZABPerson>(*p));
  // The block owns the copies through the shared_ptr, so they live until the transaction has run,
  // even if the screen goes first.
  QZDatabaseHelper::asyncInDeferredTransactionCompletionBlock(
      [copies, type](platform::db::Database& db, bool* rollback) -> std::any {
        if (auto dao = QZDudizDAOManager::globalDudizDAOManager().ABPersonDAO())
          dao->saveABPersonsTypeClearDatabaseRollback(*copies, type, true, db, rollback);
        return {};
      },
      nullptr);
}

// ---- loading ----

void QZABColleagueListViewController::endFirstLoading(bool success) {
  // Ends the first-page loading state; also used when a search begins, to put the header away.
  if (!tableView_) return;
  tableView_->finishedRefresh(success);
  // The header was revealed by scrolling above the rows; the rows come back up with the inset.
  const auto offset = tableView_->contentOffset();
  // Only a negative offset is corrected: y = -60 scrolls back to 0, while a user who has already
  // scrolled down to y = 200 is left there.
  if (offset.y < 0) tableView_->setContentOffsetAnimated({offset.x, 0}, true);
}

// Loads one page for a list type. The tab is worked out from the type and not from the selection,
// because the user may switch tabs before the answer comes.
void QZABColleagueListViewController::_loadABPersonWithTypePageIndexCount(unsigned type, int pageIndex, int count) {
  const int tab = tabOfListType(type);
  if (!holdsTab(tab)) return;
  // Set before the request goes out, so that a switch to this tab meanwhile shows the loading
  // indicator.
  _changeTabMaskOrBits(masks_[tab], kLoadingBits);
  auto query = QZQuery::query();
  query->setParameterIntegerValue("page", pageIndex);
  query->setParameterIntegerValue("count", count);
  const char* action = type == QZABPerson::kTypeRecent ? kRecentlyAction
                       : type == QZABPerson::kTypeColleagues ? kMemberAction
                                                             : kFavoritedAction;
  // The request keeps the screen until its completion has run.
  auto me = listSelf();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      std::static_pointer_cast<QZServiceActionSender>(me), std::string(action), query, nullptr,
      [me, type, pageIndex, count, tab](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
                                        const std::shared_ptr<QZResponseWrapper>& response) {
        // And-ing with 0xF0F clears the middle hex digit and keeps the other two, so 0x111 becomes
        // 0x101. It runs on failure as well, or the tab would count as loading from then on.
        _changeTabMaskAndBits(me->masks_[tab], 0xF0F);
        bool success = false;
        if (response && response->isValidResponse()) {
          // A valid response without a person list shows no error message, but the refresh is
          // still reported as unsuccessful.
          if (auto persons = colleagueListPersonsOf(results)) {
            me->_didFinishLoadABPersonsTypePageIndexLimit(*persons, type, pageIndex, count);
            success = true;
          }
        } else {
          me->_reportNetworkErrorMessage(response);
        }
        // The indicator is shared by the tabs, so an answer for a tab that is not selected must
        // leave it alone.
        if (me->selectedTabIndex_ == tab) me->_activityViewWithVisibleInfo(false, std::nullopt);
        if (!me->tableView_) return;
        // Page one was started through the header and later pages through the bottom view; each
        // has its own state to end.
        if (pageIndex == 1) me->endFirstLoading(success);
        else me->tableView_->finishedLoadMore();
      });
}

// Stores a page that came and refreshes the display as the screen needs. The list is updated even
// if its tab is not selected, so the rows are there when the user returns.
void QZABColleagueListViewController::_didFinishLoadABPersonsTypePageIndexLimit(const Persons& persons, unsigned type,
                                                                               int pageIndex, int limit) {
  const int tab = tabOfListType(type);
  const bool shown = selectedTabIndex_ == tab;
  // A full page hints at another: with a limit of 20, 20 persons mean there may be more and 13
  // mean this was the last page. Exactly 20 in total costs one further request.
  const bool fullPage = static_cast<int>(persons.size()) == limit;
  if (type != QZABPerson::kTypeFavorites) {
    // The next page follows the one that came, whatever the index was.
    pageIndexes_[tab] = pageIndex + 1;
    // And-ing with 0xFF0 clears the low hex digit, so 0x111 becomes 0x110. It takes back what
    // or-ing in kNextPageBits set.
    if (type == QZABPerson::kTypeColleagues && !fullPage) _changeTabMaskAndBits(masks_[tab], 0xFF0);
  }
  switch (screen_) {
    case Screen::Person:
      if (type != QZABPerson::kTypeFavorites) {
        // Page one replaces the list and later pages are added to it. No reload is asked for here,
        // because the table is reloaded once below.
        _appendContactsToClearUpdateReload(persons, listOfTab(tab), pageIndex == 1, shown, false);
      } else {
        _groupFavoritedContacts(persons);
        // Rebuilds from whichever tab is selected, so favourites arriving while another tab is
        // open do not replace its rows.
        _updateDisplayContactsReload(true, false);
      }
      if (shown && tableView_) {
        if (type == QZABPerson::kTypeColleagues && fullPage) {
          tableView_->setBottomViewHidden(false);
          tableView_->finishedLoadMore();
        } else {
          tableView_->setBottomViewHidden(true);
        }
        // The reload comes before the footer check, which asks the table for its number of
        // sections.
        tableView_->reloadData();
        refreshTableViewFooterView();
        if (pageIndex == 1) _showNoContactsInfoIfNeed();
      }
      break;
    case Screen::Recently:
      _appendContactsToClearUpdateReload(persons, listOfTab(tab), pageIndex == 1, true, true);
      if (tableView_) {
        tableView_->setBottomViewHidden(true);
        tableView_->reloadData();
      }
      _showNoContactsInfoIfNeed();
      break;
    case Screen::All:
      _appendContactsToClearUpdateReload(persons, listOfTab(tab), pageIndex == 1, true, true);
      // A short page is the last one, as on the three-tab screen.
      if (shown && tableView_) tableView_->setBottomViewHidden(!_hasNextPageWithTabMask(masks_[tab]));
      break;
    case Screen::Favorited:
      _groupFavoritedContacts(persons);
      _updateDisplayContactsReload(true, false);
      if (shown && tableView_) {
        tableView_->setBottomViewHidden(true);
        tableView_->reloadData();
        // The empty list's notice, set while nothing was there, goes once rows came.
        refreshTableViewFooterView();
      }
      _showNoContactsInfoIfNeed();
      break;
  }
  // Only the first page is cached, and writeCache asks the store to clear the type as it saves;
  // writing a later page would leave that page alone in the cache.
  if (pageIndex == 1) writeCache(persons, type);
}

// Null entries are dropped, so the lists hold real persons. An empty input returns at once:
// nothing is cleared and the display is not refreshed, even with clear set.
void QZABColleagueListViewController::_appendContactsToClearUpdateReload(const Persons& persons,
                                                                        std::optional<Persons>& target, bool clear,
                                                                        bool update, bool reload) {
  if (persons.empty()) return;
  // A list that does not exist yet is created and sized here; there is nothing to clear in that
  // case.
  if (!target) {
    target = Persons{};
    target->reserve(persons.size());
  } else if (clear) {
    target->clear();
  }
  for (const auto& p : persons)
    if (p) target->push_back(p);
  if (update) _updateDisplayContactsReload(true, reload);
}

// Turns the selected tab's list into table sections: one per letter group for favourites, a single
// one for any other tab. The entries are copies of the lists, so a changed list shows up only
// after another call.
void QZABColleagueListViewController::_updateDisplayContactsReload(bool first, bool reload) {
  if (!displayContacts_) displayContacts_.emplace();
  if (first) displayContacts_->clear();
  if (selectedTabIndex_ == kFavoritedTab) {
    if (favoriedContacts_)
      for (const auto& g : *favoriedContacts_) displayContacts_->push_back(g);
  } else if (const auto& list = listOfTab(selectedTabIndex_)) {
    // An existing but empty list still adds a section, whereas a missing one adds none;
    // refreshTableViewFooterView depends on that difference.
    displayContacts_->push_back(*list);
  }
  if (!reload) return;
  if (tableView_) tableView_->reloadData();
  refreshTableViewFooterView();
  // Fresh rows make an earlier notice stale. A caller that wants the empty notice must show it
  // after this.
  _showPromptInfoInfo(false, std::nullopt);
}

// Empties only what the table shows; the tabs' own lists stay for _toggleToListTab to show again.
void QZABColleagueListViewController::_clearDisplayingContacts(bool reload) {
  if (displayContacts_) displayContacts_->clear();
  if (!reload) return;
  if (tableView_) tableView_->reloadData();
  refreshTableViewFooterView();
}

// Sorts favourites into letter sections, keeping their order within each. An index from 0 to 25 is
// used as it is and any other goes to 26, the "*" section: 2 lands under C, -1 under "*". An empty
// input keeps the groups already there.
void QZABColleagueListViewController::_groupFavoritedContacts(const Persons& persons) {
  if (persons.empty()) return;
  Groups groups = _buildGroupedContactsContainer();
  // Each name's initial is looked up once; the sections are sized before they are filled.
  std::vector<unsigned char> sectionOf(persons.size(), 26);
  std::array<size_t, 27> counts{};
  for (size_t i = 0; i < persons.size(); ++i) {
    // A null person is left out here and again when filling, so the counts match what is really
    // added.
    if (!persons[i]) continue;
    const int index = NSString_QZ_Additions::convertFirstCharacterToAZIndex(persons[i]->name.value_or(""));
    if (index >= 0 && index < 26) sectionOf[i] = static_cast<unsigned char>(index);
    ++counts[sectionOf[i]];
  }
  for (size_t g = 0; g < groups.size(); ++g) groups[g].reserve(counts[g]);
  for (size_t i = 0; i < persons.size(); ++i)
    if (persons[i]) groups[sectionOf[i]].push_back(persons[i]);
  favoriedContacts_ = std::move(groups);
}

// The pointer leads into displayContacts_ and dies with the next rebuild or clear, so use it at
// once and do not keep it.
const QZABColleagueListViewController::Persons* QZABColleagueListViewController::_datasourceInSection(int section) const {
  if (!displayContacts_ || section < 0 || static_cast<size_t>(section) >= displayContacts_->size()) return nullptr;
  return &(*displayContacts_)[static_cast<size_t>(section)];
}

bool QZABColleagueListViewController::_hasContactsInSection(int section) const {
  const Persons* s = _datasourceInSection(section);
  return s && !s->empty();
}

// Looks for a person and not for a section, since favourites and a cleared search can leave
// sections without rows.
bool QZABColleagueListViewController::_hasDisplayContacts() const {
  if (!displayContacts_) return false;
  for (size_t i = 0; i < displayContacts_->size(); ++i)
    if (_hasContactsInSection(static_cast<int>(i))) return true;
  return false;
}

// ---- empty states and failures ----

void QZABColleagueListViewController::_showNoContactsInfoIfNeed() {
  // An empty list's placeholder already says it: the text is drawn once.
  const bool placeholderSays = tableView_ && tableView_->backgroundView();
  _showPromptInfoInfo(!_hasDisplayContacts() && !placeholderSays, localized(kNoMatchedKey));
}

// The label is made the first time something has to be shown. A null info leaves the text as it
// was, so hiding needs no text.
void QZABColleagueListViewController::_showPromptInfoInfo(bool visible, const std::optional<std::string>& info) {
  if (!isViewLoaded()) return;
  if (!promptInfoLabel_) {
    if (!visible) return;
    promptInfoLabel_ = Label::initWithFrame({0, 80, view()->bounds().width(), 30});
    promptInfoLabel_->setTextColor(Color::grayColor());
    promptInfoLabel_->setFont(Font::systemFontOfSize(15));
    promptInfoLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    promptInfoLabel_->setBackgroundColor(Color::clearColor());
    promptInfoLabel_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth);
    view()->insertSubviewAboveSubview(promptInfoLabel_, tableView_);
  }
  if (info) promptInfoLabel_->setText(*info);
  promptInfoLabel_->setHidden(!visible);
}

// Made on first use and centred: in a 320 by 480 view the 120 by 80 box starts at 100, 200. Hiding
// before it was ever shown does nothing.
void QZABColleagueListViewController::_activityViewWithVisibleInfo(bool visible, const std::optional<std::string>& info) {
  if (!isViewLoaded()) return;
  if (!activityView_) {
    if (!visible) return;
    const Rect b = view()->bounds();
    activityView_ = QZActivityIndicatorView::initWithFrame({(b.width() - 120) / 2, (b.height() - 80) / 2, 120, 80});
    activityView_->setAlpha(0);
    view()->addSubview(activityView_);
  }
  if (visible) activityView_->showInfo(true, info);
  else activityView_->hide(true);
}

void QZABColleagueListViewController::_reportNetworkErrorMessage(const std::shared_ptr<QZResponseWrapper>& response) {
  // A cancelled request is silent, because viewControllerWillDismiss cancels requests itself. With
  // no response at all, the general load failure text is used.
  if (response && response->isCancelled()) return;
  const std::string message = response ? QZResponseDiagnosis::initWithResponseWrapper(response)->networkErrorMessage()
                                        : localized(QZResponseDiagnosis::kDataLoadFailKey);
  // The message goes into the window, so nothing is shown when the view is not loaded or not on
  // screen.
  if (auto window = isViewLoaded() ? view()->window() : nullptr) QZErrorDisplayView::showErrorMessageInView(message, window);
}

// Shows the empty-list picture as the table's background, or removes it. It counts sections and
// not rows: one empty section is enough to keep the picture away. Both the table and the data
// source are asked, as the table's own number can be older than the data.
void QZABColleagueListViewController::refreshTableViewFooterView() {
  if (!tableView_) return;
  // The search tab says "no match" once, through the prompt, and only once a
  // search has answered: not while the text is typed or the search loads.
  if (selectedTabIndex_ == kSearchTab || tableView_->numberOfSections() > 0 ||
      numberOfSectionsInTableView(*tableView_) > 0) {
    tableView_->setBackgroundView(nullptr);
    return;
  }
  auto placeholder = View::initWithFrame(tableView_->bounds());
  placeholder->setBackgroundColor(colorWithRGB(0xF1F2F5));
  auto image = ImageView::initWithImage(JXImageUtil::imageNamed(kPlaceholderImage));
  const auto s = image->frame().size;
  // Centred across and at a fixed height: in a 320 wide table a 100 by 80 image starts at x = 110
  // and ends at y = 217.5, which puts the text at 222.5.
  image->setFrame({(placeholder->bounds().width() - s.width) / 2, 137.5, s.width, s.height});
  placeholder->addSubview(image);
  auto text = Label::initWithFrame({0, image->frame().maxY() + 5, placeholder->bounds().width(), 15});
  text->setTextAlignment(platform::ui::TextAlignment::Center);
  text->setBackgroundColor(Color::clearColor());
  if (screen_ == Screen::Person) {
    text->setFont(Font::systemFontOfSize(13));
    text->setTextColor(colorWithRGB(0x222222));
  } else {
    text->setFont(Font::systemFontOfSize(15));
    text->setTextColor(colorWithRGB(0x6D6D6D));
  }
  text->setText(localized(kNoMatchedKey));
  placeholder->addSubview(text);
  tableView_->setBackgroundView(placeholder);
}

std::optional<std::optional<platform::Date>> QZABColleagueListViewController::qzRefresheTableViewLastUpdatedDate(
    QZRefreshTableView&) {
  // typeid on *this gives the object's actual class, so each derived screen has its own refresh
  // date.
  return QZRefreshTableView::takeLastRefreshDate(QZObject::classToKey(typeid(*this)));
}

// ---- load more ----

void QZABColleagueListViewController::qzRefresheTableViewLoadMore(QZRefreshTableView&) {
  switch (selectedTabIndex_) {
    case kRecentlyTab: _loadABPersonWithTypePageIndexCount(QZABPerson::kTypeRecent, pageIndexes_[kRecentlyTab], kPageSize); break;
    case kAllTab: _loadABPersonWithTypePageIndexCount(QZABPerson::kTypeColleagues, pageIndexes_[kAllTab], kPageSize); break;
    case kSearchTab: _search(false); break;
    default:
      // Favourites come as a single page, so the bottom view's loading state is ended at once
      // without a request.
      if (tableView_) tableView_->finishedLoadMore();
      break;
  }
}

// ---- search mode ----

void QZABColleagueListViewController::searchBarTextDidBeginEditing(QZSearchBar&) {
  _willBeginSearching();
  _maskViewWithVisible(true);
}

void QZABColleagueListViewController::searchBarTextDidEndEditing(QZSearchBar&) {
  // Ending the editing does not always end the search: _didFinishSearching stays in it while text
  // remains. The mask goes either way, so the results can be touched.
  _didFinishSearching();
  _maskViewWithVisible(false);
}

void QZABColleagueListViewController::searchBarTextDidChange(QZSearchBar&) {
  // The last search's "no match" is not about the text being typed.
  if (promptInfoLabel_) promptInfoLabel_->setHidden(true);
}

void QZABColleagueListViewController::searchBarSearchButtonClicked(QZSearchBar&) {
  // Giving up the keyboard ends the editing first. With text the search mode stays and the request
  // follows; without text the mode ends and _search returns at once.
  _searchBarResignFirstResponder();
  _search(true);
}

void QZABColleagueListViewController::_willBeginSearching() {
  // Editing can begin again while results are shown. Without this check the search tab would be
  // saved as the tab to return to.
  if (searching_) return;
  searching_ = true;
  forceCancelled_ = false;
  if (screen_ == Screen::Person) actuallyTabSelectedIndex_ = selectedTabIndex_;
  selectedTabIndex_ = kSearchTab;
  _didChangeSearchingState(true);
}

// Leaves search mode when the text is empty or when _shouldCancelSearch forced it. Otherwise the
// results stay although the keyboard is gone.
void QZABColleagueListViewController::_didFinishSearching() {
  bool forced = false;
  if (forceCancelled_) {
    forceCancelled_ = false;
    forced = true;
  } else if (searchBar_ && !searchBar_->text().empty()) {
    return;
  }
  if (!searching_) return;
  searching_ = false;
  switch (screen_) {
    case Screen::Person: selectedTabIndex_ = actuallyTabSelectedIndex_; break;
    case Screen::Recently: selectedTabIndex_ = kRecentlyTab; break;
    case Screen::All: selectedTabIndex_ = kAllTab; break;
    case Screen::Favorited: selectedTabIndex_ = kFavoritedTab; break;
  }
  _didChangeSearchingState(false);
  // Cleared last, and only on a forced end; in the other case the text was already empty.
  if (forced && searchBar_) searchBar_->setText("");
}

// Swaps the navigation items and animates the change; the rows are not touched until the animation
// has finished.
void QZABColleagueListViewController::_didChangeSearchingState(bool searching) {
  searchingStateWillChange(searching);
  if (searching) {
    // Puts a revealed refresh header away before the search bar moves.
    endFirstLoading(true);
    _setupCancelSearchingButton();
    if (screen_ == Screen::Person) navigationItem()->setRightBarButtonItems({});
  } else {
    const double spacer = UIDevice_Additions::isAboveiOSVersion(7.0f) ? -15 : -5;
    std::vector<std::shared_ptr<BarButtonItem>> left{colleagueListSpacer(spacer)};
    // The item saved earlier comes back behind a new spacer. If none was saved, the spacer stands
    // alone.
    if (tempLeftBarItem_) left.push_back(tempLeftBarItem_);
    navigationItem()->setLeftBarButtonItems(left);
    if (screen_ == Screen::Person) {
      std::vector<std::shared_ptr<BarButtonItem>> right{
          colleagueListSpacer(UIDevice_Additions::isAboveiOSVersion(7.0f) ? -10 : 0)};
      if (tempRightBarItem_) right.push_back(tempRightBarItem_);
      navigationItem()->setRightBarButtonItems(right);
    }
  }
  // The animation blocks hold the screen weakly, so leaving in the middle of the change does not
  // keep it alive.
  std::weak_ptr<QZABColleagueListViewController> weak = listSelf();
  View::animateWithDurationAnimationsCompletion(
      kModeAnimationSeconds,
      [weak, searching] {
        if (auto me = weak.lock()) me->searchingAnimations(searching);
      },
      [weak, searching](bool) {
        auto me = weak.lock();
        if (!me) return;
        me->searchingAnimationDidFinish(searching);
        // Old results are dropped before the tab is applied, so entering the search starts empty
        // and leaving it shows the selected tab's own rows.
        me->_clearSearchedContacts();
        me->_didChangeSelectedActionTab();
      });
}

void QZABColleagueListViewController::_setupCancelSearchingButton() {
  auto button = Button::buttonWithType(ButtonType::Custom);
  button->setBackgroundImageForState(JXImageUtil::imageNamed(kBackImage), platform::ui::kControlStateNormal);
  button->titleLabel()->setFont(Font::boldSystemFontOfSize(14));
  double spacer = 0;
  // The three-tab screen shows a titled back button with its own highlighted image; the others use
  // one image for both states and a different spacer.
  if (screen_ == Screen::Person) {
    button->setTitleForState(localized(kBackKey), platform::ui::kControlStateNormal);
    button->setBackgroundImageForState(JXImageUtil::imageNamed(kBackHighlightedImage), platform::ui::kControlStateHighlighted);
    spacer = UIDevice_Additions::isAboveiOSVersion(7.0f) ? -10 : 0;
  } else {
    button->setBackgroundImageForState(JXImageUtil::imageNamed(kBackImage), platform::ui::kControlStateHighlighted);
    spacer = UIDevice_Additions::isAboveiOSVersion(7.0f) ? -15 : -5;
  }
  button->sizeToFit();
  button->addTargetActionForControlEvents(listSelf(), &QZABColleagueListViewController::_shouldCancelSearch,
                                          platform::ui::kControlEventTouchUpInside, "_shouldCancelSearch:");
  navigationItem()->setLeftBarButtonItems({colleagueListSpacer(spacer), BarButtonItem::initWithCustomView(button)});
}

void QZABColleagueListViewController::_shouldCancelSearch() {
  // Must be set before the editing ends, since _didFinishSearching reads it there. Without it,
  // text left in the bar would keep the search open.
  forceCancelled_ = true;
  if (searchBar_ && searchBar_->isFirstResponder()) {
    searchBar_->resignFirstResponder();
  } else if (searchBar_) {
    // With the keyboard already away nothing will report the end of editing, so the handler is
    // called directly.
    searchBarTextDidEndEditing(*searchBar_);
  }
}

// Covers the table while the search text is edited, so that gestures reach the mask and not the
// rows. It is built once and then added and removed.
void QZABColleagueListViewController::_maskViewWithVisible(bool visible) {
  if (!tableView_) return;
  if (!maskView_) {
    if (!visible) return;
    maskView_ = View::initWithFrame(tableView_->frame());
    maskView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleHeight);
    auto me = listSelf();
    auto tap = platform::ui::TapGestureRecognizer::init();
    tap->addTargetAction(me, &QZABColleagueListViewController::_didTapOnMaskView, "_didTapOnMaskView:");
    maskView_->addGestureRecognizer(tap);
    for (unsigned direction : {platform::ui::kSwipeGestureRecognizerDirectionUp, platform::ui::kSwipeGestureRecognizerDirectionDown}) {
      auto swipe = platform::ui::SwipeGestureRecognizer::init();
      swipe->setDirection(direction);
      swipe->addTargetAction(me, &QZABColleagueListViewController::_didSwipeOnMaskView, "_didSwipeOnMaskView:");
      maskView_->addGestureRecognizer(swipe);
    }
  }
  if (visible) {
    // The table may have moved or been resized since the mask was built, so its frame is taken
    // anew each time.
    maskView_->setFrame(tableView_->frame());
    view()->insertSubviewAboveSubview(maskView_, tableView_);
  } else {
    maskView_->removeFromSuperview();
  }
}

void QZABColleagueListViewController::_searchBarResignFirstResponder() {
  if (searchBar_ && searchBar_->isFirstResponder() && searchBar_->canResignFirstResponder()) searchBar_->resignFirstResponder();
}

void QZABColleagueListViewController::_clearSearchedContacts() {
  // The three-tab screen keeps its result list (an empty section), the others drop it.
  if (screen_ == Screen::Person) {
    if (searchedContacts_) searchedContacts_->clear();
  } else {
    searchedContacts_.reset();
  }
}

// Starts a new search or loads the next page of the current one. Empty text does nothing.
void QZABColleagueListViewController::_search(bool newSearch) {
  const std::string text = searchBar_ ? searchBar_->text() : std::string();
  if (text.empty()) return;
  unsigned& mask = masks_[kSearchTab];
  // One search at a time: a second one is turned away until the first has answered. For a
  // load-more, the bottom view still has to be told that it is over.
  if (_isLoadingWithTabMask(mask)) {
    if (!newSearch && tableView_) tableView_->finishedLoadMore();
    return;
  }
  _changeTabMaskOrBits(mask, kLoadingBits);
  if (newSearch) {
    pageIndexes_[kSearchTab] = 1;
    _changeTabMaskAndBits(mask, 0xFF0);
    // The three-tab screen is left with one empty section and the others with none, and the
    // display is redrawn from that.
    _clearSearchedContacts();
    _updateDisplayContactsReload(true, true);
    _activityViewWithVisibleInfo(true, localized(kLoadingKey));
  }
  // Captured by value below, so the answer is judged by the page that was asked for, even if the
  // index changes meanwhile.
  const int page = pageIndexes_[kSearchTab];
  auto query = QZQuery::query();
  query->setParameterStringValue("q", text);
  query->setParameterIntegerValue("page", page);
  query->setParameterStringValue("count", "20");
  auto me = listSelf();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      std::static_pointer_cast<QZServiceActionSender>(me), std::string(kSearchAction), query, nullptr,
      [me, newSearch, page](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
                            const std::shared_ptr<QZResponseWrapper>& response) {
        unsigned& m = me->masks_[kSearchTab];
        if (newSearch) me->_activityViewWithVisibleInfo(false, std::nullopt);
        if (page > 1 && me->tableView_) me->tableView_->finishedLoadMore();
        if (!response || !response->isValidResponse()) {
          me->_reportNetworkErrorMessage(response);
        } else if (auto persons = colleagueListPersonsOf(results)) {
          me->pageIndexes_[kSearchTab] = page + 1;
          // A full page allows another load. A shorter one clears the next-page digit, and the
          // bottom view is hidden to match.
          const bool full = persons->size() == static_cast<size_t>(kPageSize);
          if (full) _changeTabMaskOrBits(m, kNextPageBits);
          else _changeTabMaskAndBits(m, 0xFF0);
          // If the user left the search before the answer came, the rows are dropped and the open
          // tab stays as it is.
          if (me->selectedTabIndex_ == kSearchTab) {
            me->_appendContactsToClearUpdateReload(*persons, me->searchedContacts_, false, true, true);
            if (me->tableView_) me->tableView_->setBottomViewHidden(!full);
            if (newSearch) me->_showNoContactsInfoIfNeed();
          }
        } else if (me->selectedTabIndex_ == kSearchTab) {
          if (me->screen_ != Screen::Person) me->_updateDisplayContactsReload(true, true);
          // Nobody found is said on every screen, the three-tab one too.
          if (newSearch) me->_showNoContactsInfoIfNeed();
        }
        // Cleared last, on success and failure alike. Until then any further _search call is
        // refused.
        _changeTabMaskAndBits(m, 0xF0F);
      });
}

// ---- the screen ----

void QZABColleagueListViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  const bool person = screen_ == Screen::Person;
  view()->setBackgroundColor(screen_ == Screen::Recently ? colorWithRGB(0xEDEDED) : Color::whiteColor());
  if (screen_ == Screen::Person || screen_ == Screen::Recently) {
    // The last item is taken because a spacer may come before the real button, as in the lists
    // built by _didChangeSearchingState.
    if (!navigationItem()->leftBarButtonItems().empty()) tempLeftBarItem_ = navigationItem()->leftBarButtonItems().back();
    tookLeftItem_ = true;
  }
  if (person && !navigationItem()->rightBarButtonItems().empty())
    tempRightBarItem_ = navigationItem()->rightBarButtonItems().back();
  // Only screens with a favourites tab need the letters for section headers and the index.
  if (person || screen_ == Screen::Favorited) _buildTableViewSectionTitle();
  const double W = view()->bounds().width(), H = view()->bounds().height();
  auto me = listSelf();

  auto stripImage = JXImageUtil::imageNamed(kSearchBackgroundImage);
  // Caps at half the size keep the image's edges unstretched across the full width.
  if (stripImage)
    stripImage = stripImage->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(stripImage->size().width / 2),
                                                                          static_cast<int>(stripImage->size().height / 2));
  auto strip = ImageView::initWithImage(stripImage);
  strip->setFrame({0, 0, W, stripHeight_});
  strip->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth);
  view()->addSubview(strip);
  searchBackgroundView_ = strip;
  searchBar_ = QZSearchBar::initWithFrame({0, 0, W, stripHeight_ - 1});
  searchBar_->setPlaceHolder(localized(kPlaceholderKey));
  searchBar_->setShowsCancelButton(false);
  searchBar_->setAutocorrectionType(platform::ui::TextAutocorrectionType::No);
  searchBar_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth);
  searchBar_->setDelegate(std::static_pointer_cast<QZSearchBarDelegate>(me));
  view()->addSubview(searchBar_);

  // With H = 480 the three-tab table is 383 high and starts at 40, which leaves 57 free below it.
  // On the other screens it reaches the bottom edge.
  const double tableHeight = person ? H - 97 : H - stripHeight_;
  tableView_ = QZRefreshTableView::initWithFrameQzRefreshTableViewTypeStyle({0, stripHeight_, W, tableHeight},
                                                                           QZRefreshTableView::kTypeBottom,
                                                                           platform::ui::TableViewStyle::Plain);
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(me));
  tableView_->setTableDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(me));
  tableView_->setTopView(QZABRefreshTableHeaderView::initWithFrame(tableView_->bounds()));
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableView_->setRowHeight(rowHeight_);
  tableView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleHeight);
  view()->addSubview(tableView_);
  auto press = platform::ui::LongPressGestureRecognizer::init();
  press->setMinimumPressDuration(kLongPressSeconds);
  press->addTargetAction(me, &QZABColleagueListViewController::_didLongPress, "_didLongPress:");
  tableView_->addGestureRecognizer(press);
}

void QZABColleagueListViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // A pushed list rebuilds its back item, as the module's screens do.
  auto nav = navigationController();
  // Skipped during a search, when the left place belongs to the cancel button, and on the stack's
  // first screen, which has nothing to go back to.
  if (!searching_ && nav && nav->viewControllers().size() > 1 && nav->viewControllers().front().get() != this) {
    std::weak_ptr<QZABColleagueListViewController> weak = listSelf();
    navigationItem()->setLeftBarButtonItems(QZCommon::leftNavigationItemWithTargetAction(listSelf(), [weak] {
      auto me = weak.lock();
      auto n = me ? me->navigationController() : nullptr;
      if (n) n->popViewControllerAnimated(true);
    }));
  }
}

void QZABColleagueListViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // The screens that did not save their left item in viewDidLoad do it here, after viewWillAppear
  // may have put the back item in place.
  if (!tookLeftItem_) {
    tookLeftItem_ = true;
    if (!navigationItem()->leftBarButtonItems().empty()) tempLeftBarItem_ = navigationItem()->leftBarButtonItems().back();
  }
  // Loading starts on the first appearance and not in viewDidLoad. Later appearances only read the
  // cache again, and the three-tab screen skips even that.
  if (!initialized_) {
    initialized_ = true;
    _didChangeSelectedActionTab();
    return;
  }
  if (screen_ == Screen::Person) return;
  // Asked before the reload, which may itself fill an empty list.
  const bool hadAll = allContacts_ && !allContacts_->empty();
  reloadFromDB();
  // The cached rows are the first page: the next load asks for page 2.
  if (screen_ == Screen::All && hadAll) {
    pageIndexes_[kAllTab] = 2;
    _changeTabMaskOrBits(masks_[kAllTab], kNextPageBits);
    if (selectedTabIndex_ == kAllTab && tableView_) tableView_->setBottomViewHidden(false);
  }
}

// Running requests hold the screen through their completions, so they are cancelled here; the
// search bar is detached so that it reports nothing more.
void QZABColleagueListViewController::viewControllerWillDismiss() {
  if (searchBar_) searchBar_->setDelegate({});
  QZServiceActionInvoker::cancelInvokersWithSender(std::static_pointer_cast<QZServiceActionSender>(listSelf()));
}

void QZABColleagueListViewController::viewControllerDidSlidedToLeft() {
  if (searchBar_ && searchBar_->isFirstResponder()) searchBar_->resignFirstResponder();
}

// ---- table ----

bool QZABColleagueListViewController::showsStarOnSelectedTab() const {
  // The star is left out where every row is a favourite anyway: on the favourites tab, and on the
  // favourites screen outside its search.
  switch (screen_) {
    case Screen::Person: return selectedTabIndex_ != kFavoritedTab;
    case Screen::Favorited: return selectedTabIndex_ == kSearchTab;
    default: return true;
  }
}

int QZABColleagueListViewController::numberOfSectionsInTableView(TableView&) {
  return displayContacts_ ? static_cast<int>(displayContacts_->size()) : 0;
}

int QZABColleagueListViewController::tableViewNumberOfRowsInSection(TableView&, int section) {
  // The table's section is translated first, so a screen may show sections that are not in
  // displayContacts_. One without a list has no rows.
  const Persons* s = _datasourceInSection(displaySectionOfTableSection(section));
  return s ? static_cast<int>(s->size()) : 0;
}

// Reuses a cell or makes one, with a blue selection on all but the three-tab screen. The person is
// set before update, which draws the cell with or without the star.
std::shared_ptr<TableViewCell> QZABColleagueListViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                              const IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QZABPersonCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = QZABPersonCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, kCellIdentifier);
    if (screen_ != Screen::Person) {
      auto selected = View::initWithFrame({});
      selected->setBackgroundColor(colorWithRGB(0x1A85FF));
      cell->setSelectedBackgroundView(selected);
    }
  }
  const Persons* s = _datasourceInSection(displaySectionOfTableSection(path.section));
  if (s && path.row >= 0 && static_cast<size_t>(path.row) < s->size()) cell->setPerson((*s)[static_cast<size_t>(path.row)]);
  cell->update(showsStarOnSelectedTab());
  QZAvatarView::loadImageSourceForTableViewWithAvatarView(table, cell->avatarView());
  return cell;
}

std::optional<double> QZABColleagueListViewController::tableViewHeightForHeaderInSection(TableView&, int section) {
  // Only favourites have headers. Empty letter sections stay in the table with height 0, so that
  // section numbers still match the 27 titles.
  if (selectedTabIndex_ != kFavoritedTab) return 0;
  return _hasContactsInSection(section) ? 22 : 0;
}

std::shared_ptr<View> QZABColleagueListViewController::tableViewViewForHeaderInSection(TableView&, int section) {
  if (selectedTabIndex_ != kFavoritedTab || !_hasContactsInSection(section)) return nullptr;
  const double W = view()->bounds().width();
  auto header = View::initWithFrame({0, 0, W, 22});
  auto label = Label::initWithFrame({10, 0, W - 20, 21});
  label->setFont(Font::boldSystemFontOfSize(14));
  label->setBackgroundColor(Color::clearColor());
  if (screen_ == Screen::Favorited) {
    header->setBackgroundColor(colorWithRGB(0xEDEDED));
    label->setTextColor(colorWithRGB(0x1A85FF));
  } else {
    header->setBackgroundColor(Color::whiteColor());
    label->setTextColor(colorWithRGB(0x222222));
  }
  // The section number doubles as the index of its title: section 0 is A, section 26 is "*".
  if (static_cast<size_t>(section) < sectionTiltes_.size()) label->setText(sectionTiltes_[static_cast<size_t>(section)]);
  header->addSubview(label);
  auto line = ImageView::initWithImage(JXImageUtil::imageNamed(kSeparatorImage));
  line->setFrame({0, 21, W, 1});
  header->addSubview(line);
  return header;
}

std::vector<std::string> QZABColleagueListViewController::sectionIndexTitlesForTableView(TableView&) {
  return selectedTabIndex_ == kFavoritedTab ? sectionTiltes_ : std::vector<std::string>{};
}

void QZABColleagueListViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  table.deselectRowAtIndexPathAnimated(path, true);
  const Persons* s = _datasourceInSection(displaySectionOfTableSection(path.section));
  // The bounds check covers a tap that arrives after the list behind the row has become shorter.
  if (!s || path.row < 0 || static_cast<size_t>(path.row) >= s->size()) return;
  const auto& person = (*s)[static_cast<size_t>(path.row)];
  QZDefaultViewControllerContext::defaultViewControllerContext()->showUserProfileViewControllerByUserIdSender(
      person->userId, tableView_);
}

void QZABColleagueListViewController::_didLongPress(GestureRecognizer& recognizer) {
  // A long press reports several states; acting on the first alone opens one menu per press.
  if (recognizer.state() != GestureRecognizerState::Began || !tableView_) return;
  auto path = tableView_->indexPathForRowAtPoint(recognizer.locationInView(tableView_.get()));
  // Fixed rows are no persons from the lists and get no menu.
  if (!path || isFixedRow(*path)) return;
  const Persons* s = _datasourceInSection(displaySectionOfTableSection(path->section));
  if (!s || path->row < 0 || static_cast<size_t>(path->row) >= s->size()) return;
  didLongPressPerson((*s)[static_cast<size_t>(path->row)], *path);
}

void QZABColleagueListViewController::didLongPressPerson(const std::shared_ptr<QZABPerson>& person, const IndexPath&) {
  actionHelper_->showContactMainActionMenu(person);
}

void QZABColleagueListViewController::scrollViewDidScroll(ScrollView& scrollView) {
  // Only the list's own scrolling is passed on to drive the refresh header and the bottom view.
  if (tableView_ && &scrollView == tableView_.get()) tableView_->qzRefreshTableViewDidScroll(scrollView);
}

void QZABColleagueListViewController::scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool) {
  if (tableView_ && &scrollView == tableView_.get()) tableView_->qzRefreshTableviewDidEndDraging(scrollView);
}

void QZABColleagueListViewController::scrollViewDidEndDecelerating(ScrollView& scrollView) {
  // Avatars for the visible rows are loaded once the table has come to rest.
  if (tableView_ && &scrollView == tableView_.get()) QZAvatarView::loadImageSourceForTableView(*tableView_);
}
