/*
 * Lets the user pick people from frequent contacts or from a server search and hands the picks on.
 * The frequent list is read from the local database first, then replaced by the server's answer,
 * which is stored for the next time; a search brings in the server's matches page by page. Tapping
 * a row toggles its user in pickedUsersArray_, the one list behind the ticks, the sideways strip
 * and the count on the done button, so a change to it has to reach all three. Pressing done stores
 * the picks and either gives the new ones to the delegate or announces a conversation.
 */
#include "contacts/QZFrequentContactsPickViewController.h"

#include "contacts/QZDMSelectedUserCell.h"
#include "dazarur_common/Classes/Database/DAO/QZDMThreadDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseDiagnosis.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "dazarur_common/Classes/View/UIView+Blur.h"
#include "dazarur_common/Classes/Views/QZAvatarView.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "foundation/QZCommon.h"
#include "foundation/QZUtility.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Bundle.h"
#include "platform/core/Format.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <cmath>

using platform::ui::AffineTransform;
using platform::ui::AlertView;
using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::ScrollView;
using platform::ui::Size;
using platform::ui::SwipeGestureRecognizer;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellSeparatorStyle;
using platform::ui::TableViewCellStyle;
using platform::ui::TableViewDataSource;
using platform::ui::TableViewDelegate;
using platform::ui::TableViewRowAnimation;
using platform::ui::TableViewScrollPosition;
using platform::ui::TableViewStyle;
using platform::ui::TapGestureRecognizer;
using platform::ui::TextAlignment;
using platform::ui::View;
using platform::ui::ViewController;
using platform::ui::kAutoresizingFlexibleHeight;
using platform::ui::kAutoresizingFlexibleLeftMargin;
using platform::ui::kAutoresizingFlexibleTopMargin;
using platform::ui::kAutoresizingFlexibleWidth;
using platform::ui::kControlEventTouchUpInside;
using platform::ui::kControlStateDisabled;
using platform::ui::kControlStateNormal;
using platform::ui::kSwipeGestureRecognizerDirectionDown;
using platform::ui::kSwipeGestureRecognizerDirectionUp;
using UIColor_QZAddition::colorWithRGB;

// The type decides which frequent list is read and stored, which server action is asked and
// whether the signed-in user is refused, so it is set before any loading can start.
std::shared_ptr<QZFrequentContactsPickViewController> QZFrequentContactsPickViewController::initWithType(int type) {
  auto c = std::shared_ptr<QZFrequentContactsPickViewController>(new QZFrequentContactsPickViewController);
  c->type_ = type;
  c->state_ = kPicking;
  c->currentPage_ = 1;
  c->setTitle(kTitle);
  return c;
}

// Needs a shared_ptr that already owns the screen; called from the constructor, shared_from_this()
// would throw.
std::shared_ptr<QZFrequentContactsPickViewController> QZFrequentContactsPickViewController::self() {
  return std::static_pointer_cast<QZFrequentContactsPickViewController>(shared_from_this());
}

std::string QZFrequentContactsPickViewController::localized(const char* key) {
  return platform::Bundle::mainBundle()->localizedString(key);
}

// Meant for picks made before the screen loads: the list changes but no view is refreshed. The
// button's count is set in viewDidLoad and the strip is reloaded in viewWillAppear. Null users are
// dropped, repeated ones are not.
void QZFrequentContactsPickViewController::addPickedUsers(const Users& users) {
  for (const auto& u : users)
    if (u) pickedUsersArray_.push_back(u);
}

// With fewer than two screens in the navigation stack there is nothing to go back to, so the
// screen is dismissed; otherwise it is popped.
void QZFrequentContactsPickViewController::back() {
  auto nav = navigationController();
  if (!nav || nav->viewControllers().size() < 2) {
    dismissViewControllerAnimatedCompletion(true, nullptr);
    return;
  }
  nav->popViewControllerAnimated(true);
}

// ---- the screen ----

void QZFrequentContactsPickViewController::viewDidLoad() {
  view()->setBackgroundColor(colorWithRGB(0xEDEDED));
  DIVadovOduZedorida::setExtendedLayout(self());
  // The screen holds its navigation item and the item holds this block, so a strong pointer here
  // would keep the screen alive for good.
  std::weak_ptr<QZFrequentContactsPickViewController> weak = self();
  navigationItem()->setLeftBarButtonItems(QZCommon::leftNavigationItemWithTargetAction(self(), [weak] {
    if (auto s = weak.lock()) s->back();
  }));
  const double W = view()->bounds().width(), H = view()->bounds().height();
  auto me = self();

  searchBar_ = QZSearchBar::initWithFrame({0, -1, W, 50});
  searchBar_->setShowsCancelButton(false);
  searchBar_->setPlaceHolder(kPlaceholder);
  searchBar_->setAutoresizingMask(kAutoresizingFlexibleWidth);
  searchBar_->setDelegate(std::static_pointer_cast<QZSearchBarDelegate>(me));
  view()->addSubview(searchBar_);

  pickingHeaderView_ = QZMentionPickerSectionView::initWithFrame({0, 49, W, 25});
  pickingHeaderView_->sectionLabel()->setText(localized(kFrequentKey));
  pickingHeaderView_->setBackgroundColor(colorWithRGB(0xECECEC));
  pickingHeaderView_->sectionLabel()->setTextColor(colorWithRGB(0x6D6D6D));
  pickingHeaderView_->sectionLabel()->setFont(Font::systemFontOfSize(12));
  UIView_Blur::addBorderAtPosition(pickingHeaderView_, 4);
  pickingHeaderView_->setAutoresizingMask(kAutoresizingFlexibleWidth);
  view()->addSubview(pickingHeaderView_);

  // The table fills the space between the section header and the bar. For a view 568 high it
  // starts at 49 + 25 = 74 and is 436 high, ending at 510, where the bar begins. Changing one of
  // these heights means changing the others.
  tableView_ = TableView::initWithFrameStyle({0, 74, W, H - 132}, TableViewStyle::Plain);
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView_->setRowHeight(58);
  tableView_->setBackgroundColor(colorWithRGB(0xEDEDED));
  tableView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(me));
  tableView_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(me));
  view()->addSubview(tableView_);

  // The bar is 2 points larger than the view on the left, the right and the bottom: in a view of
  // 320 by 568 it is 324 wide and runs from y 510 to 570.
  toolBarView_ = View::initWithFrame({-2, H - 58, W + 4, 60});
  UIView_Blur::addBorderAtPosition(toolBarView_, 2);
  toolBarView_->setAutoresizingMask(kAutoresizingFlexibleTopMargin);
  toolBarView_->setBackgroundColor(colorWithRGB(0xF7F7F7));
  view()->addSubview(toolBarView_);
  const Rect bar = toolBarView_->bounds();

  doneBtn_ = Button::buttonWithType(ButtonType::Custom);
  doneBtn_->titleLabel()->setFont(Font::boldSystemFontOfSize(14));
  // Placed from the right edge: in a bar 324 wide the button covers x 261 to 315, with 9 points
  // left beside it.
  doneBtn_->setFrame({bar.width() - 9 - 54, (bar.height() - 30) / 2, 54, 30});
  if (auto image = JXImageUtil::imageNamed(kStartImage)) {
    const Size s = image->size();
    // Half the size as cap keeps the corners of the image unstretched; an image 21 wide gets a cap
    // of 10 and only its middle grows.
    doneBtn_->setBackgroundImageForState(
        image->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(s.width / 2), static_cast<int>(s.height / 2)),
        kControlStateNormal);
  }
  doneBtn_->layer()->setCornerRadius(5);
  doneBtn_->setClipsToBounds(true);
  doneBtn_->setAutoresizingMask(kAutoresizingFlexibleLeftMargin);
  doneBtn_->addTargetActionForControlEvents(me, &QZFrequentContactsPickViewController::_didFinishPicking,
                                            kControlEventTouchUpInside, "_didFinishPicking:");
  toolBarView_->addSubview(doneBtn_);

  // A table turned by -90 degrees scrolls sideways; its cells are turned back.
  const Rect strip{10, 5, bar.width() - 80, bar.height() - 12};
  // Width and height are swapped because the quarter turn swaps them back. In a bar 324 by 60 the
  // strip is 244 by 48, so the table is made 48 wide and 244 high and then turned about the
  // strip's centre. It is placed by its centre, since a frame is no longer a usable measure once a
  // transform is set.
  selectedparticipantTableView_ =
      TableView::initWithFrameStyle({0, 0, strip.height(), strip.width()}, TableViewStyle::Plain);
  selectedparticipantTableView_->setCenter(strip.center());
  selectedparticipantTableView_->setTransform(AffineTransform::makeRotation(-M_PI / 2));
  // Through the turn, the row height becomes the width each picked user takes in the strip.
  selectedparticipantTableView_->setRowHeight(50);
  selectedparticipantTableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  selectedparticipantTableView_->setShowsVerticalScrollIndicator(false);
  selectedparticipantTableView_->setShowsHorizontalScrollIndicator(false);
  selectedparticipantTableView_->setBackgroundColor(colorWithRGB(0xF7F7F7));
  selectedparticipantTableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(me));
  selectedparticipantTableView_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(me));
  toolBarView_->addSubview(selectedparticipantTableView_);
  // Comes last because the button must exist, and picks added before loading have to show in its
  // count.
  _updateDoneButton();
}

void QZFrequentContactsPickViewController::viewWillAppear(bool) {
  if (!appeared_) {
    // Loading happens on the first appearance only; coming back from another screen keeps the
    // lists as they are.
    appeared_ = true;
    _loadLocalCachedUsers();
  }
  if (!pickedUsersArray_.empty() && selectedparticipantTableView_) {
    // The strip is reloaded before scrolling, as the row scrolled to may be new to it. With three
    // picks that is row 2; an empty list is kept out because it would ask for row -1.
    selectedparticipantTableView_->reloadData();
    selectedparticipantTableView_->scrollToRowAtIndexPathAtScrollPositionAnimated(
        IndexPath::indexPathForRowInSection(static_cast<int>(pickedUsersArray_.size()) - 1, 0),
        TableViewScrollPosition::Bottom, true);
  }
}

// A running search is not stopped here, only marked so that its answer will be ignored.
void QZFrequentContactsPickViewController::viewWillDisappear(bool) { _cancelRequets(); }

// ---- frequent contacts ----

void QZFrequentContactsPickViewController::_loadLocalCachedUsers() {
  loadedCachedUsers_ = true;
  // While this is set, searchBarShouldBeginEditing refuses the focus, so no search can start
  // before the cached contacts have arrived.
  indexingCachedUsers_ = true;
  _activityViewWithVisibleInfo(true, localized(kLoadingKey));
  const int type = type_;
  // Held by the completion block, so the screen outlives the database read even if it is closed
  // meanwhile.
  auto me = self();
  QZDatabaseHelper::asyncInDatabaseCompletionBlock(
      [type](platform::db::Database& db) -> std::any {
        auto dao = QZDudizDAOManager::globalDudizDAOManager().userDAO();
        // Both branches give a Users value because the completion casts to exactly that type; any
        // other type would come out as an empty list.
        return dao ? dao->queryFrequentcontactsWithTypeFrom(type, db) : Users{};
      },
      [me](const std::any& result) {
        me->indexingCachedUsers_ = false;
        const auto* users = std::any_cast<Users>(&result);
        me->localCachedUsers_ = users ? *users : Users{};
        if (me->tableView_) me->tableView_->reloadData();
        me->_activityViewWithVisibleInfo(false, std::nullopt);
        // Asked only after the cached list is in place, so the older database rows cannot
        // overwrite the server's newer ones.
        me->_fetchFrequentContactsFromNetwork();
      });
}

// Mentions have an action of their own and the other types share the direct message one. There is
// no paging here: a single request with a limit of kPageSize.
void QZFrequentContactsPickViewController::_fetchFrequentContactsFromNetwork() {
  _activityViewWithVisibleInfo(true, std::nullopt);
  auto query = QZQuery::query();
  query->setParameterIntValue("limits", kPageSize);
  // The picker stays alive until the answer.
  auto me = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, std::string(type_ == kMention ? kFrequentAtAction : kFrequentDMAction), query, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
           const std::shared_ptr<QZResponseWrapper>& response) { me->frequentAnswered(results, response); });
}

// A failed, missing or empty answer leaves the cached contacts on screen. A failure is also
// reported, unless the request was cancelled. A list with users replaces the cached one, it is not
// merged.
void QZFrequentContactsPickViewController::frequentAnswered(const std::any& results,
                                                            const std::shared_ptr<QZResponseWrapper>& response) {
  _activityViewWithVisibleInfo(false, std::nullopt);
  if (!response || !response->isValidResponse()) {
    if (!response || !response->isCancelled()) showNetworkError(response);
    return;
  }
  const auto* users = std::any_cast<std::shared_ptr<Users>>(&results);
  if (!users || !*users || (*users)->empty()) return;
  localCachedUsers_ = **users;
  if (tableView_) tableView_->reloadData();
  // The block runs later, when localCachedUsers_ may have changed, so it gets its own copy. The
  // type goes with it because the cached list is read back by type in _loadLocalCachedUsers.
  Users keep = localCachedUsers_;
  const int type = type_;
  QZDatabaseHelper::asyncInDatabaseCompletionBlock(
      [keep, type](platform::db::Database& db) -> std::any {
        if (auto dao = QZDudizDAOManager::globalDudizDAOManager().userDAO())
          dao->saveFrequentContactsWithTypeIntoDatabase(keep, type, db);
        return {};
      },
      nullptr);
}

// The message is put on the window, so nothing is shown when the view is no longer in one. Without
// a response there is nothing to diagnose and the general loading failure text is used.
void QZFrequentContactsPickViewController::showNetworkError(const std::shared_ptr<QZResponseWrapper>& response) {
  std::string message = response ? QZResponseDiagnosis::initWithResponseWrapper(response)->networkErrorMessage()
                                 : localized(QZResponseDiagnosis::kDataLoadFailKey);
  if (auto window = view()->window()) QZErrorDisplayView::showErrorMessageInView(message, window);
}

// ---- states ----

void QZFrequentContactsPickViewController::_changeMentionPickerState(unsigned state) {
  // Entering the current state again does nothing, so going back into the search bar while matches
  // are shown does not throw them away.
  if (state == state_) return;
  // The state has to change first: the footer method below reads state_ to decide whether to
  // remove the button or to build it.
  updateState(state);
  _shouldUpdateTableFooterView();
  if (state == kPicking) _clearLoadedNetworkUsers();
  else _updateLoadButtonState();
}

void QZFrequentContactsPickViewController::updateState(unsigned state) {
  state_ = state;
  if (tableView_) tableView_->reloadData();
  if (pickingHeaderView_)
    pickingHeaderView_->sectionLabel()->setText(localized(state == kSearching ? kNetworkContactsKey : kFrequentKey));
}

// While picking there is no footer, and page and keywords start over for the next search. While
// searching, the footer appears only if the bar has text, so focusing an empty bar adds no button.
void QZFrequentContactsPickViewController::_shouldUpdateTableFooterView() {
  if (!tableView_) return;
  if (state_ == kPicking) {
    tableView_->setTableFooterView(nullptr);
    currentPage_ = 1;
    previousKeywords_.reset();
    return;
  }
  if (!searchBar_ || searchBar_->text().empty()) return;
  _buildTableFooterView();
  // The footer is built once and attached again after each return from the frequent contacts.
  if (!tableView_->tableFooterView()) tableView_->setTableFooterView(footerView_);
  _updateLoadButtonState();
}

void QZFrequentContactsPickViewController::_buildTableFooterView() {
  if (footerView_) return;
  footerView_ = View::initWithFrame({0, 0, view()->bounds().width(), 54});
  loadBtn_ = Button::buttonWithType(ButtonType::Custom);
  // Centred, with 11 points above and below: 11 + 32 + 11 makes the footer's 54. In a view 320
  // wide the button starts at x 40.
  loadBtn_->setFrame({(footerView_->bounds().width() - 240) / 2, 11, 240, 32});
  loadBtn_->titleLabel()->setFont(Font::systemFontOfSize(15));
  loadBtn_->setTitleColorForState(Color::blackColor(), kControlStateNormal);
  loadBtn_->setTitleColorForState(Color::grayColor(), kControlStateDisabled);
  if (auto image = JXImageUtil::imageNamed(kMoreImage)) {
    const Size s = image->size();
    loadBtn_->setBackgroundImageForState(
        image->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(s.width / 2), static_cast<int>(s.height / 2)),
        kControlStateNormal);
  }
  loadBtn_->addTargetActionForControlEvents(self(), &QZFrequentContactsPickViewController::_loadUsers,
                                            kControlEventTouchUpInside, "_loadUsers:");
  footerView_->addSubview(loadBtn_);
}

// The flag is set even while the button is not built, because _search reads it at sending and the
// page number rises only for a paging search. The button is shown and enabled again here, so
// whoever wants it hidden must do that afterwards.
void QZFrequentContactsPickViewController::_updateLoadButtonState() {
  isLoadPagingUsers_ = true;
  if (!loadBtn_) return;
  loadBtn_->setTitleForState(localized(kMoreKey), kControlStateNormal);
  loadBtn_->setHidden(false);
  loadBtn_->setEnabled(true);
}

void QZFrequentContactsPickViewController::_toggleLoadButtonEnabledIsLoading(bool enabled, bool loading) {
  // A first search can run before the footer exists, since that is built when the answer comes.
  if (!loadBtn_) return;
  loadBtn_->setEnabled(enabled);
  loadBtn_->setTitleForState(localized(loading ? kLoadingKey : kMoreKey), kControlStateNormal);
}

// ---- the search bar ----

bool QZFrequentContactsPickViewController::searchBarShouldBeginEditing(QZSearchBar&) { return !indexingCachedUsers_; }

// The mask covers the list during editing, so a tap there ends the editing instead of picking a
// row.
void QZFrequentContactsPickViewController::searchBarTextDidBeginEditing(QZSearchBar&) {
  _maskViewWithVisible(true);
  _changeMentionPickerState(kSearching);
}

// Text left in the bar keeps the search and its matches on screen; an empty bar leads back to the
// frequent contacts through textChanged.
void QZFrequentContactsPickViewController::searchBarTextDidEndEditing(QZSearchBar& bar) {
  _maskViewWithVisible(false);
  textChanged(bar.text());
}

// Typing alone starts no search. Only a missing or empty text acts here, hiding the prompt and
// returning to the frequent contacts.
void QZFrequentContactsPickViewController::textChanged(const std::optional<std::string>& text) {
  if (text && !text->empty()) return;
  _showPromptInfoInfo(false, std::nullopt);
  _changeMentionPickerState(kPicking);
}

void QZFrequentContactsPickViewController::searchBarCancelButtonClicked(QZSearchBar&) {
  _resignFirstResponderForSearchBar();
  _changeMentionPickerState(kPicking);
}

// Going back to page 1 makes _search replace the former matches instead of adding to them.
void QZFrequentContactsPickViewController::searchBarSearchButtonClicked(QZSearchBar&) {
  currentPage_ = 1;
  _search();
}

void QZFrequentContactsPickViewController::_resignFirstResponderForSearchBar() {
  if (searchBar_ && searchBar_->isFirstResponder() && searchBar_->canResignFirstResponder())
    searchBar_->resignFirstResponder();
}

// ---- the server search ----

void QZFrequentContactsPickViewController::_search() {
  _resignFirstResponderForSearchBar();
  _showPromptInfoInfo(false, std::nullopt);
  // Kept as an optional so that no search yet (reset while picking) differs from a search with an
  // empty bar, which ends on the next line.
  previousKeywords_ = searchBar_ ? searchBar_->text() : std::string();
  if (previousKeywords_->empty()) return;
  // Page 1 starts a new list; from page 2 on the earlier matches stay and _mergeUsers appends to
  // them.
  if (!isLoadPagingUsers_ || currentPage_ == 1) networkUsers_.clear();
  if (hasRequests_) {
    // Not sent: the running search's answer is dropped as cancelled.
    searchSuperseded_ = true;
    return;
  }
  // Stays set until searchAnswered has finished, so that one search runs at a time.
  hasRequests_ = true;
  _activityViewWithVisibleInfo(true, localized(kLoadingKey));
  _toggleLoadButtonEnabledIsLoading(false, true);
  auto query = QZQuery::query();
  query->setParameterStringValue("q", previousKeywords_);
  query->setParameterIntValue("count", kPageSize);
  query->setParameterIntValue("page", currentPage_);
  // Taken at sending time: the answer must be treated by the state its request was made in, not by
  // what the flag has become since.
  const bool paging = isLoadPagingUsers_;
  auto me = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, std::string(kSearchAction), query, nullptr,
      [me, paging](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
                   const std::shared_ptr<QZResponseWrapper>& response) {
        // Read and cleared together, so that the mark drops this one answer and does not carry
        // over to the next search.
        const bool ignored = me->searchSuperseded_;
        me->searchSuperseded_ = false;
        me->searchAnswered(results, response, paging, ignored);
      });
}

void QZFrequentContactsPickViewController::searchAnswered(const std::any& results,
                                                          const std::shared_ptr<QZResponseWrapper>& response,
                                                          bool paging, bool ignored) {
  // The clean-up also runs for an ignored answer. Without it the indicator would stay on screen,
  // and hasRequests_, cleared at the end, would block each later search.
  _activityViewWithVisibleInfo(false, std::nullopt);
  _toggleLoadButtonEnabledIsLoading(true, false);
  // Must come before the users are merged: it shows the load button again, and the merge may then
  // hide it because the last page has been reached.
  _shouldUpdateTableFooterView();
  if (!ignored) {
    const auto* users = std::any_cast<std::shared_ptr<Users>>(&results);
    if (response && response->isValidResponse()) {
      if (users && *users) {
        _mergeUsers(**users);
        // The page moves on only after a good answer. If page 2 fails, currentPage_ is still 2 and
        // the next load asks for page 2 again.
        if (paging) ++currentPage_;
      } else {
        // A valid answer without a list counts as no match; an empty list takes the other branch
        // and is judged in _mergeUsers.
        _showPromptInfoInfo(true, localized(kNoMatchKey));
        if (loadBtn_) loadBtn_->setHidden(true);
      }
    } else if (!response || !response->isCancelled()) {
      showNetworkError(response);
    }
  }
  hasRequests_ = false;
  if (tableView_) tableView_->reloadData();
}

// Appends one page of matches and decides whether another is offered. Whether to show the prompt
// depends on all matches gathered so far, so an empty second page does not hide the first behind a
// no match message.
void QZFrequentContactsPickViewController::_mergeUsers(const Users& users) {
  for (const auto& u : users)
    if (u) networkUsers_.push_back(u);
  if (tableView_) tableView_->reloadData();
  if (networkUsers_.empty()) {
    _showPromptInfoInfo(true, localized(kNoMatchKey));
    if (loadBtn_) loadBtn_->setHidden(true);
    return;
  }
  _showPromptInfoInfo(false, std::nullopt);
  if (!loadBtn_) return;
  // Counts the answer as it came, null entries included, because a full page is the sign that more
  // may follow. With exactly two full pages the button is offered once more; the third answer is
  // empty, 0 is below kPageSize, and the button goes away.
  const int size = static_cast<int>(users.size());
  if (size == kPageSize) {
    isLoadPagingUsers_ = true;
    loadBtn_->setHidden(false);
    loadBtn_->setEnabled(true);
    loadBtn_->setTitleForState(localized(kMoreKey), kControlStateNormal);
  } else if (size < kPageSize) {
    loadBtn_->setHidden(true);
  } else {
    loadBtn_->setHidden(false);
    loadBtn_->setEnabled(false);
  }
}

// Nothing is marked when no search runs; otherwise the mark would wrongly drop the answer to the
// next one.
void QZFrequentContactsPickViewController::_cancelRequets() {
  if (hasRequests_) searchSuperseded_ = true;
}

// ---- prompt, indicator, mask ----

void QZFrequentContactsPickViewController::_showPromptInfoInfo(bool visible, const std::optional<std::string>& info) {
  if (!promptInfoLabel_) {
    // Hiding a prompt that was never shown needs no label, so none is built.
    if (!visible) return;
    promptInfoLabel_ = Label::initWithFrame({0, 80, view()->bounds().width(), 30});
    promptInfoLabel_->setBackgroundColor(Color::clearColor());
    promptInfoLabel_->setTextColor(Color::grayColor());
    promptInfoLabel_->setFont(Font::systemFontOfSize(15));
    promptInfoLabel_->setTextAlignment(TextAlignment::Center);
    view()->addSubview(promptInfoLabel_);
  }
  if (visible) {
    promptInfoLabel_->setText(info.value_or(""));
    // The table or the mask may have been raised or added since, so the label is brought to the
    // front each time it is shown.
    view()->bringSubviewToFront(promptInfoLabel_);
  }
  promptInfoLabel_->setHidden(!visible);
}

void QZFrequentContactsPickViewController::_activityViewWithVisibleInfo(bool visible, const std::optional<std::string>& info) {
  if (!activityView_) {
    const Rect b = view()->bounds();
    activityView_ = QZActivityIndicatorView::initWithFrame({(b.width() - 120) / 2, (b.height() - 80) / 2, 120, 80});
    // Starts transparent because the view is also built when the first call asks to hide it; it
    // becomes visible only through showInfo.
    activityView_->setAlpha(0);
    view()->addSubview(activityView_);
  }
  if (visible) {
    view()->bringSubviewToFront(activityView_);
    activityView_->showInfo(true, info);
  } else {
    activityView_->hide(true);
  }
}

void QZFrequentContactsPickViewController::_maskViewWithVisible(bool visible) {
  if (!maskView_) {
    // Built on first showing from the table's frame at that moment, so it covers the list alone
    // and leaves the search bar and the bottom bar within reach.
    if (!visible || !tableView_) return;
    maskView_ = View::initWithFrame(tableView_->frame());
    maskView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    maskView_->setBackgroundColor(Color::colorWithWhiteAlpha(0, 0.3));
    auto tap = TapGestureRecognizer::init();
    tap->addTargetAction(self(), &QZFrequentContactsPickViewController::_resignFirstResponderForSearchBar,
                         "_resignFirstResponderForSearchBar");
    maskView_->addGestureRecognizer(tap);
    auto swipe = SwipeGestureRecognizer::init();
    // Swiping up or down over the list ends the editing just as a tap does.
    swipe->setDirection(kSwipeGestureRecognizerDirectionUp | kSwipeGestureRecognizerDirectionDown);
    swipe->addTargetAction(self(), &QZFrequentContactsPickViewController::_resignFirstResponderForSearchBar,
                           "_resignFirstResponderForSearchBar");
    maskView_->addGestureRecognizer(swipe);
    view()->addSubview(maskView_);
  }
  maskView_->setHidden(!visible);
  if (visible) view()->bringSubviewToFront(maskView_);
}

// ---- the two tables ----

int QZFrequentContactsPickViewController::tableViewNumberOfRowsInSection(TableView& table, int) {
  // Both tables use this screen as data source and delegate, so the callbacks tell them apart by
  // address; whatever is not the strip is treated as the main list.
  if (&table == selectedparticipantTableView_.get()) return static_cast<int>(pickedUsersArray_.size());
  return static_cast<int>(shownUsers().size());
}

std::shared_ptr<TableViewCell> QZFrequentContactsPickViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                                   const IndexPath& path) {
  // Clamped before the cast, since a negative row would turn into a huge unsigned number; -1
  // becomes 0.
  const size_t row = static_cast<size_t>(std::max(0, path.row));
  if (&table == selectedparticipantTableView_.get()) {
    auto cell = std::dynamic_pointer_cast<QZDMSelectedUserCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
      cell = QZDMSelectedUserCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kCellIdentifier);
      // Turned once, when the cell is made: a reused cell keeps its transform and must not be
      // turned again.
      cell->setTransform(AffineTransform::makeRotation(M_PI / 2));
    }
    if (row < pickedUsersArray_.size()) cell->setUser(pickedUsersArray_[row]);
    QZAvatarView::loadImageSourceForTableViewWithAvatarView(table, cell->avatarView());
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<QZUserPickableCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = QZUserPickableCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kCellIdentifier);
    cell->setDelegate(std::static_pointer_cast<QZUserPickableCellDelegate>(self()));
    cell->setAllowedShowUserProfile(false);
    cell->setBackgroundColor(colorWithRGB(0xFAFAFA));
  }
  const Users& users = shownUsers();
  // The list can be shorter than the table believes, for instance after _search has cleared the
  // matches and before the next reload, so the row is checked before use.
  if (row < users.size()) {
    cell->setUser(users[row]);
    // Set on each pass, also to false, because a reused cell still carries the tick of its former
    // user.
    cell->setPicked(_isPickedUser(users[row]));
  }
  QZAvatarView::loadImageSourceForTableViewWithAvatarView(table, cell->avatarView());
  return cell;
}

void QZFrequentContactsPickViewController::scrollViewDidEndDecelerating(ScrollView& scrollView) {
  // Both tables report here once they come to rest; a scroll view that is not a table is passed
  // over.
  if (auto* table = dynamic_cast<TableView*>(&scrollView)) QZAvatarView::loadImageSourceForTableView(*table);
}

void QZFrequentContactsPickViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  const size_t row = static_cast<size_t>(std::max(0, path.row));
  if (&table == selectedparticipantTableView_.get()) {
    if (row >= pickedUsersArray_.size()) return;
    // The user leaves the list before the row is deleted, because the table compares its row count
    // with the data source when it deletes. The main list is then reloaded to remove the tick.
    pickedUsersArray_.erase(pickedUsersArray_.begin() + static_cast<long>(row));
    table.deleteRowsAtIndexPathsWithRowAnimation({path}, TableViewRowAnimation::Top);
    if (tableView_) tableView_->reloadData();
    _updateDoneButton();
    return;
  }
  const Users& users = shownUsers();
  if (row >= users.size()) return;
  auto user = users[row];
  // The signed-in user is refused only when participants are added; in the other types the row
  // toggles like any other.
  if (type_ == kAddParticipants && user->userId && user->userId == QZUtility::defaultUtility()->currentUserId()) {
    AlertView::initWithTitleMessage("", kNotSelf, {}, std::string(kAlertButton), {})->show();
    return;
  }
  _didPickingUserAtIndexPath(user, path);
  // The tick shows the pick; the row keeps no selection (its labels would
  // stay in their highlighted white).
  table.deselectRowAtIndexPathAnimated(path, false);
  if (tableView_) tableView_->reloadData();
  // Runs after an unpick as well, and then scrolls to the last user that remains. An empty list
  // has no row to scroll to.
  if (!pickedUsersArray_.empty() && selectedparticipantTableView_)
    selectedparticipantTableView_->scrollToRowAtIndexPathAtScrollPositionAnimated(
        IndexPath::indexPathForRowInSection(static_cast<int>(pickedUsersArray_.size()) - 1, 0),
        TableViewScrollPosition::Bottom, true);
  _updateDoneButton();
}

// A tap anywhere on a row picks its user, as a tap on its check box does:
// the picker's rows open no profile.
void QZFrequentContactsPickViewController::didTapUserCell(QZUserPickableCell& cell) {
  if (!cell.user() || !tableView_) return;
  // The cell hands over its user but not its row, so the row is looked up by comparing pointers
  // and then sent through the normal selection. A user who has left the shown list picks nothing.
  const Users& users = shownUsers();
  for (size_t i = 0; i < users.size(); ++i)
    if (users[i] == cell.user()) {
      tableViewDidSelectRowAtIndexPath(*tableView_, IndexPath::indexPathForRowInSection(static_cast<int>(i), 0));
      return;
    }
}

// ---- picking ----

bool QZFrequentContactsPickViewController::_isPickedUser(const std::shared_ptr<QZUser>& user) const {
  // Compared by userId and not by pointer: the database, the frequent list and the search each
  // bring their own object for the same person, and the tick has to appear on all of them.
  if (!user) return false;
  return std::any_of(pickedUsersArray_.begin(), pickedUsersArray_.end(),
                     [&](const auto& p) { return p && p->userId == user->userId; });
}

void QZFrequentContactsPickViewController::_addPickedUser(const std::shared_ptr<QZUser>& user) {
  if (user) pickedUsersArray_.push_back(user);
}

// Changes the list only. The caller has to delete the row in the strip and refresh the done
// button.
void QZFrequentContactsPickViewController::_removePickedUser(const std::shared_ptr<QZUser>& user) {
  if (!user) return;
  std::erase_if(pickedUsersArray_, [&](const auto& p) { return p && p->userId == user->userId; });
}

// Toggles a user: the first entry with the same userId is removed together with its row, and if
// there is none the user is added at the end. The path is not used, since the strip's rows follow
// the order of picking and not that of the main list.
void QZFrequentContactsPickViewController::_didPickingUserAtIndexPath(const std::shared_ptr<QZUser>& user,
                                                                      const IndexPath&) {
  for (size_t i = 0; i < pickedUsersArray_.size(); ++i) {
    if (!pickedUsersArray_[i] || pickedUsersArray_[i]->userId != user->userId) continue;
    pickedUsersArray_.erase(pickedUsersArray_.begin() + static_cast<long>(i));
    if (selectedparticipantTableView_)
      selectedparticipantTableView_->deleteRowsAtIndexPathsWithRowAnimation({IndexPath::indexPathForRowInSection(static_cast<int>(i), 0)},
                                                                           TableViewRowAnimation::Top);
    return;
  }
  // Added before the row is inserted, so that the strip's count already includes it. With two
  // users picked, the third goes in at row 2.
  _addPickedUser(user);
  if (selectedparticipantTableView_)
    selectedparticipantTableView_->insertRowsAtIndexPathsWithRowAnimation(
        {IndexPath::indexPathForRowInSection(static_cast<int>(pickedUsersArray_.size()) - 1, 0)},
        TableViewRowAnimation::None);
}

// Called after each change of the picks. Three picks show the start text followed by (3); with
// none the count is dropped and the button is disabled, so done cannot be pressed without a pick.
void QZFrequentContactsPickViewController::_updateDoneButton() {
  if (!doneBtn_) return;
  const std::string start = localized(kStartKey);
  if (pickedUsersArray_.empty()) {
    doneBtn_->setTitleForState(start, kControlStateNormal);
    doneBtn_->setEnabled(false);
    return;
  }
  doneBtn_->setTitleForState(platform::format("%@(%d)", {start, static_cast<int>(pickedUsersArray_.size())}),
                             kControlStateNormal);
  doneBtn_->setEnabled(true);
}

void QZFrequentContactsPickViewController::saveSelectedParticipant() {
  if (pickedUsersArray_.empty()) return;
  // Copied because the block runs after this method has returned, when the picks may have changed
  // or the screen may be gone.
  Users keep = pickedUsersArray_;
  QZDatabaseHelper::asyncInDatabaseCompletionBlock(
      [keep](platform::db::Database& db) -> std::any {
        if (auto dao = QZDudizDAOManager::globalDudizDAOManager().userDAO()) dao->saveUsersSimpleDatabase(keep, db);
        return {};
      },
      nullptr);
}

// Finds the stored thread of a two person conversation, or else builds a temporary id from the
// participants. The picked person has to be at index 0: the search takes that user's screenName as
// the thread's subject, and _didFinishPicking puts the signed-in user last for this reason.
std::string QZFrequentContactsPickViewController::threadIdForUsers(const Users& users) {
  std::optional<std::string> found;
  if (users.size() == 2 && users[0]) {
    const auto subject = users[0]->screenName;
    // The result is written to a local variable by reference and read right below, so this has to
    // be the variant that finishes before returning; the asynchronous one would write after the
    // variable is gone.
    QZDatabaseHelper::inDatabaseCompletionBlock(
        [](platform::db::Database& db) -> std::any {
          auto dao = QZDudizDAOManager::globalDudizDAOManager().dmThreadDAO();
          return dao ? dao->queryDMThreadsWithLimitDatabase(-1, db) : QZDMThreadDAO::Threads{};
        },
        [&](const std::any& result) {
          const auto* threads = std::any_cast<QZDMThreadDAO::Threads>(&result);
          if (!threads) return;
          for (const auto& t : *threads)
            if (t && t->participantsCount == 2 && subject && t->subject == subject && t->threadId) {
              found = t->threadId;
              return;
            }
        });
  }
  if (found) return *found;
  std::vector<std::string> ids;
  for (const auto& u : users) ids.push_back(u && u->userId ? *u->userId : std::string());
  // Sorted so that the same people give the same id in whatever order they were picked. The order
  // is that of text, not of numbers: 9, 10 and 3 become the prefix followed by +10+3+9. A user
  // without an id adds a bare plus sign.
  std::sort(ids.begin(), ids.end());
  std::string id = kTempThreadPrefix;
  for (const auto& u : ids) id += platform::format("+%@", {u});
  return id;
}

// Stores the picks first, whichever way they go afterwards. A delegate that answers ends the
// matter and the screen closes; without a delegate, or when it gives no answer, a conversation is
// started.
void QZFrequentContactsPickViewController::_didFinishPicking() {
  saveSelectedParticipant();
  if (auto d = delegate()) {
    // Users who already take part are held back from the delegate, so it is given only those who
    // are new.
    Users fresh;
    for (const auto& u : pickedUsersArray_)
      if (u && std::find(alreadyExistsUserIds_.begin(), alreadyExistsUserIds_.end(), u->userId.value_or("")) ==
                   alreadyExistsUserIds_.end())
        fresh.push_back(u);
    // What counts is whether there is an answer, not its value: false closes the screen just as
    // true does. It starts as true so that, with nobody new to hand over, the delegate is not
    // called and the screen still closes.
    std::optional<bool> taken = true;
    if (!fresh.empty()) taken = d->frequentContactsPickViewControllerPickedUsers(*this, fresh);
    if (taken) {
      auto nav = navigationController();
      // A delegate that is itself a screen is returned to directly, past any screens in between;
      // otherwise the stack goes back one step.
      auto screen = std::dynamic_pointer_cast<ViewController>(d);
      if (nav && screen) nav->popToViewControllerAnimated(screen, true);
      else if (nav) nav->popViewControllerAnimated(true);
      return;
    }
  }
  // A conversation is to start: the picked users and the signed-in user,
  // in a list of its own so that pressing start again adds nobody twice.
  Users participants = pickedUsersArray_;
  // Only the id is filled in, which is all threadIdForUsers needs from the last participant.
  auto me = QZUser::init();
  me->userId = QZManagerContext::globalManagerContext().userManager().currentUserId();
  participants.push_back(me);
  const std::string threadId = threadIdForUsers(participants);
  // The thread id is the only value posted, with this screen as the sender. Closing is not done on
  // this path.
  platform::NotificationCenter::defaultCenter().postNotification(kStartConversationNotification, self(),
                                                                 platform::Value{{kNewThreadIdKey, threadId}});
}
