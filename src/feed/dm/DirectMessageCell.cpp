#include "feed/dm/DirectMessageCell.h"

#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZInbox.h"
#include "dazarur_common/Classes/View/UIView+Blur.h"
#include "dazarur_common/Classes/Views/QZBadgeIndicatorView.h"
#include "feed/dm/DirectMessageCellView.h"
#include "feed/dm/QZDMThreadAvatarView.h"

using namespace platform::ui;

namespace {
// The bottom edge, as the toolkit numbers the edges.
constexpr int kBottomBorder = 4;
}  // namespace

std::shared_ptr<DirectMessageCell> DirectMessageCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                                   const std::string& reuseIdentifier) {
  auto cell = makeCell<DirectMessageCell>(style, reuseIdentifier);
  cell->setUpSwipe();
  cell->setupDirectMessageCell();
  return cell;
}

std::shared_ptr<DirectMessageCell>
DirectMessageCell::initWithStyleReuseIdentifierContainingTableViewLeftUtilityButtonsRightUtilityButtons(
    TableViewCellStyle style, const std::string& reuseIdentifier, const std::shared_ptr<TableView>& table,
    ButtonList left, ButtonList right) {
  auto cell = initWithStyleReuseIdentifier(style, reuseIdentifier);
  cell->setContainingTableView(table);
  cell->setLeftUtilityButtons(std::move(left));
  cell->setRightUtilityButtons(std::move(right));
  return cell;
}

void DirectMessageCell::setupDirectMessageCell() {
  setSelectionStyle(TableViewCellSelectionStyle::Blue);
  type_ = kTypeNone;
  setBackgroundColor(Color(237 / 255.0, 237 / 255.0, 237 / 255.0, 1));
  avatarView_ = QZDMThreadAvatarView::dmThreadAvatarView();
  avatarView_->setUserInteractionEnabled(false);
  detailsView_ = DirectMessageCellView::initWithFrame({});
  badgeIndicatorView_ = QZBadgeIndicatorView::initWithFrame({});
  badgeIndicatorView_->setBadgeBackgroundImage(QZBadgeIndicatorView::redBadgeBackgroundImage());
  badgeIndicatorView_->setBadgeColor(Color::whiteColor());
  badgeIndicatorView_->setbadgeTextFont(Font::systemFontOfSize(13));
  contentView()->addSubview(avatarView_);
  contentView()->addSubview(detailsView_);
  contentView()->addSubview(badgeIndicatorView_);
  UIView_Blur::addBorderAtPosition(sharedView(), kBottomBorder);
}

void DirectMessageCell::setDmThread(const std::shared_ptr<QZDMThread>& thread) {
  if (thread != dmThread_) {
    dmThread_ = thread;
    avatarView_->setDmThread(thread);
  }
  type_ = kTypeThread;
  update();
}

void DirectMessageCell::setDmInbox(const std::shared_ptr<QZInbox>& inbox) {
  if (inbox != dmInbox_) {
    dmInbox_ = inbox;
    avatarView_->setDmInbox(inbox);
  }
  type_ = kTypeInbox;
  update();
}

void DirectMessageCell::update() {
  if (type_ != kTypeThread || !dmThread_) return;
  detailsView_->updateWithDMThread(dmThread_);
  avatarView_->setDmThread(dmThread_);
  badgeIndicatorView_->setBadgeValue(static_cast<int>(dmThread_->unreadCount()));
  if (badgeIndicatorView_->badgeIndicatorVisible()) setNeedsLayout();
  const auto& right = rightUtilityButtons();
  if (!right.empty() && right.front())
    right.front()->setTitleForState(dmThread_->isTop ? kUnpinTitle : kPinTitle, kControlStateNormal);
}

void DirectMessageCell::setSelectedAnimated(bool selected, bool animated) {
  SwipeButtonCell::setSelectedAnimated(selected, animated);
  detailsView_->setHighlighted(selected);
}

void DirectMessageCell::layoutSubviews() {
  SwipeButtonCell::layoutSubviews();
  const Rect b = bounds();
  avatarView_->setFrame({10, (b.height() - 48) / 2, 48, 48});
  detailsView_->setFrame({68, 0, b.width() - 68, b.height() - 1});
  badgeIndicatorView_->setHidden(!badgeIndicatorView_->badgeIndicatorVisible());
  if (badgeIndicatorView_->badgeIndicatorVisible()) {
    const Size s = badgeIndicatorView_->getBadgeContentSize();
    const Rect a = avatarView_->frame();
    badgeIndicatorView_->setFrame({a.maxX() - 8 - s.width / 2, a.maxY() - 8 - s.height / 2, s.width, s.height});
  }
}
