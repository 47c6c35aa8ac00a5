/*
 * Runs a search screen whose scope decides which of three result lists feeds the table: statuses,
 * people or topics. The scope follows from maskType_ and, for mask type 3, from the selected scope
 * button. Statuses and topics come from the server: search() sends a query, didReceiveSearch()
 * sorts out the answer and _handleSearchHits() appends the hits. People come from the local T9
 * index and are looked up again as the text changes. hasRequests_ lets one server search run at a
 * time, while keywords_ and currentPage_ carry what loading more needs.
 */
#include "feed/screens/QZSearchViewControllerNew.h"

#include "contacts/JXPersonDetailViewController.h"
#include "contacts/JXSearchCell.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseDiagnosis.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeParser.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Model/V2/QZTopic.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/Views/QZActivityIndicatorView.h"
#include "dazarur_common/Classes/Views/QZAvatarView.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "dazarur_common/Classes/Views/QZSearchBarScopeBar.h"
#include "foundation/QZCommon.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist/Function/T9/T9.h"
#include "lorvist/Function/T9/T9SearchResult.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "module/DIVadovOduZedorida.h"
#include "module/QZDefaultViewControllerContext.h"
#include "platform/core/Bundle.h"
#include "platform/core/Format.h"
#include "platform/core/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {
std::string searchLocalized(const char* key) { return platform::Bundle::mainBundle()->localizedString(key); }
Color searchGrey(double v) { return Color(v / 255.0, v / 255.0, v / 255.0, 1); }
using SearchStatusList = QZStatusParser::List<QZStatus>;
using SearchTopicList = QZCompositeParser::List<QZTopic>;
}  // namespace

std::shared_ptr<QZSearchViewControllerNew> QZSearchViewControllerNew::initWithNibNameBundle() {
  auto c = std::make_shared<QZSearchViewControllerNew>();
  c->setTitle(searchLocalized(kSearchKey));
  // The screen starts as its own delegate, so with mask type 2 a tapped person reaches
  // searchViewControllerNewDidSelectUser() below.
  c->delegate_ = std::static_pointer_cast<QZSearchViewControllerNewDelegate>(c);
  return c;
}

std::shared_ptr<QZSearchViewControllerNew> QZSearchViewControllerNew::initWithSearchMaskType(unsigned maskType) {
  auto c = initWithNibNameBundle();
  // The mask type has to be in place before the view loads, because viewDidLoad() takes the bar
  // height and the scope buttons from it.
  c->maskType_ = maskType;
  return c;
}

QZSearchViewControllerNew::~QZSearchViewControllerNew() {
  // The table may be held elsewhere and outlive the screen, so it is left with neither a data
  // source nor a delegate to call.
  if (tableView_) {
    tableView_->setDataSource({});
    tableView_->setTableDelegate(nullptr);
  }
}

std::shared_ptr<QZSearchViewControllerNew> QZSearchViewControllerNew::self() {
  return std::static_pointer_cast<QZSearchViewControllerNew>(sharedController());
}

QZStatusCell::RowCache& QZSearchViewControllerNew::statusCellCache() {
  // Made at first use and then shared: _handleSearchHits() builds status cells into it, and the
  // table's cell method takes them from it.
  if (!statusCellCache_) statusCellCache_ = QZStatusCell::makeRowCache();
  return *statusCellCache_;
}

// ---- scopes ----

bool QZSearchViewControllerNew::isSearchStatuses() const {
  // Before viewDidLoad() there is no search bar, so with mask type 3 neither the statuses nor the
  // people scope is on yet.
  return maskType_ == 3 && searchBar_ && searchBar_->scopeBar() && searchBar_->scopeBar()->selectedScopeButtonIndex() == 0;
}

bool QZSearchViewControllerNew::isSearchUsers() const {
  if (maskType_ == 2) return true;
  return maskType_ == 3 && searchBar_ && searchBar_->scopeBar() && searchBar_->scopeBar()->selectedScopeButtonIndex() == 1;
}

size_t QZSearchViewControllerNew::dataSourceCount() const {
  // Counts the list of the current scope alone. With 20 statuses and 3 people held, a switch to
  // the people button changes the answer from 20 to 3 without touching either list.
  if (isSearchStatuses()) return statuses_.size();
  if (isSearchUsers()) return userHits_.size();
  if (isSearchTrends()) return topicHits_.size();
  return 0;
}

std::string QZSearchViewControllerNew::emptyText() const {
  if (isSearchStatuses()) return searchLocalized(kNoStatusKey);
  if (isSearchUsers()) return searchLocalized(kNoUserKey);
  return searchLocalized(kNoTrendKey);
}

// ---- the screen ----

void QZSearchViewControllerNew::viewDidLoad() {
  DIVadovOduZedorida::setExtendedLayout(self());
  auto root = view();
  root->setBackgroundColor(searchGrey(240));
  const double W = root->bounds().width(), H = root->bounds().height();
  // Mask type 3 needs the taller bar for its scope buttons. In a view 480 high the table then
  // starts at 100 and is 380 high; otherwise it starts at 50 and is 430 high.
  const double barHeight = maskType_ == 3 ? 100 : 50;
  auto me = self();
  searchBar_ = QZSearchBar::initWithFrame({0, 0, W, barHeight});
  searchBar_->setShowsCancelButton(false);
  searchBar_->setAutoresizingMask(kAutoresizingFlexibleWidth);
  searchBar_->setDelegate(std::static_pointer_cast<QZSearchBarDelegate>(me));
  if (maskType_ == 3) {
    searchBar_->setBackgroundColor(searchGrey(232));
    if (auto scope = searchBar_->scopeBar()) {
      // The order of the titles is a rule: isSearchStatuses() looks for button 0 and
      // isSearchUsers() for button 1.
      scope->setScopeButtonTitles({searchLocalized(kScopeStatusesKey), searchLocalized(kScopeUsersKey)});
      scope->setBackgroundColor(searchGrey(237));
    }
  }
  searchBar_->setText(keywords_.value_or(""));
  root->addSubview(searchBar_);

  tableView_ = TableView::initWithFrameStyle({0, barHeight, W, H - barHeight}, TableViewStyle::Plain);
  tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(me));
  tableView_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(me));
  tableView_->setBackgroundColor(searchGrey(240));
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  root->addSubview(tableView_);
  if (maskType_ != 3) navigationItem()->setRightBarButtonItems({});
}

void QZSearchViewControllerNew::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // While this is set, viewWillDisappear() cancels a running search.
  backToPrevious_ = true;
  // Pushed over another screen with no back item of its own (the topic
  // picker's navigation gives none): the module's white back arrow, not the
  // platform's blue title, which does not read on the blue bar.
  auto nav = navigationController();
  if (nav && nav->viewControllers().size() > 1 && nav->viewControllers().front() != self() &&
      navigationItem()->leftBarButtonItems().empty()) {
    // The button belongs to this screen's own navigation item, so its action holds the screen
    // weakly. On a later appearance the item is already there and the check above leaves it alone.
    std::weak_ptr<QZSearchViewControllerNew> weak = self();
    navigationItem()->setLeftBarButtonItems(QZCommon::leftNavigationItemWithTargetAction(self(), [weak] {
      if (auto s = weak.lock()) s->back();
    }));
  }
}

void QZSearchViewControllerNew::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  returnByGesture_ = false;
  if (backToPrevious_) cancelRequets();
  // The mask goes before editing ends. If searchBarTextDidEndEditing() then calls removeMaskView()
  // again, it finds no mask and does nothing.
  removeMaskView();
  if (searchBar_) searchBar_->endEditing(true);
}

void QZSearchViewControllerNew::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // The keyboard comes up only over an empty list, so a return from a result does not cover the
  // hits.
  if (dataSourceCount() == 0 && searchBar_) {
    if (delayKeyboard_) {
      std::weak_ptr<QZSearchViewControllerNew> weak = self();
      // The screen may close during the delay, so the timer holds it weakly and checks the bar
      // again when it fires.
      platform::Timer::scheduledTimerWithTimeInterval(kKeyboardDelay, false, [weak] {
        if (auto s = weak.lock(); s && s->searchBar_) s->searchBar_->becomeFirstResponder();
      });
    } else {
      searchBar_->becomeFirstResponder();
    }
  }
  // Keywords given beforehand are handled on the first appearance only. In the statuses scope they
  // wait in the bar for the Search key or a change of scope.
  if (initialized_) return;
  initialized_ = true;
  if (keywords_ && !keywords_->empty() && (isSearchUsers() || isSearchTrends())) search(keywords_, false);
}

void QZSearchViewControllerNew::back() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// ---- the server search ----

void QZSearchViewControllerNew::search(const std::optional<std::string>& keywords, bool loadMore) {
  // Sends one server query for the current scope. Empty keywords end it before anything changes;
  // after that the keyboard goes down, even when no query follows.
  if (!keywords || keywords->empty()) return;
  if (searchBar_ && searchBar_->isFirstResponder() && searchBar_->canResignFirstResponder())
    searchBar_->resignFirstResponder();
  if (hasRequests_) {
    // A search while one runs only ends the running one.
    cancelRequets();
    return;
  }
  // People are found locally by searchUser(), so their scope sends nothing from here.
  if (isSearchUsers()) return;
  // The scope is noted when the query is sent and travels with it, because the user may press
  // another scope button before the answer comes.
  const bool statusesScope = isSearchStatuses();
  if (!statusesScope && !isSearchTrends()) return;
  // Stays set until didReceiveSearch() clears it, whether the search succeeds, fails or is
  // cancelled.
  hasRequests_ = true;
  if (tableView_) tableView_->reloadData();
  activityViewWithVisible(true);
  toggleMoreButtonEnabledIsLoading(false, true);
  auto query = QZQuery::query();
  query->setParameterStringValue("q", keywords);
  query->setParameterIntValue("count", kPageSize);
  // currentPage_ is the last page received, not the one asked for. With currentPage_ at 1, loading
  // more asks for page 2, and didReceiveSearch() raises currentPage_ to 2 only if that page had
  // hits.
  query->setParameterIntValue("page", static_cast<int>(loadMore ? currentPage_ + 1 : currentPage_));
  auto me = self();
  // The completion keeps the screen until the answer is handled.
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      std::static_pointer_cast<QZServiceActionSender>(me), std::string(statusesScope ? kStatusesAction : kTrendsAction),
      query, nullptr,
      [me, loadMore, statusesScope](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
                                    const std::shared_ptr<QZResponseWrapper>& response) {
        me->didReceiveSearch(results, response, loadMore, statusesScope);
      });
}

namespace {
// The pointer form of any_cast gives null for another type instead of throwing, so an answer of
// the wrong shape counts as no hits.
size_t searchHitCount(const std::any& results, bool statusesScope) {
  if (statusesScope) {
    const auto* list = std::any_cast<SearchStatusList>(&results);
    return list && *list ? (*list)->size() : 0;
  }
  const auto* list = std::any_cast<SearchTopicList>(&results);
  return list && *list ? (*list)->size() : 0;
}
}  // namespace

void QZSearchViewControllerNew::didReceiveSearch(const std::any& results,
                                                 const std::shared_ptr<QZResponseWrapper>& response, bool loadMore,
                                                 bool statusesScope) {
  activityViewWithVisible(false);
  toggleMoreButtonEnabledIsLoading(false, false);
  // A cancelled search passes both branches below: it changes no list and shows no error, and only
  // the clean-up at the end applies.
  const bool cancelled = response && response->isCancelled();
  if (response && response->isValidResponse() && !cancelled) {
    // A count above zero also proves that the answer holds a list of the expected type, which
    // _handleSearchHits() relies on when it dereferences the cast.
    if (searchHitCount(results, statusesScope) > 0) {
      _handleSearchHits(results, statusesScope);
      if (loadMore) ++currentPage_;
    } else if (loadMore) {
      // The last page was full and nothing followed it: the list stays.
      setMoreButtonActive(false);
    } else {
      clearList(statusesScope);
      if (tableView_) tableView_->reloadData();
    }
  } else if (!cancelled) {
    const std::string message = QZResponseDiagnosis::initWithResponseWrapper(response)->networkErrorMessage();
    // The message is laid over the window, so nothing is shown when the view is not in one.
    if (auto window = view()->window()) QZErrorDisplayView::showErrorMessageInView(message, window);
  }
  hasRequests_ = false;
  // Comes last, when the list has its final size, as that size decides whether the empty view is
  // shown.
  updateBackgroundView();
}

void QZSearchViewControllerNew::_handleSearchHits(const std::any& results, bool statusesScope) {
  // Appends to what is already listed, which is what loading more needs. For a new search the
  // caller has to clear the list first.
  size_t n = 0;
  if (statusesScope) {
    const auto& list = *std::any_cast<SearchStatusList>(&results);
    const double width = tableView_ ? QZStatusCell::constrainedWidthForTableWidth(tableView_->bounds().width()) : 304;
    for (const auto& s : *list) {
      if (!s) continue;
      if (statuses_.empty()) statuses_.reserve(10);
      statuses_.push_back(s);
      // The cell is built into the cache before the table reloads, so the row's cell can then be
      // taken from the same cache.
      QZStatusCell::buildCellForStatusCache(s, statusCellCache(), width)->setSelectionStyle(
          TableViewCellSelectionStyle::None);
    }
    n = list->size();
  } else {
    const auto& list = *std::any_cast<SearchTopicList>(&results);
    // A topic without a name is nothing to show (an answer of the wrong shape).
    for (const auto& t : *list)
      if (t && t->name && !t->name->empty()) topicHits_.push_back(t);
    // Counts what the server sent, not what was kept. A full page with one nameless topic is still
    // a full page, so the button for more stays.
    n = list->size();
  }
  if (tableView_) tableView_->reloadData();
  // A shorter page must be the last one. When the hits end exactly with a full page the button
  // stays once more, and the empty answer to it makes didReceiveSearch() take it away.
  setMoreButtonActive(n == kPageSize);
  // The list can still be empty here, when none of the topics received had a name.
  infoLabelWithVisible(dataSourceCount() == 0);
}

void QZSearchViewControllerNew::updateBackgroundView() {
  if (!tableView_) return;
  // The empty view is built anew each time, so its text fits the scope selected now.
  tableView_->setBackgroundView(dataSourceCount() > 0 ? nullptr : noSearchResultView());
}

void QZSearchViewControllerNew::cancelRequets() {
  if (!hasRequests_) return;
  // The cancelled search still completes, as cancelled, and clears the flag.
  QZServiceActionInvoker::cancelInvokersWithSender(std::static_pointer_cast<QZServiceActionSender>(self()));
}

void QZSearchViewControllerNew::loadMore() { search(keywords_, true); }

void QZSearchViewControllerNew::clearList(bool statusesList) {
  // The button for more goes first, even if the list turns out to be empty and the method returns
  // without a reload. With statusesList true the statuses are cleared whatever the scope;
  // otherwise the scope chooses between people and topics.
  setMoreButtonActive(false);
  if (statusesList) {
    if (statuses_.empty()) return;
    statuses_.clear();
  } else if (isSearchUsers()) {
    if (userHits_.empty()) return;
    userHits_.clear();
  } else {
    if (topicHits_.empty()) return;
    topicHits_.clear();
  }
  if (tableView_) tableView_->reloadData();
}

void QZSearchViewControllerNew::clearDataSource() { clearList(isSearchStatuses()); }

void QZSearchViewControllerNew::setMoreButtonActive(bool active) {
  if (!tableView_) return;
  if (!active) {
    // The footer holds the button and moreButton_ only watches it, so removing the footer removes
    // the button too.
    moreButton_.reset();
    tableView_->setTableFooterView(nullptr);
    return;
  }
  if (!tableView_->tableFooterView()) {
    auto footer = View::initWithFrame({0, 0, tableView_->bounds().width(), 54});
    footer->setAutoresizingMask(kAutoresizingFlexibleWidth);
    auto button = Button::buttonWithType(ButtonType::Custom);
    // Centred in the footer: at a width of 320 the left edge is at (320 - 240) / 2 = 40, and 11
    // above plus 32 of height leaves 11 below in the 54.
    button->setFrame({(footer->bounds().width() - 240) / 2, 11, 240, 32});
    button->setAutoresizingMask(kAutoresizingFlexibleLeftMargin | kAutoresizingFlexibleRightMargin);
    button->titleLabel()->setFont(Font::systemFontOfSize(15));
    button->setTitleColorForState(Color::blackColor(), kControlStateNormal);
    button->setTitleColorForState(Color::grayColor(), kControlStateDisabled);
    button->setTitleForState(searchLocalized(kMoreKey), kControlStateNormal);
    if (auto image = JXImageUtil::imageNamed(kMoreImageName)) {
      // Half the size as caps leaves only the middle to stretch. An image of 30 by 20 gets caps of
      // 15 and 10, so its edges keep their shape at the button's size.
      const Size s = image->size();
      button->setBackgroundImageForState(image->stretchableImageWithLeftCapWidthTopCapHeight(
                                             static_cast<int>(s.width / 2), static_cast<int>(s.height / 2)),
                                         kControlStateNormal);
    }
    button->addTargetActionForControlEvents(self(), &QZSearchViewControllerNew::loadMore, kControlEventTouchUpInside,
                                            "loadMore:");
    footer->addSubview(button);
    moreButton_ = button;
    tableView_->setTableFooterView(footer);
  }
  // Needed for a footer that was already there as well: search() disabled its button and gave it
  // the loading title.
  toggleMoreButtonEnabledIsLoading(true, false);
}

void QZSearchViewControllerNew::toggleMoreButtonEnabledIsLoading(bool enabled, bool loading) {
  auto button = moreButton_.lock();
  // On a first page there is no button yet, so search() can call this without checking.
  if (!button) return;
  // Only the normal title is set. The disabled button shows it as well, in the grey of its
  // disabled colour.
  button->setTitleForState(searchLocalized(loading ? kLoadingKey : kMoreKey), kControlStateNormal);
  button->setEnabled(enabled);
}

// ---- the local person search ----

void QZSearchViewControllerNew::searchUser(const std::optional<std::string>& text) {
  // Empty text returns before the clearing, so the hits listed last stay.
  if (!text || text->empty()) return;
  // This clears the list of the current scope, so callers check isSearchUsers() before they come
  // here.
  clearDataSource();
  for (const auto& hit : T9::sharedInstance()->search(*text))
    if (hit) userHits_.push_back(hit);
  if (tableView_) {
    tableView_->reloadData();
    updateBackgroundView();
  }
}

// ---- indicator, empty views, mask ----

void QZSearchViewControllerNew::activityViewWithVisibleMessage(bool visible, const std::optional<std::string>& message) {
  // Built at first use, by a hide as well as by a show, and added fully transparent so that it is
  // not seen before showInfo().
  if (!activityView_) {
    activityView_ = QZActivityIndicatorView::initWithFrame({0, 0, 120, 80});
    activityView_->setCenter(view()->bounds().center());
    activityView_->setAlpha(0);
    view()->addSubview(activityView_);
  }
  if (visible) {
    // Views added since, such as the mask, would otherwise lie above the indicator.
    view()->bringSubviewToFront(activityView_);
    activityView_->showInfo(true, message);
  } else {
    activityView_->hide(true);
  }
}

void QZSearchViewControllerNew::activityViewWithVisible(bool visible) {
  activityViewWithVisibleMessage(visible, searchLocalized(kLoadingKey));
}

std::shared_ptr<View> QZSearchViewControllerNew::noSearchResultView() {
  const Rect bounds = view()->bounds();
  auto blank = View::initWithFrame(bounds);
  blank->setBackgroundColor(Color::clearColor());
  blank->setUserInteractionEnabled(true);
  auto image = ImageView::initWithImage(Image::imageNamed(kBlankImageName));
  image->sizeToFit();
  image->setCenter({bounds.width() / 2, 137.5});
  blank->addSubview(image);
  // The label follows the picture's height. A picture 75 high, centred at 137.5, ends at 175, so
  // the text starts at 185.
  auto label = Label::initWithFrame({0, image->frame().maxY() + 10, bounds.width(), 15});
  label->setTextAlignment(TextAlignment::Center);
  label->setTextColor(searchGrey(109));
  label->setFont(Font::systemFontOfSize(12));
  label->setBackgroundColor(Color::clearColor());
  label->setText(emptyText());
  blank->addSubview(label);
  return blank;
}

void QZSearchViewControllerNew::infoLabelWithVisible(bool visible) {
  if (!tableView_) return;
  // One label is kept for the life of the screen. To hide it, it is sent behind the table, which
  // covers it, and its text is set again on each showing because the scope may have changed.
  if (!infoLabel_) {
    infoLabel_ = Label::initWithFrame({0, tableView_->frame().minY(), tableView_->bounds().width(), 40});
    infoLabel_->setBackgroundColor(Color::clearColor());
    infoLabel_->setTextColor(Color::grayColor());
    infoLabel_->setFont(Font::systemFontOfSize(15));
    infoLabel_->setTextAlignment(TextAlignment::Center);
    infoLabel_->setLineBreakMode(LineBreakMode::TruncateTail);
    view()->addSubview(infoLabel_);
  }
  if (visible) {
    infoLabel_->setText(emptyText());
    view()->bringSubviewToFront(infoLabel_);
  } else {
    view()->sendSubviewToBack(infoLabel_);
  }
  // Only the topic list switches scrolling and separators with the label; the other scopes keep
  // the style set in viewDidLoad().
  if (isSearchTrends()) {
    tableView_->setScrollEnabled(!visible);
    tableView_->setSeparatorStyle(visible ? TableViewCellSeparatorStyle::None : TableViewCellSeparatorStyle::SingleLine);
  }
}

void QZSearchViewControllerNew::addMaskView() {
  // The mask covers the table while the user edits. A tap on it ends editing instead of selecting
  // a row.
  if (!tableView_) return;
  if (!maskView_) {
    maskView_ = QZMaskView::initWithFrame(tableView_->frame());
    maskView_->setDelegate(std::static_pointer_cast<QZMaskViewDelegate>(self()));
  }
  maskView_->setFrame(tableView_->frame());
  view()->addSubview(maskView_);
}

void QZSearchViewControllerNew::removeMaskView() {
  if (!maskView_) return;
  maskView_->removeFromSuperview();
  maskView_.reset();
}

void QZSearchViewControllerNew::maskViewTouchedInLocation(QZMaskView&, Point) {
  if (searchBar_) searchBar_->endEditing(true);
}

// ---- table ----

int QZSearchViewControllerNew::tableViewNumberOfRowsInSection(TableView&, int) {
  return static_cast<int>(dataSourceCount());
}

std::optional<double> QZSearchViewControllerNew::tableViewHeightForRowAtIndexPath(TableView& table,
                                                                                  const IndexPath& path) {
  const auto row = static_cast<size_t>(path.row);
  if (isSearchUsers()) return 65.0;
  if (isSearchTrends()) return 44.0;
  // People and topics have fixed heights, while a status is measured for the table's width. A row
  // past the end of the list gets height 0.
  if (isSearchStatuses() && row < statuses_.size())
    return QZStatusCell::heightForStatusTableWidth(statuses_[row], table.bounds().width());
  return 0.0;
}

std::shared_ptr<TableViewCell> QZSearchViewControllerNew::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                         const IndexPath& path) {
  const auto row = static_cast<size_t>(path.row);
  if (isSearchUsers()) {
    auto cell = std::dynamic_pointer_cast<JXSearchCell>(table.dequeueReusableCellWithIdentifier(kUserCellId));
    if (!cell) cell = JXSearchCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kUserCellId);
    cell->setSearchResult(row < userHits_.size() ? userHits_[row] : nullptr);
    return cell;
  }
  if (isSearchStatuses()) {
    // Status cells come from the cache, keyed by the status, and not from the table's reuse queue
    // as the other two kinds do.
    auto s = row < statuses_.size() ? statuses_[row] : nullptr;
    auto cell = QZStatusCell::cellForStatusCache(s, statusCellCache(), 0);
    // Pictures are left out while the table moves; the scroll methods below load them for the
    // visible rows once it stops.
    if (!table.isDragging() && !table.isDecelerating()) cell->loadThumbanilsImage();
    return cell;
  }
  auto cell = table.dequeueReusableCellWithIdentifier(kTopicCellId);
  if (!cell) {
    cell = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kTopicCellId);
    cell->textLabel()->setFont(Font::boldSystemFontOfSize(16));
    cell->textLabel()->setLineBreakMode(LineBreakMode::TruncateMiddle);
  }
  auto topic = row < topicHits_.size() ? topicHits_[row] : nullptr;
  cell->textLabel()->setText(platform::format(kTopicFormat, {topic ? topic->name.value_or("") : std::string()}));
  return cell;
}

void QZSearchViewControllerNew::tableViewWillDisplayCellForRowAtIndexPath(TableView&, TableViewCell& cell,
                                                                          const IndexPath&) {
  cell.setBackgroundColor(searchGrey(240));
}

void QZSearchViewControllerNew::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  table.deselectRowAtIndexPathAnimated(path, true);
  const auto row = static_cast<size_t>(path.row);
  auto d = delegate();
  // With mask type 2 the screen is a picker and the delegate decides what a person is for. With
  // mask type 3 a person opens the detail page from here.
  if (maskType_ == 2) {
    if (d && row < userHits_.size()) d->searchViewControllerNewDidSelectUser(*this, userHits_[row]);
    return;
  }
  if (isSearchUsers()) {
    auto cell = std::dynamic_pointer_cast<JXSearchCell>(table.cellForRowAtIndexPath(path));
    if (!cell || !cell->person()) return;
    auto detail = JXPersonDetailViewController::initWithSimplePersonWith(cell->person(), false);
    detail->setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController()) nav->pushViewControllerAnimated(detail, true);
    return;
  }
  if (isSearchStatuses()) {
    if (d && row < statuses_.size()) d->searchViewControllerNewDidSelectStatus(*this, statuses_[row]);
    return;
  }
  if (isSearchTrends() && d && row < topicHits_.size() && topicHits_[row])
    d->searchViewControllerNewDidSelectTopicText(*this, topicHits_[row]->name.value_or(""));
}

void QZSearchViewControllerNew::scrollViewDidEndDraggingWillDecelerate(ScrollView&, bool decelerate) {
  // A drag that ends without gliding brings no call for the end of gliding, so that method is
  // called by hand to load the pictures.
  if (decelerate || !tableView_) return;
  scrollViewDidEndDecelerating(*tableView_);
}

void QZSearchViewControllerNew::scrollViewDidEndDecelerating(ScrollView&) {
  if (!tableView_) return;
  if (isSearchUsers()) QZAvatarView::loadImageSourceForTableView(*tableView_);
  else if (isSearchStatuses()) QZStatusCell::loadImagesForVisibleCellsIfNeed(*tableView_);
}

// ---- search bar ----

void QZSearchViewControllerNew::searchBarTextDidBeginEditing(QZSearchBar& bar) {
  addMaskView();
  if (!isSearchUsers()) return;
  std::weak_ptr<QZSearchViewControllerNew> weak = self();
  // The first callback may show a waiting text while the person data loads; the second allows
  // searching and hides it. Both hold the screen weakly because it can close in between.
  T9::sharedInstance()->firstInitialInitFinished(
      [weak](bool waiting) {
        if (auto s = weak.lock(); s && waiting) s->activityViewWithVisibleMessage(true, std::string(kPersonDataWaitText));
      },
      [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->canSearch_ = true;
        s->activityViewWithVisible(false);
      });
  // Text already in the bar is searched at once only if the data is ready by now; otherwise the
  // next change of the text starts a search.
  if (canSearch_) searchUser(bar.text());
}

void QZSearchViewControllerNew::searchBarTextDidChange(QZSearchBar& bar) {
  // The mask goes at the first change, so hits can be tapped while the user types. Server scopes
  // wait for the Search key.
  removeMaskView();
  if (isSearchUsers()) searchUser(bar.text());
}

void QZSearchViewControllerNew::searchBarTextDidEndEditing(QZSearchBar&) { removeMaskView(); }

void QZSearchViewControllerNew::searchBarSearchButtonClicked(QZSearchBar& bar) {
  // Stored apart from the bar, so loading more goes on with the words searched for even if the
  // text has been edited since.
  keywords_ = bar.text();
  if (isSearchUsers()) {
    searchUser(keywords_);
    bar.resignFirstResponder();
    return;
  }
  // A new search starts again at page 1 with an empty list, since hits are appended and would
  // otherwise follow the old ones.
  currentPage_ = 1;
  clearDataSource();
  search(keywords_, false);
}

void QZSearchViewControllerNew::searchBarSelectedScopeButtonIndexDidChange(QZSearchBar& bar, unsigned) {
  // The running search was started for the scope being left, so it is cancelled before the new one
  // is looked at.
  cancelRequets();
  keywords_ = bar.text();
  if (isSearchUsers()) {
    searchUser(keywords_);
  } else if (isSearchStatuses()) {
    clearList(true);
    currentPage_ = 1;
    search(keywords_, false);
  }
  if (tableView_) {
    // Needed even when nothing was searched: the rows now come from another list, and clearing an
    // empty list does not reload the table.
    tableView_->reloadData();
    updateBackgroundView();
  }
}

void QZSearchViewControllerNew::searchBarCancelButtonClicked(QZSearchBar& bar) {
  if (UIDevice_Additions::isAboveiOSVersion(7.0f)) Application::sharedApplication().setStatusBarHiddenAnimated(false, true);
  bar.endEditing(true);
  if (auto d = delegate()) d->searchViewControllerNewDidCancel(*this);
}

// ---- its own delegate ----

void QZSearchViewControllerNew::searchViewControllerNewDidSelectUser(QZSearchViewControllerNew&,
                                                                     const std::shared_ptr<T9SearchResult>& hit) {
  // The colleague's microblog profile, when the IM record names one.
  auto person = hit ? JXDataBaseDao::sharedDatabaseDaoInstance()->queryPersonWithResult(hit) : nullptr;
  // Without a matching record or a user id in it, the tap opens nothing.
  if (!person || person->wbUserId().empty()) return;
  if (auto router = QZDefaultViewControllerContext::defaultViewControllerContext())
    router->showUserProfileViewControllerByUserIdSender(person->wbUserId(), view());
}
