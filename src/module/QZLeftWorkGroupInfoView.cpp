/*
 * Shows companies in an order it works out itself and turns a tap into a company switch. setGroups
 * drives the ordering: two sorts, then the move of the current company, then a reload, after which
 * the table reads groups_ through the data source methods. An unread callback reloads the rows but
 * leaves their order alone. The header is optional, and layoutSubviews takes titleLabel_ as the
 * sign that it was built. The table has to exist before the unread callback or layout runs, since
 * both use it unchecked.
 */
#include "module/QZLeftWorkGroupInfoView.h"

#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Views/QZBadgeIndicatorView.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/DIVadovOduZedorida.h"
#include "module/QZLeftMenuCommunityCell.h"
#include "platform/core/Format.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>

using namespace platform::ui;

namespace {

// Returned by reference so that the testing hook can replace it. It starts empty, and an empty
// function leaves the switch to the app delegate.
QZLeftWorkGroupInfoView::CompanySwitch& companySwitch() {
  static QZLeftWorkGroupInfoView::CompanySwitch change;
  return change;
}

// A company without a user gets status 0, which is neither joined nor waiting: it sorts below
// both, shows no badge and does not react to a tap.
int statusOf(const std::shared_ptr<CompanyDataModel>& c) { return c && c->user() ? c->user()->status() : 0; }
int unreadTotalOf(const std::shared_ptr<CompanyDataModel>& c) { return c ? c->unreadCount() + c->wbUnreadCount() : 0; }

// The match is by eid against the stored setting, not by pointer, so a different object for the
// same company still counts as current. A company without an eid is never current.
bool isCurrent(const std::shared_ptr<CompanyDataModel>& c) {
  return c && c->eid() && *c->eid() == PUXSetting::sharedSetting()->cust3gNo;
}

std::shared_ptr<QZUnreadListener> leftWorkGroupInfoViewIdentityOf(QZUnreadListener* listener) {
  return std::shared_ptr<QZUnreadListener>(std::shared_ptr<void>(), listener);
}

}  // namespace

std::shared_ptr<QZLeftWorkGroupInfoView> QZLeftWorkGroupInfoView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZLeftWorkGroupInfoView>();
  v->setFrame(frame);
  // This cannot move into a constructor: setupTableView asks for a shared pointer to the view,
  // which exists only once make_shared has returned.
  v->setupTableView();
  std::weak_ptr<QZLeftWorkGroupInfoView> weak = v;
  platform::NotificationCenter::defaultCenter().addObserver(
      v.get(), kUserNameModifiedNotification, {}, [weak](const platform::Notification& n) {
        if (auto self = weak.lock()) self->updateUserName(n);
      });
  QZManagerContext::globalManagerContext().unreadManager().addJXUnreadListener(v);
  return v;
}

QZLeftWorkGroupInfoView::~QZLeftWorkGroupInfoView() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  QZManagerContext::globalManagerContext().unreadManager().removeJXUnreadListener(leftWorkGroupInfoViewIdentityOf(this));
}

void QZLeftWorkGroupInfoView::setupTableView() {
  tableView_ = TableView::initWithFrameStyle({}, TableViewStyle::Plain);
  auto self = selfAs<QZLeftWorkGroupInfoView>();
  tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
  tableView_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(self));
  tableView_->setBackgroundColor(Color::clearColor());
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView_->setScrollsToTop(false);
  addSubview(tableView_);
}

// Meant to run once per view: a second call would add another image and button under the same
// tags, and viewWithTag returns just one view. The image and button start hidden, and
// layoutSubviews reveals them according to invitedMessage_.
void QZLeftWorkGroupInfoView::setupHeaderView() {
  auto image = ImageView::initWithImage(Image::imageNamed(kNoticesImageName));
  image->setTag(kNoticesImageTag);
  image->setHidden(true);
  addSubview(image);

  auto button = Button::buttonWithType(ButtonType::Custom);
  button->setTag(kNoticesButtonTag);
  button->setHidden(true);
  auto background = Image::imageNamed(kNoticesButtonImageName);
  button->setBackgroundImageForState(background, kControlStateNormal);
  button->setBackgroundImageForState(background, kControlStateHighlighted);
  button->titleLabel()->setFont(Font::systemFontOfSize(12));
  button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
  button->titleLabel()->setTextAlignment(TextAlignment::Center);
  button->setTitleColorForState(Color::whiteColor(), kControlStateNormal);
  button->setTitleEdgeInsets({0.5, 17.5, 8, 1});
  // Picks up a count that setInfoCount stored before the header existed.
  button->setTitleForState(infoCountTitle_, kControlStateNormal);
  // The view owns the button, so a strong capture in the button's action would form a cycle and
  // neither would be freed.
  std::weak_ptr<QZLeftWorkGroupInfoView> weak = selfAs<QZLeftWorkGroupInfoView>();
  button->addActionForControlEvents(sharedView(), [weak](Control&) {
    if (auto self = weak.lock())
      if (auto d = self->delegate_.lock()) d->invitedTeamsClicked();
  }, kControlEventTouchUpInside, "invitedTeamsClicked");
  addSubview(button);

  titleLabel_ = Label::initWithFrame({});
  titleLabel_->setNumberOfLines(1);
  titleLabel_->setFont(Font::systemFontOfSize(19));
  titleLabel_->setTextColor(Color::whiteColor());
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setBackgroundColor(Color::clearColor());
  titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
  addSubview(titleLabel_);
  setNeedsLayout();
}

void QZLeftWorkGroupInfoView::setGroups(const Companies& companies) {
  // The status sort runs second and is stable, so the unread order survives within each status.
  // Take joined A (2 unread), waiting B (0), joined C (7) and joined, current D (1): the first
  // sort gives C, A, D, B, the second B, C, A, D, and sortGroups makes it B, D, C, A.
  groups_ = sortStatusCompany(sortCommunity(companies));
  sortGroups();
}

QZLeftWorkGroupInfoView::Companies QZLeftWorkGroupInfoView::sortCommunity(const Companies& companies) {
  Companies sorted = companies;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return unreadTotalOf(a) > unreadTotalOf(b); });
  return sorted;
}

QZLeftWorkGroupInfoView::Companies QZLeftWorkGroupInfoView::sortStatusCompany(const Companies& companies) {
  Companies sorted = companies;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return statusOf(a) > statusOf(b); });
  return sorted;
}

// Repeats neither sort, so the other companies keep their relative order. The reload happens even
// when no entry is current.
void QZLeftWorkGroupInfoView::sortGroups() {
  auto current = std::find_if(groups_.begin(), groups_.end(), [](const auto& c) { return isCurrent(c); });
  // A copy: the move below takes the entry out of the list.
  if (current != groups_.end()) placeCommunityToFirst(std::shared_ptr<CompanyDataModel>(*current));
  tableView_->reloadData();
}

void QZLeftWorkGroupInfoView::placeCommunityToFirst(const std::shared_ptr<CompanyDataModel>& given) {
  // The argument may refer to an element of groups_ itself, which the erase would shift or
  // destroy; this copy keeps the company alive until it is inserted again.
  const std::shared_ptr<CompanyDataModel> company = given;
  auto it = std::find(groups_.begin(), groups_.end(), company);
  if (it == groups_.end()) return;
  groups_.erase(it);
  // Searched after the erase, so the company cannot find itself. It lands before the first joined
  // entry, behind the waiting ones; with no joined entry left, find_if returns the end and the
  // company goes last.
  auto joined = std::find_if(groups_.begin(), groups_.end(), [](const auto& c) { return statusOf(c) == kStatusJoined; });
  groups_.insert(joined, company);
}

void QZLeftWorkGroupInfoView::updateUserName(const platform::Notification& notification) {
  // The name is not copied here: layoutSubviews reads it from user_ and treats a missing user or
  // name as empty.
  user_ = notification.object.as<QZUser>();
  setNeedsLayout();
}

void QZLeftWorkGroupInfoView::setInfoCount(int count) {
  // A count of 0 or less clears the title and hides the notices, 1 to 9 appear as they are, and 10
  // already reads "9+". The title is stored even without a header.
  invitedMessage_ = count > 0;
  if (count < 1) infoCountTitle_.clear();
  else if (count <= 9) infoCountTitle_ = platform::format("%d", {count});
  else infoCountTitle_ = "9+";
  if (auto button = std::dynamic_pointer_cast<Button>(viewWithTag(kNoticesButtonTag)))
    button->setTitleForState(infoCountTitle_, kControlStateNormal);
  setNeedsLayout();
}

// The type is ignored because a row's badge adds both unread counts, which are read afresh as each
// cell is filled.
void QZLeftWorkGroupInfoView::unreadManagerUnReadType(QZUnreadManager&, unsigned) { tableView_->reloadData(); }

int QZLeftWorkGroupInfoView::tableViewNumberOfRowsInSection(TableView&, int) { return static_cast<int>(groups_.size()); }

std::shared_ptr<TableViewCell> QZLeftWorkGroupInfoView::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                      const IndexPath& p) {
  // A dequeued cell still carries the look of its former row, so everything that depends on the
  // company is set again below, including an empty status text.
  auto cell = std::dynamic_pointer_cast<QZLeftMenuCommunityCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = QZLeftMenuCommunityCell::initWithStyleReuseIdentifier(TableViewCellStyle::Value1, kCellIdentifier);
    cell->setBackgroundColor(Color::clearColor());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  }
  const auto& company = groups_.at(static_cast<size_t>(p.row));
  cell->contentLabel()->setText(company->name().value_or(""));
  cell->badgeIndicatorView()->setBadgeValue(unreadTotalOf(company));
  const bool current = isCurrent(company);
  // Together with the status check below, this leaves the badge visible only for a joined company
  // that is not the current one.
  cell->badgeIndicatorView()->setHidden(current);
  cell->setSelectedBg(current);
  cell->statusLabel()->setText("");
  const int status = statusOf(company);
  if (status != kStatusJoined) cell->badgeIndicatorView()->setHidden(true);
  if (status == kStatusWaiting) cell->statusLabel()->setText(kWaitingStatusText);
  cell->setNeedsLayout();
  return cell;
}

void QZLeftWorkGroupInfoView::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& p) {
  table.deselectRowAtIndexPathAnimated(p, true);
  // Covers a tap on a row that the list no longer has, for instance after setGroups has stored a
  // shorter one.
  if (p.row < 0 || static_cast<size_t>(p.row) >= groups_.size()) return;
  // Copied, not referenced: the switch may lead to a call that replaces groups_ while the company
  // is still in use.
  auto company = groups_[static_cast<size_t>(p.row)];
  if (isCurrent(company)) return;
  const int status = statusOf(company);
  if (status == kStatusWaiting) {
    auto alert = AlertView::initWithTitleMessage(kWaitingAlertTitle,
                                                 platform::format(kWaitingAlertMessageFormat, {company->name()}), {},
                                                 std::string(kWaitingAlertButton), {});
    alert->show();
    return;
  }
  if (status != kStatusJoined) return;
  // The module controller shows "切换工作圈..." and signs in to the company's IM.
  if (const auto& change = companySwitch()) change(company);
  else DIVadovOduZedorida::getAppDelegate()->changeNetWork(company);
  if (auto d = delegate_.lock()) d->hideLeftView();
  // Evaluates isCurrent again for the rows shown, which moves the highlight without changing the
  // order.
  tableView_->reloadData();
}

void QZLeftWorkGroupInfoView::layoutSubviews() {
  const Rect b = bounds();
  double top = 31;
  // setupHeaderView creates the label last, so a label implies that the tagged image and button
  // exist; they are used below without null checks. The header also moves the top of the table
  // from 31 to 59.
  if (titleLabel_) {
    auto image = viewWithTag(kNoticesImageTag);
    auto button = std::dynamic_pointer_cast<Button>(viewWithTag(kNoticesButtonTag));
    image->setHidden(!invitedMessage_);
    button->setHidden(!invitedMessage_);
    auto imageContent = std::static_pointer_cast<ImageView>(image)->image();
    const Size imageSize = imageContent ? imageContent->size() : Size{};
    const double s = invitedMessage_ ? imageSize.width + 5 : 0;
    std::string name = user_ && user_->screenName ? *user_->screenName : "";
    titleLabel_->setText(platform::format(kHeaderTitleFormat, {name}));
    // Centers the icon, a gap of 5 and the title as one group, with the title cut to what is left
    // after 50 points of margin. For a view 260 wide, an icon of 25 and a text of 100, s is 30 and
    // the title starts at (260 - 100 + 30) / 2 = 95. The icon then starts at 65 and the title ends
    // at 195, which leaves 65 on both sides.
    const double textWidth = TextMeasurer::sizeWithFont(titleLabel_->text(), titleLabel_->font()).width;
    const double width = std::min(textWidth, b.width() - 50 - s);
    titleLabel_->setFrame({(b.width() - width + s) / 2, 7, width, 21});
    const Rect t = titleLabel_->frame();
    image->setFrame({t.minX() - 5 - imageSize.width, 5, imageSize.width, imageSize.height});
    auto background = button->backgroundImageForState(kControlStateNormal);
    const Size bs = background ? background->size() : Size{};
    button->setFrame({image->frame().minX() + 2, image->frame().minY() - 2, bs.width, bs.height});
    top = 59;
  }
  // Keeps 75 points free below the table: a view 480 high with a header gives it 480 - 59 - 75 =
  // 346.
  tableView_->setFrame({0, top, b.width(), b.height() - top - 75});
}

namespace QZLeftWorkGroupInfoView_testing {
void setCompanySwitch(QZLeftWorkGroupInfoView::CompanySwitch change) { companySwitch() = std::move(change); }
}  // namespace QZLeftWorkGroupInfoView_testing
