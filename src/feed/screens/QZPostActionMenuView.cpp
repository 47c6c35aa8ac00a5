/*
 * Lays out a row of icon buttons built from a fixed table and reports taps on them to a weakly
 * held delegate. Buttons are reached by position or by tag, and hiding one makes the rest share
 * the space again. A pulsing hint picture can stand in for the video button's icon: starting it
 * blanks that icon, stopping it sets icons again, and a value in the session remembers whether the
 * hint is still wanted. Layout keeps the hint centred on the video button while both exist.
 */
#include "feed/screens/QZPostActionMenuView.h"

#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "foundation/UIImage+QZ_Utility.h"
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>

using namespace platform::ui;

namespace {
struct ItemLook {
  int tag;
  const char* normal;
  const char* highlighted;
  const char* selected;
};
// The order here is the order on screen and the index that menuButtonItemAtIndex takes, so moving
// a row changes what callers get by index. A null name means no picture is set for that state.
constexpr ItemLook kItems[] = {
    {QZPostActionMenuView::kLocationTag, "post_menu_icon_locate.png", nullptr, "post_menu_icon_locate_hl.png"},
    {QZPostActionMenuView::kPicturesTag, "post_menu_icon_pic.png", "post_menu_icon_pic_hl.png",
     "post_menu_icon_pic_hl.png"},
    {QZPostActionMenuView::kVideoTag, "post_menu_icon_video.png", "post_menu_icon_video_hl.png",
     "post_menu_icon_video_hl.png"},
    {QZPostActionMenuView::kMentionTag, "post_menu_icon_at.png", "post_menu_icon_at_hl.png", nullptr},
    {QZPostActionMenuView::kTopicTag, "post_menu_icon_topic.png", "post_menu_icon_topic_hl.png", nullptr},
    {QZPostActionMenuView::kExpressionTag, "post_expression_btn.png", "post_expression_btn.png",
     "post_expression_btn_s.png"},
};

// A missing value, or one that is neither boolean nor number, counts as no; any number except 0
// counts as yes.
bool valueIsYes(const std::optional<platform::Value>& v) {
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0;
  return false;
}
}  // namespace

std::shared_ptr<QZPostActionMenuView> QZPostActionMenuView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZPostActionMenuView>();
  v->setFrame(frame);
  // Runs after the frame is set, since the top line takes its width from the bounds, and outside
  // the constructor, since the button targets need a shared pointer to this view.
  v->build();
  return v;
}

QZPostActionMenuView::~QZPostActionMenuView() {
  // The sequence repeats without end, so it is stopped before the view goes away.
  if (sequence_) sequence_->stop();
}

void QZPostActionMenuView::build() {
  setBackgroundColor(Color::colorWithRedGreenBlueAlpha(237 / 255.0, 237 / 255.0, 237 / 255.0, 1));
  lineView_ = ImageView::initWithImage(
      UIImage_QZ_Utility::stretchableImageWithImageNameLeftCapWidthTopCapHeight("post_menu_line_v2.png", 2, 1));
  lineView_->setFrame({0, 0, bounds().width(), 1});
  lineView_->setAutoresizingMask(kAutoresizingFlexibleWidth);
  addSubview(lineView_);
  auto self = selfAs<QZPostActionMenuView>();
  for (const auto& look : kItems) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    auto normal = Image::imageNamed(look.normal);
    b->setImageForState(normal, kControlStateNormal);
    if (look.highlighted) b->setImageForState(Image::imageNamed(look.highlighted), kControlStateHighlighted);
    if (look.selected) b->setImageForState(Image::imageNamed(look.selected), kControlStateSelected);
    b->setTag(look.tag);
    // If the picture fails to load, the button still gets a 30 by 30 area to be laid out and
    // tapped.
    b->setBounds({0, 0, normal ? normal->size().width : 30, normal ? normal->size().height : 30});
    b->addTargetActionForControlEvents(self, &QZPostActionMenuView::menuButtonItemAction, kControlEventTouchUpInside,
                                       "menuButtonItemAction:");
    addSubview(b);
    menuItems_.push_back(b);
  }
}

// Returns null past the end, which the other methods rely on instead of checking the range
// themselves.
std::shared_ptr<Button> QZPostActionMenuView::menuButtonItemAtIndex(unsigned index) const {
  return index < menuItems_.size() ? menuItems_[index] : nullptr;
}

std::shared_ptr<Button> QZPostActionMenuView::buttonWithTag(int tag) const {
  for (const auto& b : menuItems_)
    if (b->tag() == tag) return b;
  return nullptr;
}

void QZPostActionMenuView::menuButtonItemHiddenAtIndex(bool hidden, unsigned index) {
  auto b = menuButtonItemAtIndex(index);
  if (!b || b->isHidden() == hidden) return;
  b->setHidden(hidden);
  // Both calls are needed for the remaining buttons to have their new frames by the time this
  // returns.
  setNeedsLayout();
  layoutIfNeeded();
}

void QZPostActionMenuView::menuButtonItemEnabledAtIndex(bool enabled, unsigned index) {
  if (auto b = menuButtonItemAtIndex(index)) b->setEnabled(enabled);
}

void QZPostActionMenuView::menuButtonWithImageHighlightedImageAtIndex(std::shared_ptr<Image> image,
                                                                      std::shared_ptr<Image> highlighted,
                                                                      unsigned index) {
  auto b = menuButtonItemAtIndex(index);
  if (!b) return;
  b->setImageForState(std::move(image), kControlStateNormal);
  b->setImageForState(std::move(highlighted), kControlStateHighlighted);
}

void QZPostActionMenuView::setImageButtonHighlighted(bool h) {
  // Sets the selected state, not the pressed one, so the picture stays until it is changed here or
  // by a tap.
  if (auto b = buttonWithTag(kPicturesTag)) b->setSelected(h);
}
void QZPostActionMenuView::setVideoHighlighted(bool h) {
  if (auto b = buttonWithTag(kVideoTag)) b->setSelected(h);
}
void QZPostActionMenuView::setExpressButtonHighlighted(bool h) {
  if (auto b = buttonWithTag(kExpressionTag)) b->setSelected(h);
}

unsigned QZPostActionMenuView::numberOfVisibleMenuItems() const {
  return static_cast<unsigned>(std::count_if(menuItems_.begin(), menuItems_.end(), [](auto& b) { return !b->isHidden(); }));
}

void QZPostActionMenuView::menuButtonItemAction(Control& sender) {
  // Toggled before the delegate is called, so the delegate sees the new state; it toggles even
  // when no delegate is left.
  sender.setSelected(!sender.isSelected());
  auto d = delegate.lock();
  auto button = dynamic_cast<Button*>(&sender);
  if (d && button) d->postActionMenuViewClickOnMenuItem(*this, *button);
}

void QZPostActionMenuView::layoutSubviews() {
  View::layoutSubviews();
  ++layoutCount_;
  if (lineView_) lineView_->setFrame({0, 0, bounds().width(), 1});
  unsigned n = numberOfVisibleMenuItems();
  // Also keeps the division by n below from dividing by zero.
  if (n == 0) return;
  double w = bounds().width(), start = 0, band = w;
  if (align == 1) {
    start = 10;
    // Packed from the left: n widths of the first button plus n - 1 gaps, capped at the view's
    // width. Three buttons 30 wide give 90 plus two gaps.
    band = std::min(n * menuItems_.front()->bounds().width() + (n - 1) * kPackedGap, w);
  } else if (n <= 2) {
    band = std::min(w, kCentredBand);
    start = (w - band) / 2;
  }
  // Each visible button is centred in an equal slot. Six buttons across 320 get slots of about
  // 53.3, so one 30 wide sits about 11.7 into its slot.
  double slot = band / n;
  unsigned k = 0;
  for (const auto& b : menuItems_) {
    if (b->isHidden()) continue;
    Rect bb = b->bounds();
    b->setFrame({start + slot * k + (slot - bb.width()) / 2, bounds().height() / 2 - bb.height() / 2, bb.width(),
                 bb.height()});
    // Counts visible buttons only, so a hidden one leaves no empty slot.
    ++k;
  }
  if (locationAnimationView_) {
    if (auto video = menuButtonItemAtIndex(kVideo); video && !video->isHidden())
      locationAnimationView_->setCenter(video->center());
  }
}

void QZPostActionMenuView::startVedioAnimation() {
  auto location = menuButtonItemAtIndex(kLocation);
  if (!location || location->isHidden()) return;
  auto session = QZSession::globalSession();
  if (!session) return;
  // Tests for presence, not truth: a first run stores yes, while a stored no is kept and ends the
  // method at the next check.
  if (!session->getPropertyForKeyFromMemoryCache(std::string(kVideoHintKey), true))
    session->savePropertyForKeyStoreToMemoryCache(platform::Value(true), std::string(kVideoHintKey), true);
  if (!valueIsYes(session->getPropertyForKeyFromMemoryCache(std::string(kVideoHintKey), false))) return;
  auto video = menuButtonItemAtIndex(kVideo);
  if (!locationAnimationView_) {
    locationAnimationView_ = ImageView::initWithImage(Image::imageNamed("post_menu_icon_video_hl_v2.png"));
    locationAnimationView_->setUserInteractionEnabled(false);
    if (video && !video->isHidden()) locationAnimationView_->setCenter(video->center());
    locationAnimationView_->setHidden(true);
    auto tap = TapGestureRecognizer::init();
    tap->addTargetAction(selfAs<QZPostActionMenuView>(), &QZPostActionMenuView::hintTapped, "hintTapped");
    locationAnimationView_->addGestureRecognizer(tap);
    addSubview(locationAnimationView_);
  }
  // A second start while the hint is running must not blank the icons or start the sequence again.
  if (isLocationAnimating_) return;
  isLocationAnimating_ = true;
  if (video) {
    // The hint takes the icon's place, so the button's own pictures are cleared until
    // stopVedioAnimation sets them again.
    video->setImageForState(nullptr, kControlStateNormal);
    video->setImageForState(nullptr, kControlStateHighlighted);
  }
  locationAnimationView_->setHidden(false);
  locationAnimationView_->setUserInteractionEnabled(true);
  if (!sequence_) {
    sequence_ = AnimationSequence::sequence();
    auto hint = locationAnimationView_;
    // The steps hold the hint weakly, so the sequence does not keep it alive. One pulse grows to
    // 1.4 in half a second and shrinks back in another half.
    std::weak_ptr<ImageView> weak = hint;
    sequence_->addStep(0.5, kAnimationOptionCurveLinear | kAnimationOptionAllowUserInteraction, [weak] {
      if (auto h = weak.lock()) h->setTransform(AffineTransform::makeScale(1.4, 1.4));
    });
    sequence_->addStep(0.5, kAnimationOptionCurveEaseInOut | kAnimationOptionAllowUserInteraction, [weak] {
      if (auto h = weak.lock()) h->setTransform(AffineTransform::makeScale(1.0, 1.0));
    });
    sequence_->setRepeats(true);
  }
  sequence_->start();
}

// Stops the hint for good by storing no, which later starts read. Plain stopVedioAnimation leaves
// the stored value alone, so the hint can come back.
void QZPostActionMenuView::explicitlyStopVedioAnimation() {
  if (!locationAnimationView_ || !isLocationAnimating_ || !sequence_) return;
  if (auto session = QZSession::globalSession())
    session->savePropertyForKeyStoreToMemoryCache(platform::Value(false), std::string(kVideoHintKey), true);
  stopVedioAnimation();
}

void QZPostActionMenuView::stopVedioAnimation() {
  if (!locationAnimationView_ || !isLocationAnimating_ || !sequence_) return;
  // Clearing the flag turns a repeated stop into a no-op and lets a later start run again with the
  // same sequence.
  isLocationAnimating_ = false;
  sequence_->stop();
  locationAnimationView_->setHidden(true);
  if (auto video = menuButtonItemAtIndex(kVideo)) {
    video->setImageForState(Image::imageNamed("post_menu_icon_video_v2"), kControlStateNormal);
    video->setImageForState(Image::imageNamed("post_menu_icon_video_hl_v2"), kControlStateHighlighted);
  }
}

// The hint covers the video button and takes its touches, so the tap is passed on as a click on
// that button. The hint is stopped first, so the delegate finds the icon back in place; unlike
// menuButtonItemAction, this does not toggle the selected state.
void QZPostActionMenuView::hintTapped() {
  explicitlyStopVedioAnimation();
  auto d = delegate.lock();
  auto video = menuButtonItemAtIndex(kVideo);
  if (d && video) d->postActionMenuViewClickOnMenuItem(*this, *video);
}
