/*
 * Shows one colleague as a table with one section per number or e-mail, above a bar to favourite,
 * save or share. It starts either with a person, whose rows are built at once, or with a user id,
 * whose person is requested when the screen appears. Both ways lead through `setPerson`, which
 * rebuilds `recordItems_`, the list that the table callbacks read by section index.
 * `selectedSection_` marks the one section whose action row is open. A favourite change goes to
 * the server first and reaches the shown person, the bar and the database only after a positive
 * answer.
 */
#include "contacts/QZABPersonDetailsViewController.h"

#include "dazarur_common/Classes/Database/DAO/QZABPersonDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseDiagnosis.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZABPersonParser.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "foundation/QZUIUtils.h"
#include "platform/core/Bundle.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/Window.h"

using platform::ui::Color;
using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellStyle;
using platform::ui::TableViewRowAnimation;
using platform::ui::View;

namespace {

using DetailsPersons = QZABPersonParser::Persons;

// The pointer form of `any_cast` gives null on a type mismatch instead of throwing, so an empty or
// foreign result comes out as null, which `personAnswered` treats as a failed request.
std::shared_ptr<DetailsPersons> detailsPersonsOf(const std::any& results) {
  const auto* list = std::any_cast<std::shared_ptr<DetailsPersons>>(&results);
  return list ? *list : nullptr;
}

}  // namespace

std::shared_ptr<QZABPersonDetailsViewController> QZABPersonDetailsViewController::initWithABPerson(
    const std::shared_ptr<QZABPerson>& person) {
  auto c = std::shared_ptr<QZABPersonDetailsViewController>(new QZABPersonDetailsViewController);
  c->setTitle(localized(kTitleKey));
  // The helper must exist before `setPerson`, which hands it the person without a null check. It
  // holds this screen weakly, so the two do not keep each other alive.
  c->actionHelper_ = QZABPersonActionHelper::initWithViewController(c);
  c->setPerson(person);
  return c;
}

std::shared_ptr<QZABPersonDetailsViewController> QZABPersonDetailsViewController::initWithUserId(
    const std::string& userId) {
  auto c = std::shared_ptr<QZABPersonDetailsViewController>(new QZABPersonDetailsViewController);
  c->setTitle(localized(kTitleKey));
  c->actionHelper_ = QZABPersonActionHelper::initWithViewController(c);
  // No rows are built here, so the table has no sections until the answer arrives.
  c->setUserId(userId);
  return c;
}

std::shared_ptr<QZABPersonDetailsViewController> QZABPersonDetailsViewController::self() {
  return std::static_pointer_cast<QZABPersonDetailsViewController>(shared_from_this());
}

std::string QZABPersonDetailsViewController::localized(const char* key) {
  return platform::Bundle::mainBundle()->localizedString(key);
}

void QZABPersonDetailsViewController::setUserId(const std::optional<std::string>& userId) {
  // Set even when the id is unchanged or missing: this flag, not the id, makes `viewDidAppear`
  // request the person.
  initWithUserId_ = true;
  if (userId == userId_) return;
  userId_ = userId;
}

void QZABPersonDetailsViewController::setPerson(const std::shared_ptr<QZABPerson>& person) {
  // Compares pointers, not contents: the same object changed in place does not rebuild the rows.
  // The table is not reloaded here either, so a caller with a visible table must do that
  // afterwards.
  if (person == person_) return;
  person_ = person;
  actionHelper_->setPickedPerson(person);
  _buildContactRecordItems();
}

// ---- rows ----

void QZABPersonDetailsViewController::_appendRecordItemsSourceIsPhoneNumber(const std::string& subject,
                                                                           const QZABPerson::TextList& source,
                                                                           bool isPhoneNumber) {
  if (!source || source->empty()) {
    // An empty list still gets one blank, disabled line, so its subject stays visible. Two
    // mobiles, no phone and one e-mail give four sections: 0 and 1 the mobiles, 2 the blank phone,
    // 3 the e-mail.
    recordItems_.push_back({subject, "", false});
    return;
  }
  for (const auto& value : *source) recordItems_.push_back({subject, value, isPhoneNumber});
}

void QZABPersonDetailsViewController::_buildContactRecordItems() {
  recordItems_.clear();
  // The old index refers to the list just cleared; kept, it could open the action row under
  // another value.
  selectedSection_ = kNoSection;
  // Stands in for a missing person, so that a failed load shows three blank lines rather than an
  // empty table.
  const QZABPerson empty;
  const QZABPerson& p = person_ ? *person_ : empty;
  _appendRecordItemsSourceIsPhoneNumber(localized(kMobileKey), p.mobiles, true);
  _appendRecordItemsSourceIsPhoneNumber(localized(kPhoneKey), p.phones, true);
  _appendRecordItemsSourceIsPhoneNumber(localized(kEmailKey), p.emails, false);
}

// ---- the screen ----

void QZABPersonDetailsViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(UIColor_QZAddition::colorWithRGB(0xEDEDED));
  const double W = view()->bounds().width(), H = view()->bounds().height();
  auto me = self();
  tableView_ = TableView::initWithFrameStyle({0, 0, W, H - 44}, platform::ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(Color::clearColor());
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleHeight);
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(me));
  tableView_->setTableDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(me));
  view()->addSubview(tableView_);
  actionBar_ = QZABActionTabBar::initWithFrameTypeSelectedIndex({0, H - kBarHeight, W, kBarHeight},
                                                               QZABActionTabBar::kActionBarType, 0);
  actionBar_->setBackgroundColor(Color::clearColor());
  actionBar_->setClipsToBounds(true);
  actionBar_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleTopMargin);
  actionBar_->setDelegate(std::static_pointer_cast<QZABActionTabBarDelegate>(me));
  view()->addSubview(actionBar_);
  // The button can only be set once the bar exists. Without a person yet it shows the
  // not-favourite state, and `personAnswered` sets it again.
  _toggleFavoritedState();
}

void QZABPersonDetailsViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Runs at each appearance, but the load returns at once when a person is there, so coming back
  // after a failed load asks again.
  if (initWithUserId_) {
    loadPersonAddressBookInfo();
  } else if (!updatedFavoriteState_) {
    updatedFavoriteState_ = true;
    _toggleFavoritedState();
  }
}

int QZABPersonDetailsViewController::numberOfSectionsInTableView(TableView&) {
  return static_cast<int>(recordItems_.size());
}

int QZABPersonDetailsViewController::tableViewNumberOfRowsInSection(TableView&, int section) {
  // Row 0 is the value; row 1, the action line, exists only in the open section. The inserts and
  // deletes in `tableViewDidSelectRowAtIndexPath` must agree with this count.
  return section == selectedSection_ ? 2 : 1;
}

std::shared_ptr<View> QZABPersonDetailsViewController::tableViewViewForHeaderInSection(TableView&, int) {
  auto v = View::initWithFrame({0, 0, view()->bounds().width(), 5});
  v->setBackgroundColor(Color::clearColor());
  return v;
}

std::shared_ptr<View> QZABPersonDetailsViewController::tableViewViewForFooterInSection(TableView& t, int s) {
  return tableViewViewForHeaderInSection(t, s);
}

std::shared_ptr<QZABPersonActionCell> QZABPersonDetailsViewController::actionCell(TableView& table) {
  auto cell = std::dynamic_pointer_cast<QZABPersonActionCell>(table.dequeueReusableCellWithIdentifier("ActionCell"));
  if (!cell) {
    cell = QZABPersonActionCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "ActionCell");
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    cell->setContentEdgeInsets({0, 8, 0, 8});
  }
  // Titles, images and invocations are matched by position: text message first, call second. Keep
  // the three lists in the same order.
  cell->setTitles({kSMSTitle, kCallTitle});
  cell->setImages({JXImageUtil::imageNamed(kSMSImage), JXImageUtil::imageNamed(kCallImage)});
  // The screen owns the table, which holds the cell and its closures; a strong pointer in them
  // would keep the screen alive in a cycle.
  std::weak_ptr<QZABPersonDetailsViewController> weak = self();
  cell->setInvocations({[weak] {
                          if (auto me = weak.lock()) me->actionMenuSMS();
                        },
                        [weak] {
                          if (auto me = weak.lock()) me->actionMenuCall();
                        }});
  return cell;
}

std::shared_ptr<TableViewCell> QZABPersonDetailsViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                              const IndexPath& path) {
  if (path.row == 1) return actionCell(table);
  auto cell = std::dynamic_pointer_cast<QZABPersonRecordCell>(table.dequeueReusableCellWithIdentifier("Cell"));
  if (!cell) {
    cell = QZABPersonRecordCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "Cell");
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    cell->setContentEdgeInsets({0, 8, 0, 8});
    // With its own touches off, a tap on the indicator falls through to the row and opens or
    // closes the action line.
    cell->indicatorButton()->setUserInteractionEnabled(false);
    cell->recordButton()->addTargetActionForControlEvents(self(), &QZABPersonDetailsViewController::_recordButtonFire,
                                                          platform::ui::kControlEventTouchUpInside, "_recordButtonFire:");
  }
  const size_t s = static_cast<size_t>(path.section);
  if (s >= recordItems_.size()) return cell;
  const RecordItem& item = recordItems_[s];
  cell->updateValueEnabled(item.subject, item.value, item.enabled);
  // A line's kind is told by its localized subject, so the mobile text must differ from the phone
  // and e-mail texts in each language. If they were equal, phone lines would expand instead of
  // calling.
  const bool mobile = item.subject == localized(kMobileKey);
  // A blank mobile line hides the indicator, since selecting it opens nothing.
  cell->indicatorButton()->setHidden(!(mobile && !item.value.empty()));
  cell->setIndicatorButtonExpand(path.section == selectedSection_);
  // A mobile line's tap selects the row (the action line); other values call.
  cell->recordButton()->setUserInteractionEnabled(!mobile && QZUIUtils::isSupportedPhoneCall());
  return cell;
}

// Gives null before the table exists or when the table has no record cell for that row, so callers
// check the result.
std::shared_ptr<QZABPersonRecordCell> QZABPersonDetailsViewController::recordCellOfSection(int section) {
  if (!tableView_) return nullptr;
  return std::dynamic_pointer_cast<QZABPersonRecordCell>(
      tableView_->cellForRowAtIndexPath(IndexPath::indexPathForRowInSection(0, section)));
}

void QZABPersonDetailsViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  // A tap on the action row itself must not close it; its buttons do the work.
  if (path.row != 0) return;
  const size_t s = static_cast<size_t>(path.section);
  if (s >= recordItems_.size()) return;
  const RecordItem& item = recordItems_[s];
  if (!(item.subject == localized(kMobileKey) && !item.value.empty())) return;
  const int tapped = path.section;
  const int open = selectedSection_;
  // All changes form one batch, and `selectedSection_` must be updated before `endUpdates`, when
  // the table compares the new row counts with the inserts and deletes.
  table.beginUpdates();
  if (open == kNoSection) {
    selectedSection_ = tapped;
    table.insertRowsAtIndexPathsWithRowAnimation({IndexPath::indexPathForRowInSection(1, tapped)},
                                                 TableViewRowAnimation::Automatic);
    // The value row is not reloaded by the insert, so its indicator is turned by hand.
    if (auto c = recordCellOfSection(tapped)) c->setIndicatorButtonExpand(true);
  } else if (open == tapped) {
    selectedSection_ = kNoSection;
    table.deleteRowsAtIndexPathsWithRowAnimation({IndexPath::indexPathForRowInSection(1, tapped)},
                                                 TableViewRowAnimation::Automatic);
    if (auto c = recordCellOfSection(tapped)) c->setIndicatorButtonExpand(false);
  } else {
    // With section 0 open and section 2 tapped, section 2 goes from one row to two and section 0
    // from two to one. The row indexes do not disturb each other, as they lie in different
    // sections.
    selectedSection_ = tapped;
    table.insertRowsAtIndexPathsWithRowAnimation({IndexPath::indexPathForRowInSection(1, tapped)},
                                                 TableViewRowAnimation::Automatic);
    if (auto c = recordCellOfSection(tapped)) c->setIndicatorButtonExpand(true);
    table.deleteRowsAtIndexPathsWithRowAnimation({IndexPath::indexPathForRowInSection(1, open)},
                                                 TableViewRowAnimation::Automatic);
    if (auto c = recordCellOfSection(open)) c->setIndicatorButtonExpand(false);
  }
  table.endUpdates();
}

// ---- actions ----

void QZABPersonDetailsViewController::_recordButtonFire(platform::ui::Control& sender) {
  auto* button = dynamic_cast<platform::ui::Button*>(&sender);
  if (!button) return;
  // The number is taken from the button's title, so the text shown there is what gets dialled.
  const std::string number = button->titleForState(platform::ui::kControlStateNormal).value_or("");
  // Held weakly, so the delayed call is dropped if the helper is gone by the time the delay ends.
  std::weak_ptr<QZABPersonActionHelper> helper = actionHelper_;
  platform::dispatch::mainQueue().after(kCallDelay, [helper, number] {
    if (auto h = helper.lock()) h->phoneCallOutToRecipient(number);
  });
}

void QZABPersonDetailsViewController::actionMenuCall() {
  if (selectedSection_ == kNoSection) return;
  // Calls the handler directly, so it works although a mobile line's button takes no touches.
  // Without a cell for the row nothing is dialled.
  if (auto c = recordCellOfSection(selectedSection_)) _recordButtonFire(*c->recordButton());
}

void QZABPersonDetailsViewController::actionMenuSMS() {
  if (selectedSection_ == kNoSection || static_cast<size_t>(selectedSection_) >= recordItems_.size()) return;
  // The recipient comes from the record list rather than the cell, so this does not depend on the
  // row being on screen.
  actionHelper_->shareViaMessageComposeBodySharingContact(recordItems_[static_cast<size_t>(selectedSection_)].value,
                                                          std::nullopt, false);
}

void QZABPersonDetailsViewController::actionTabBarDidSelectAtIndex(QZABActionTabBar&, int index) {
  // Until a person is loaded the bar's buttons do nothing.
  if (!person_) return;
  switch (index) {
    // Passes the wanted state, the opposite of the current one; the person itself changes only in
    // `favoriteAnswered`.
    case 0: _changeFavoritedABPersonRequest(!person_->favorited); break;
    case 1: actionHelper_->addToLocalAddressBookStore(); break;
    case 2: actionHelper_->shareViaMessageComposeBodySharingContact(std::nullopt, person_->formatAsMessageBody(), true); break;
    default: break;
  }
}

void QZABPersonDetailsViewController::_toggleFavoritedState() {
  auto button = actionBar_ ? actionBar_->actionBarButtonAtIndex(0) : nullptr;
  if (!button) return;
  const bool favorited = person_ && person_->favorited;
  // The image shows the current state while the title names what a tap will do: a favourite has
  // the favourited image with the unfavourite title.
  button->setImageForState(JXImageUtil::imageNamed(favorited ? QZABActionTabBar::kFavoritedImage
                                                             : QZABActionTabBar::kUnfavoritedImage),
                           platform::ui::kControlStateNormal);
  button->setTitleForState(favorited ? QZABActionTabBar::kUnfavoriteTitle : QZABActionTabBar::kFavoriteTitle,
                           platform::ui::kControlStateNormal);
}

void QZABPersonDetailsViewController::showNetworkError(const std::shared_ptr<QZResponseWrapper>& response) {
  const std::string message = response ? QZResponseDiagnosis::initWithResponseWrapper(response)->networkErrorMessage()
                                        : localized(QZResponseDiagnosis::kDataLoadFailKey);
  // Checking `isViewLoaded` first avoids loading the view just to report an error. Without a
  // window the message is dropped.
  if (auto window = isViewLoaded() ? view()->window() : nullptr) QZErrorDisplayView::showErrorMessageInView(message, window);
}

void QZABPersonDetailsViewController::loadPersonAddressBookInfo() {
  if (person_) return;
  auto query = QZQuery::query();
  query->setParameterStringValue("userId", userId_);
  query->setPropertyForKey(userId_ ? platform::Value(*userId_) : platform::Value(), "userId");
  // The card stays alive until the answer.
  auto me = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, std::string(kPersonAction), query, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
           const std::shared_ptr<QZResponseWrapper>& response) { me->personAnswered(results, response); });
}

void QZABPersonDetailsViewController::personAnswered(const std::any& results,
                                                     const std::shared_ptr<QZResponseWrapper>& response) {
  auto persons = detailsPersonsOf(results);
  // No list means the request failed: blank lines are built and the error is shown, unless the
  // request was cancelled. A missing response counts as an error too.
  if (!persons) {
    _buildContactRecordItems();
    if (tableView_) tableView_->reloadData();
    if (!response || !response->isCancelled()) showNetworkError(response);
    return;
  }
  if (persons->empty() || !persons->front()) return;
  // Only the first person is used. The rows must be rebuilt before the reload below reads them.
  setPerson(persons->front());
  _toggleFavoritedState();
  if (tableView_) tableView_->reloadData();
}

void QZABPersonDetailsViewController::_changeFavoritedABPersonRequest(bool favorite) {
  // One change at a time: further taps are ignored until the answer clears the flag.
  if (hasFavoritedRequests_ || !person_) return;
  hasFavoritedRequests_ = true;
  auto query = QZQuery::query();
  query->setParameterStringValue("addressBookId", person_->pId);
  auto me = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, std::string(favorite ? kFavoriteAction : kUnfavoriteAction), query, nullptr,
      [me, favorite](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
                     const std::shared_ptr<QZResponseWrapper>& response) {
        me->favoriteAnswered(favorite, results, response);
      });
}

void QZABPersonDetailsViewController::favoriteAnswered(bool favorite, const std::any& results,
                                                       const std::shared_ptr<QZResponseWrapper>& response) {
  // Cleared before any return, or one failed request would block every later change.
  hasFavoritedRequests_ = false;
  // Three outcomes: no bool is a failed request, false a refused change with its own message, and
  // true lets the change go on.
  const bool* done = std::any_cast<bool>(&results);
  if (!done) {
    if (!response || !response->isCancelled()) showNetworkError(response);
    return;
  }
  if (!*done) {
    actionHelper_->showNotificationMessage(localized(favorite ? kFavoriteFailKey : kUnfavoriteFailKey));
    return;
  }
  if (!person_) return;
  person_->favorited = favorite;
  _didChangeFavoritedState();
}

// Needs a person, which `favoriteAnswered` has checked, with `favorited` already holding the new
// state.
void QZABPersonDetailsViewController::_didChangeFavoritedState() {
  _toggleFavoritedState();
  // The store works on a copy: the shown colleague is read here on main
  // while the database queue writes, and keeps its own list type.
  auto stored = std::make_shared<QZABPerson>(*person_);
  if (stored->favorited) stored->type = QZABPerson::kTypeFavorites;
  // One block, so the steps keep their order on the database queue.
  QZDatabaseHelper::asyncInDatabaseCompletionBlock(
      [stored](platform::db::Database& db) -> std::any {
        // The block holds only the copy, so it can finish after the screen is gone.
        auto dao = QZDudizDAOManager::globalDudizDAOManager().ABPersonDAO();
        if (!dao) return {};
        dao->updateABPersonFavoritedStateDatabase(stored, db);
        // The state update above runs both ways. Then a colleague no longer favoured leaves the
        // favourites list, and a new favourite is saved into it.
        if (!stored->favorited) dao->removeABPersonTypeDatabase(stored, QZABPerson::kTypeFavorites, db);
        else dao->saveABPersonsTypeClearDatabaseRollback({stored}, QZABPerson::kTypeFavorites, false, db, nullptr);
        return {};
      },
      nullptr);
}
