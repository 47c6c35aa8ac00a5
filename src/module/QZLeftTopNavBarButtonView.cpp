/*
 * Keeps a badge equal to the sum of two process-wide counters and reports each new sum by
 * notification. Counts arrive by two routes: the unread manager's callback refreshes one counter
 * according to its type, and a company change recomputes both. Either route ends in recounted(),
 * which writes the badge, posts the sum and asks for layout. The counters are shared but the badge
 * is not, so an instance shows a new sum only when its own callback runs.
 */
#include "module/QZLeftTopNavBarButtonView.h"

#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"
#include "dazarur_common/Classes/Views/QZBadgeIndicatorView.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"

using namespace platform::ui;

namespace {

constexpr const char* kLeftTopNavBarButtonViewTag = "QZLeftTopNavBarButtonView";

// Shared by every instance; main thread only.
int gNoticesCount = 0;
int gMessagesCount = 0;

// The joined companies other than the current one.
QZCommunityManager::Companies otherCompanies() {
  // With no current company, currentEid is nullopt, so an entry without an eid compares equal and
  // is left out. Null entries are dropped too, which lets callers dereference each result
  // unchecked.
  auto& communities = QZManagerContext::globalManagerContext().communityManager();
  auto current = communities.currentCompany();
  const auto currentEid = current ? current->eid() : std::nullopt;
  QZCommunityManager::Companies others;
  for (const auto& c : communities.joinedCommpanies())
    if (c && c->eid() != currentEid) others.push_back(c);
  return others;
}

// A pointer that only carries the listener's identity, for leaving the
// lists from the destructor, when no owner is left to share.
std::shared_ptr<QZUnreadListener> identityOf(QZUnreadListener* listener) {
  // The aliasing constructor with an empty owner gives a pointer whose get() is the listener but
  // which never deletes it. A plain shared_ptr built from the raw pointer would destroy the object
  // a second time.
  return std::shared_ptr<QZUnreadListener>(std::shared_ptr<void>(), listener);
}

}  // namespace

std::shared_ptr<QZLeftTopNavBarButtonView> QZLeftTopNavBarButtonView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZLeftTopNavBarButtonView>();
  v->setFrame(frame);
  // The observer keeps a weak pointer. A strong one held by the notification center would keep the
  // view alive, and the destructor that removes the observer would never run.
  std::weak_ptr<QZLeftTopNavBarButtonView> weak = v;
  platform::NotificationCenter::defaultCenter().addObserver(
      v.get(), QZCommunityManager::kCommunityDidChangedNotification, {}, [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->communityDidChanged();
      });
  auto& unread = QZManagerContext::globalManagerContext().unreadManager();
  unread.addUnreadListener(v);
  unread.addJXUnreadListener(v);

  v->button_ = Button::buttonWithType(ButtonType::Custom);
  v->button_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  v->button_->setImageForState(Image::imageNamed(kBackImageName), kControlStateNormal);
  v->button_->setImageForState(Image::imageNamed(kBackHighlightedImageName), kControlStateHighlighted);
  v->button_->setImageEdgeInsets({-3, 0, 3, 0});
  v->button_->sizeToFit();
  v->addSubview(v->button_);
  v->button_->addTargetActionForControlEvents(v, &QZLeftTopNavBarButtonView::clivk, kControlEventTouchUpInside,
                                              "clivk:");

  v->badgeImageView_ = QZBadgeIndicatorView::initWithFrame({});
  v->badgeImageView_->setBadgeBackgroundImage(QZBadgeIndicatorView::redLeftBadgeBackgroundImag());
  v->addSubview(v->badgeImageView_);

  // Recounts the notices only; the message part of the sum is whatever the shared counter already
  // holds. It has to come after badgeImageView_ is created, because setbadgeCount dereferences it.
  v->unreadManagerUnReadType(unread, kTypeMicroblog);
  return v;
}

QZLeftTopNavBarButtonView::~QZLeftTopNavBarButtonView() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  auto& unread = QZManagerContext::globalManagerContext().unreadManager();
  auto me = identityOf(this);
  unread.removeUnreadListener(me);
  unread.removeJXUnreadListener(me);
}

void QZLeftTopNavBarButtonView::clivk(Control&) {
  platform::log::debug(kLeftTopNavBarButtonViewTag, kTapLogLine);
  platform::NotificationCenter::defaultCenter().postNotification(kDismissToLastNotification);
}

void QZLeftTopNavBarButtonView::setbadgeCount(int count) {
  badgeImageView_->setBadgeValue(count);
  platform::NotificationCenter::defaultCenter().postNotification(kNoticeNumChangeNotification, {},
                                                                 platform::Value{{kCountKey, count}});
}

void QZLeftTopNavBarButtonView::unreadManagerUnReadType(QZUnreadManager& manager, unsigned type) {
  if (type == kTypeMicroblog) {
    // The notices come ready-made from one number, 0 when the manager has no unread record,
    // whereas the messages are summed company by company. With 3 notices and two other companies
    // holding 4 and 1 messages, the badge gets 8.
    gNoticesCount = manager.unread() ? manager.unread()->otherCommunityNoticesCount() : 0;
  } else if (type == kTypeIM) {
    int messages = 0;
    for (const auto& c : otherCompanies()) messages += c->unreadCount();
    gMessagesCount = messages;
  } else {
    return;
  }
  recounted();
}

// A switch changes which company is left out, so both sums are redone. With A (2 notices, 1
// message), B (4 messages) and C (3 notices), the badge shows 7 while A is current and 6 once B
// is.
void QZLeftTopNavBarButtonView::communityDidChanged() {
  int notices = 0, messages = 0;
  for (const auto& c : otherCompanies()) {
    notices += c->wbUnreadCount();
    messages += c->unreadCount();
  }
  gNoticesCount = notices;
  gMessagesCount = messages;
  recounted();
}

void QZLeftTopNavBarButtonView::recounted() {
  setbadgeCount(gNoticesCount + gMessagesCount);
  // The badge's frame is derived from its content, so a new number needs a new layout.
  setNeedsLayout();
}

void QZLeftTopNavBarButtonView::showBadge() { badgeImageView_->setHidden(false); }
void QZLeftTopNavBarButtonView::hideBadge() { badgeImageView_->setHidden(true); }

std::shared_ptr<View> QZLeftTopNavBarButtonView::hitTestWithEvent(Point p, const Event* event) {
  auto hit = View::hitTestWithEvent(p, event);
  if (hit.get() == this) return button_;
  return hit;
}

void QZLeftTopNavBarButtonView::layoutSubviews() {
  Rect b = button_->frame();
  button_->setFrame({0, b.origin.y, b.size.width, b.size.height});
  Size size = badgeImageView_->getBadgeContentSize();
  // A badge that is visible with the value 0 has no number to size itself by, so it takes the size
  // of its background image, or zero size if that is missing.
  if (!badgeImageView_->isHidden() && badgeImageView_->badgeValue() == 0) {
    auto image = QZBadgeIndicatorView::redLeftBadgeBackgroundImag();
    size = image ? image->size() : Size{};
  }
  // The left edge of the badge lies 22 points inside the button's right edge: for a button 40
  // wide, x is 18.
  badgeImageView_->setFrame({button_->frame().maxX() - 22, 1, size.width, size.height});
}

int QZLeftTopNavBarButtonView::noticesCount() { return gNoticesCount; }
int QZLeftTopNavBarButtonView::messagesCount() { return gMessagesCount; }

namespace QZLeftTopNavBarButtonView_testing {
// Badges already on screen keep their number until their next recount.
void resetCounters() {
  gNoticesCount = 0;
  gMessagesCount = 0;
}
}  // namespace QZLeftTopNavBarButtonView_testing
