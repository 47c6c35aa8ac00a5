/*
 * Shows a banner with an optional icon and a message low in a view, fades it in and out, and takes
 * it away when a timer fires. A show call with a message sets type and text, measures the content,
 * adds the banner, places it and starts the timer; the timer leads through visibleTimerFire and
 * dismiss to didDismiss, which removes the view. The outer view keeps size, position and life
 * span, while the render view lays out the content. A shared banner sits in a slot that its own
 * dismissal empties, so the next request makes a new one.
 */
#include "dazarur_common/Classes/Views/QZNotificationView.h"

#include "platform/core/Testing.h"
#include "platform/ui/NoticeWindow.h"
#include "platform/ui/Text.h"
#include "platform/core/Saturating.h"

#include <cmath>

using namespace platform::ui;

namespace {

// The pointer is made once on the heap and never deleted, so no destructor runs for it at exit;
// the registered reset only empties it.
std::shared_ptr<QZNotificationView>& sharedSlot() {
  static std::shared_ptr<QZNotificationView>* slot = [] {
    auto* s = new std::shared_ptr<QZNotificationView>();
    platform::testing::registerSingletonReset("QZNotificationView.shared", [s] { s->reset(); });
    return s;
  }();
  return *slot;
}

const char* imageNameForType(int type) {
  switch (type) {
    case QZNotificationView::kTypeInfo: return "notification_info.png";
    case QZNotificationView::kTypeYellowWarning: return "warning_yellow.png";
    case QZNotificationView::kTypeRedWarning: return "warning_red.png";
    default: return nullptr;
  }
}

}  // namespace

// ---- QZNotificationRenderView -------------------------------------------------

std::shared_ptr<QZNotificationRenderView> QZNotificationRenderView::initWithFrameNotificationView(
    const Rect& frame, QZNotificationView* notificationView) {
  auto r = std::make_shared<QZNotificationRenderView>();
  r->setFrame(frame);
  // A plain pointer, since the notification view owns this one and a shared pointer back would
  // form a cycle.
  r->notificationView_ = notificationView;
  r->contentEdgeInsets_ = {5, 10, 5, 10};
  r->setupNotificationRenderView();
  return r;
}

void QZNotificationRenderView::setupNotificationRenderView() {
  changeToBackgroundImage(nullptr);
  typeImageView_ = ImageView::init();
  addSubview(typeImageView_);
  messageLabel_ = Label::init();
  messageLabel_->setBackgroundColor(Color::clearColor());
  messageLabel_->setFont(Font::systemFontOfSize(14));
  messageLabel_->setTextColor(Color::whiteColor());
  messageLabel_->setTextAlignment(TextAlignment::Center);
  addSubview(messageLabel_);
}

void QZNotificationRenderView::changeToBackgroundImage(std::shared_ptr<Image> image) {
  if (image) {
    setBackgroundColor(Color::clearColor());
    // The first image's view is kept, as the banner always did.
    if (!bgImageView_) {
      bgImageView_ = ImageView::initWithImage(std::move(image));
      insertSubviewAtIndex(bgImageView_, 0);
    }
    layer()->setCornerRadius(0);
    setAlpha(1);
  } else {
    setBackgroundColor(Color::blackColor());
    layer()->setCornerRadius(5);
    setAlpha(0.8);
  }
}

void QZNotificationRenderView::layoutSubviews() {
  Rect b = bounds();
  if (bgImageView_ && bgImageView_->image()) bgImageView_->setFrame(b);
  const EdgeInsets& I = contentEdgeInsets_;
  double x = I.left;
  if (typeImageView_->image()) {
    Size icon = typeImageView_->bounds().size;
    typeImageView_->setFrame({I.left, std::floor((b.height() - icon.height) * 0.5), icon.width, icon.height});
    // With side insets of 10, a 20-wide icon ends at 30 and the label starts at 35; in a 145-wide
    // banner the label gets 145 - 35 - 10 = 100.
    x = I.left + icon.width + 5;
  }
  messageLabel_->setFrame({x, I.top, b.width() - x - I.right, b.height() - I.top - I.bottom});
}

// ---- QZNotificationView -------------------------------------------------------

std::shared_ptr<QZNotificationView> QZNotificationView::defaultMessageNotificationView() {
  auto& slot = sharedSlot();
  if (!slot) slot = initWithFrame({});
  return slot;
}

std::shared_ptr<QZNotificationView> QZNotificationView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZNotificationView>();
  v->setFrame(frame);
  v->setupNotificationView();
  return v;
}

std::shared_ptr<QZNotificationView> QZNotificationView::initWithFrameTypeVisibleTimeInterval(const Rect& frame,
                                                                                             int type,
                                                                                             double interval) {
  auto v = initWithFrame(frame);
  v->type_ = type;
  v->visibleTimeInterval_ = interval;
  return v;
}

QZNotificationView::~QZNotificationView() { invalidVisibleTimer(); }

void QZNotificationView::setupNotificationView() {
  dismissing_ = false;
  type_ = kTypeNone;
  visibleTimeInterval_ = 2.0;
  contentSize_ = {};
  marginEdgeInsets_ = {0, 0, 60, 0};
  renderView_ = QZNotificationRenderView::initWithFrameNotificationView({}, this);
  addSubview(renderView_);
}

void QZNotificationView::layoutSubviews() { renderView_->setFrame(bounds()); }

void QZNotificationView::setType(int type) {
  if (type == type_) return;
  type_ = type;
  std::shared_ptr<Image> image;
  if (const char* name = imageNameForType(type)) image = Image::imageNamed(name);
  auto& icon = renderView_->typeImageView();
  // The render view's layout takes the icon's size from these bounds, so they have to match the
  // picture.
  if (image) icon->setBounds({0, 0, image->size().width, image->size().height});
  icon->setImage(image);
}

void QZNotificationView::setVisibleTimeInterval(double seconds) {
  // Zero, negative and tiny values become half a second: 0.005 turns into 0.5, while 0.01 is kept.
  visibleTimeInterval_ = seconds < 0.01 ? 0.5 : seconds;
  if (superview()) restartVisibleTimer();
}

void QZNotificationView::setBackgroundImage(std::shared_ptr<Image> image) {
  renderView_->changeToBackgroundImage(std::move(image));
  setNeedsLayout();
}

void QZNotificationView::calculateContentSize() {
  double w = 0, h = 0;
  auto& label = renderView_->messageLabel();
  if (!label->text().empty()) {
    Size s = TextMeasurer::sizeWithFontConstrainedToSize(label->text(), label->font(), stageContentSize(),
                                                         LineBreakMode::WordWrap);
    w = s.width;
    h = s.height;
    // Rounding down and adding one leaves room for at least one line: a height of 17 at 14 points
    // gives 1 + 1 = 2.
    label->setNumberOfLines(platform::saturatingCast<int>(std::floor(s.height / label->font().pointSize())) + 1);
  }
  if (auto& img = renderView_->typeImageView()->image()) {
    // The 5 is the gap the render view leaves between icon and label. Text of 100 by 17 with a 20
    // by 20 icon makes 125 by 20, and insets of 10 at the sides and 5 above and below make 145 by
    // 30.
    w += img->size().width + 5;
    if (img->size().height > h) h = img->size().height;
  }
  EdgeInsets I = renderView_->contentEdgeInsets();
  w += I.left + I.right;
  h += I.top + I.bottom;
  if (w < kMinimumWidth) w = kMinimumWidth;
  contentSize_ = {w, h};
}

void QZNotificationView::adjustNotificationViewFrame() {
  auto parent = superview();
  if (!parent) return;
  Rect B = parent->bounds();
  const EdgeInsets& M = marginEdgeInsets_;
  // In a 320 by 480 parent, a 145 by 30 banner with a bottom margin of 60 and no other goes to x =
  // floor(87.5) = 87 and y = 450 - 60 = 390.
  double x = std::floor((B.width() - contentSize_.width) * 0.5) + M.left - M.right;
  double y = std::floor(B.height() - contentSize_.height) + M.top - M.bottom;
  setFrame({x, y, contentSize_.width, contentSize_.height});
}

void QZNotificationView::showInViewMessageType(const std::shared_ptr<View>& view,
                                               const std::optional<std::string>& message, int type) {
  if (!view || !message) return;
  setType(type);
  setMessage(*message);
  showInView(view);
}

void QZNotificationView::showInView(const std::shared_ptr<View>& view) {
  calculateContentSize();
  if (superview()) {
    // A banner on screen stays where it is and only takes the new content.
    adjustNotificationViewFrame();
  } else {
    if (!view) return;
    // Transparent before it is added, so that it cannot flash at full strength before the fade.
    setAlpha(0);
    NoticeWindow::addNoticeOverView(sharedView(), view);
    // Placing reads the parent's bounds and the measured size, so it has to follow both the adding
    // and the measuring.
    adjustNotificationViewFrame();
    std::weak_ptr<QZNotificationView> weak = selfAs<QZNotificationView>();
    View::animateWithDurationAnimations(kFadeDuration, [weak] { if (auto s = weak.lock()) s->setAlpha(1); });
  }
  // The count starts now, so the fade-in uses up part of the visible time; another show starts it
  // afresh.
  restartVisibleTimer();
}

// Leaves the frame as it is, with no measuring or placing, and starts the timer only once the
// fade-in has completed.
void QZNotificationView::showAsStaticInView(const std::shared_ptr<View>& view) {
  if (!view) return;
  // Removing the view may drop its last owner, so this pointer keeps it alive until it is added
  // again.
  auto keep = selfAs<QZNotificationView>();
  if (superview()) removeFromSuperview();
  setAlpha(0);
  NoticeWindow::addNoticeOverView(keep, view);
  std::weak_ptr<QZNotificationView> weak = keep;
  View::animateWithDurationAnimationsCompletion(
      kFadeDuration, [weak] { if (auto s = weak.lock()) s->setAlpha(1); },
      [weak](bool) { if (auto s = weak.lock()) s->restartVisibleTimer(); });
}

void QZNotificationView::restartVisibleTimer() {
  invalidVisibleTimer();
  std::weak_ptr<QZNotificationView> weak = selfAs<QZNotificationView>();
  visibleTimer_ = platform::Timer::scheduledTimerWithTimeInterval(visibleTimeInterval_, false, [weak] {
    if (auto s = weak.lock()) s->visibleTimerFire();
  });
}

void QZNotificationView::invalidVisibleTimer() {
  if (auto t = visibleTimer_.lock()) t->invalidate();
  visibleTimer_.reset();
}

void QZNotificationView::visibleTimerFire() {
  invalidVisibleTimer();
  dismiss();
}

void QZNotificationView::dismiss() {
  if (dismissing_) return;
  dismissing_ = true;
  // The animation blocks own the banner, so it lasts through the fade even if nothing else holds
  // it.
  auto keep = selfAs<QZNotificationView>();
  View::animateWithDurationAnimationsCompletion(
      kFadeDuration, [keep] { keep->setAlpha(0); }, [keep](bool) { keep->didDismiss(); });
}

void QZNotificationView::didDismiss() {
  // Emptying the slot may release the last other owner; this pointer keeps the object valid for
  // the write to dismissing_ at the end.
  auto keep = selfAs<QZNotificationView>();
  if (superview()) removeFromSuperview();
  auto& slot = sharedSlot();
  if (slot.get() == this) slot.reset();
  dismissing_ = false;
}
