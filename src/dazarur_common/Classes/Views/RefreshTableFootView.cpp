/*
 * Runs the footer's state machine from the list's scroll events and mirrors each state in the
 * label, spinner and image. Dragging moves between normal and pulling, letting go starts loading,
 * and the owner's finished call ends it. The bottom inset of the list follows along: 48 while
 * loading, so the strip stays in view, and zero otherwise. Whether a load is running is asked of
 * the delegate, not read from the footer's own state.
 */
#include "dazarur_common/Classes/Views/RefreshTableFootView.h"

#include "platform/core/Bundle.h"

using namespace platform::ui;

namespace {
std::string localized(const char* key) { return platform::Bundle::mainBundle()->localizedString(key); }
}  // namespace

std::shared_ptr<RefreshTableFootView> RefreshTableFootView::initWithFrame(const Rect& frame) {
  auto f = std::make_shared<RefreshTableFootView>();
  f->setFrame(frame);
  f->setAutoresizingMask(kAutoresizingFlexibleWidth);
  f->statusLabel_ = Label::initWithFrame({0, 15, frame.width(), 20});
  f->statusLabel_->setAutoresizingMask(kAutoresizingFlexibleWidth);
  f->statusLabel_->setFont(Font::systemFontOfSize(13));
  f->statusLabel_->setTextColor(Color::colorWithRedGreenBlueAlpha(0.164706, 0.192157, 0.219608, 1));
  f->statusLabel_->setBackgroundColor(Color::clearColor());
  f->statusLabel_->setTextAlignment(TextAlignment::Center);
  f->addSubview(f->statusLabel_);
  f->identifierImageView_ = ImageView::initWithFrame({262, 9, 31, 31});
  f->identifierImageView_->setImage(Image::imageNamed(kImageName));
  f->identifierImageView_->setHidden(true);
  f->addSubview(f->identifierImageView_);
  f->activityView_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::White);
  // Placed over the middle of the 31 point image and added after it, so the spinner turns on top
  // of it.
  f->activityView_->setFrame({269, 16, 16, 16});
  f->addSubview(f->activityView_);
  // Must come after the label, image and spinner exist, because setState writes to them.
  f->setState(kNormal);
  f->setBackgroundColor(Color::colorWithRedGreenBlueAlpha(0.843137, 0.862745, 0.878431, 1));
  return f;
}

void RefreshTableFootView::setState(int state) {
  switch (state) {
    // Just the text changes here: pulling is entered from normal, where the spinner is already
    // stopped and the image hidden.
    case kPulling:
      statusLabel_->setText(localized(kPullingText));
      break;
    case kNormal:
      statusLabel_->setText(localized(kNormalText));
      activityView_->stopAnimating();
      identifierImageView_->setHidden(true);
      break;
    case kLoading:
      statusLabel_->setText(localized(kLoadingText));
      activityView_->startAnimating();
      identifierImageView_->setHidden(false);
      break;
    default:
      break;
  }
  state_ = state;
}

bool RefreshTableFootView::delegateIsLoading() {
  auto d = delegate();
  // With no delegate the answer is false, so the footer still changes state.
  return d && d->refreshFooterDataSourceIsLoading(*this);
}

bool RefreshTableFootView::pulledPastEnd(const ScrollView& s) {
  // With a content height of 1000 and a frame height of 500, the offset has to be more than 548;
  // exactly 548 does not count.
  return s.contentOffset().y + s.frame().height() > s.contentSize().height + kPullDistance;
}

void RefreshTableFootView::refreshScrollViewDidScroll(ScrollView& s) {
  if (state_ == kLoading) {
    // Put back on each scroll event, so the strip stays open until loading is reported over.
    s.setContentInset({0, 0, kPullDistance, 0});
    return;
  }
  // Movement without a finger, such as coasting after a flick, must not switch the prompt.
  if (!s.isDragging()) return;
  bool loading = delegateIsLoading();
  double reach = s.contentOffset().y + s.frame().height();
  double end = s.contentSize().height + kPullDistance;
  if (state_ == kPulling) {
    // Both comparisons are strict, so resting exactly on the threshold keeps the present state.
    if (reach < end && s.contentOffset().y > 0 && !loading) setState(kNormal);
  } else if (state_ == kNormal) {
    if (reach > end && !loading) setState(kPulling);
  }
  // Outside loading a leftover bottom inset is removed; the test avoids setting the inset again on
  // each event.
  if (s.contentInset().bottom != 0) s.setContentInset({});
}

void RefreshTableFootView::refreshScrollViewDidEndDragging(ScrollView& s) {
  if (delegateIsLoading() || !pulledPastEnd(s)) return;
  // Keeps the footer alive through the delegate call, which may drop the owner's last reference to
  // it.
  auto keep = selfAs<RefreshTableFootView>();
  if (auto d = delegate()) d->refreshFooterDidTriggerRefresh(*this);
  setState(kLoading);
  auto scroll = s.selfAs<ScrollView>();
  // The closure owns the scroll view, so it is still there when the animation block runs.
  View::animateWithDurationAnimations(0.2, [scroll] { scroll->setContentInset({0, 0, kPullDistance, 0}); });
}

void RefreshTableFootView::refreshScrollViewDataSourceDidFinishedLoading(ScrollView& s) {
  auto scroll = s.selfAs<ScrollView>();
  View::animateWithDurationAnimations(0.3, [scroll] { scroll->setContentInset({}); });
  // The state changes at once, while the inset is still closing, so a new pull can begin straight
  // away.
  setState(kNormal);
}
