/*
 * Runs the message input bar with its text field, voice button, two panels and the mask over the
 * host view. keyboardShown_, functionShown_ and expressionShown_ say what stands below the bar:
 * buttons and keyboard notifications set them, then relayout moves bar, panels and mask to match.
 * Changes of text lead to growingTextViewWillChangeHeight when the height changes and to
 * refreshWordLimits. Sending, picking and recording are left to the delegate. build has to run
 * first, since much of the code uses its views unchecked.
 */
#include "feed/dm/QZDMChatInputView.h"

#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "dazarur_common/Classes/Util/Audio/QZAudioController.h"
#include "dazarur_common/Classes/View/UIView+Blur.h"
#include "dazarur_common/Classes/Views/QZDefaultInputCenterView.h"
#include "dazarur_common/Classes/Views/QZProgressActionView.h"
#include "foundation/TwitterText.h"
#include "media/QZPickedImage.h"
#include "platform/core/Bundle.h"
#include "platform/core/Format.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Regex.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;
using platform::text::Range16;

namespace {

// Matches an expression code: square brackets around at least one character that is not a bracket.
// "[ab]" matches, "[]" doesn't, and in "[[a]]" only the inner "[a]" does.
constexpr const char* kDMInputCodePattern = "\\[[^\\[\\]]+\\]";

std::string dmInputLocalized(const std::string& key) { return platform::Bundle::mainBundle()->localizedString(key); }

Color dmInputRGB(double r, double g, double b) { return Color(r / 255.0, g / 255.0, b / 255.0, 1); }

// The button takes the size of its normal image, which callers then use to place it; with no image
// it is 0 by 0. Null for highlighted leaves that state unset.
std::shared_ptr<Button> dmInputImageButton(const char* normal, const char* highlighted) {
  auto b = Button::buttonWithType(ButtonType::Custom);
  b->setImageForState(Image::imageNamed(normal), kControlStateNormal);
  if (highlighted) b->setImageForState(Image::imageNamed(highlighted), kControlStateHighlighted);
  Size s{0, 0};
  if (auto i = b->imageForState(kControlStateNormal)) s = i->size();
  b->setFrame(Rect(0, 0, s.width, s.height));
  return b;
}

// The text with a UTF-16 range replaced.
std::string dmInputReplacing(const std::string& text, Range16 range, const std::string& with) {
  // Selections count UTF-16 units, so the text is converted before the range is applied; byte
  // offsets would cut Chinese text in the wrong place.
  std::u16string t = platform::text::toUtf16(text);
  // A range past the end is pulled back instead of making replace throw: with "ab" and the range
  // 5, 3 the new text is appended.
  const size_t at = std::min(range.location, t.size());
  t.replace(at, std::min(range.length, t.size() - at), platform::text::toUtf16(with));
  return platform::text::fromUtf16(t);
}

// The catcher over the host view, which may let some touches through.
class QZDMChatInputMaskView : public View {
 public:
  // Returning null takes the mask out of the hit test, so the touch can reach the view beneath.
  // The predicate gets the point in the host view's coordinates; with no predicate set the mask
  // behaves like a plain view.
  std::shared_ptr<View> hitTestWithEvent(Point p, const Event* event) override {
    if (letsThrough)
      if (auto host = superview(); host && letsThrough(convertPointToView(p, host.get()))) return nullptr;
    return View::hitTestWithEvent(p, event);
  }
  std::function<bool(const Point&)> letsThrough;
};

}  // namespace

void QZDMChatInputView::setMaskLetsTouchThrough(std::function<bool(const Point&)> where) {
  // The cast relies on build having made maskView_ as this class, so this may be called only
  // afterwards.
  std::static_pointer_cast<QZDMChatInputMaskView>(maskView_)->letsThrough = std::move(where);
}

// Adds a long press to the mask. onPress gets the point in the host view and returns true if it
// dealt with the press; otherwise the bar collapses if the field has focus. A further call adds
// another recognizer and does not replace the first, so call it once.
void QZDMChatInputView::setMaskLongPress(std::function<bool(const Point&)> onPress) {
  // As long as a bubble's own press, so that it acts the same with the keys up.
  constexpr double kMaskPressSeconds = 0.35;
  auto press = LongPressGestureRecognizer::init();
  press->setMinimumPressDuration(kMaskPressSeconds);
  std::weak_ptr<QZDMChatInputView> weak = selfAs<QZDMChatInputView>();
  press->addAction(nullptr, [weak, onPress = std::move(onPress)](GestureRecognizer& g) {
    auto self = weak.lock();
    // The recognizer reports later states of the same press too; only its beginning counts.
    if (!self || g.state() != GestureRecognizerState::Began) return;
    auto host = self->host_.lock();
    if (host && host->isViewLoaded() && onPress && onPress(g.locationInView(host->view().get()))) return;
    self->resignFirstResponderIfNeed();
  }, "maskLongPress:");
  // The mask's tap collapses the bar, so it has to wait until the press has failed. This reaches
  // only the taps already on the mask, which build has put there.
  for (const auto& g : maskView_->gestureRecognizers())
    if (std::dynamic_pointer_cast<TapGestureRecognizer>(g)) g->requireGestureRecognizerToFail(press);
  maskView_->addGestureRecognizer(press);
}

// ---- record button ----

void QZDMRecordButton::setSelected(bool s) {
  // Compared before the base class stores the new value, so that onSelected runs for real changes
  // only.
  const bool changed = s != isSelected();
  Button::setSelected(s);
  if (changed && onSelected) onSelected(s);
}

// voiceSwitch and relayout both set this flag, often to the value it already has; onHidden, which
// swaps the text field in and out, hears only of real changes.
void QZDMRecordButton::setHidden(bool h) {
  const bool changed = h != isHidden();
  Button::setHidden(h);
  if (changed && onHidden) onHidden(h);
}

// ---- construction ----

std::shared_ptr<QZDMChatInputView> QZDMChatInputView::initWithFrameDelegateHostViewController(
    const Rect& frame, std::weak_ptr<QZDMChatInputViewDelegate> delegate, const std::shared_ptr<ViewController>& host) {
  return initWithFrameDelegateHostViewControllerInputType(frame, std::move(delegate), host, kTypeDirectMessage);
}

std::shared_ptr<QZDMChatInputView> QZDMChatInputView::initWithFrameDelegateHostViewControllerInputType(
    const Rect& frame, std::weak_ptr<QZDMChatInputViewDelegate> delegate, const std::shared_ptr<ViewController>& host,
    int type) {
  auto v = std::make_shared<QZDMChatInputView>();
  v->setFrame(frame);
  v->setUpInputAlertView();
  v->setOrientationEnabled(false);
  v->setDMDelegate(std::move(delegate));
  v->type_ = type;
  v->host_ = host;
  // Comes last because it reads type_ and the frame, and hands out pointers to the bar, which need
  // the shared owner.
  v->build();
  return v;
}

// The notification center and the audio controller outlive the bar, so what they hold for it is
// taken back here.
QZDMChatInputView::~QZDMChatInputView() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  QZAudioController::sharedInstance()->setCanRecordNowObserver(nullptr);
}

void QZDMChatInputView::setDMDelegate(std::weak_ptr<QZDMChatInputViewDelegate> d) {
  // Kept twice: here with its full type for this class's own calls, and in the base class through
  // setDelegate. The copy has to come before the move.
  dmDelegate_ = d;
  setDelegate(std::move(d));
}

// Null until build has made the centre view, which is why callers check it.
std::shared_ptr<TextView> QZDMChatInputView::textView() const {
  return inputImplView_ ? inputImplView_->textView() : nullptr;
}

// Only a direct message gets the left view, the e-mail strip and the record button. For the other
// types these pointers stay null, and code outside this method has to test them.
void QZDMChatInputView::build() {
  auto self = selfAs<QZDMChatInputView>();
  std::weak_ptr<QZDMChatInputView> weak = self;
  setBackgroundColor(dmInputRGB(214, 218, 222));
  const bool dm = type_ == kTypeDirectMessage;
  if (dm) {
    chatLeftView_ = QZDMChatInputLeftView::initWithFrame(Rect(0, 0, kLeftWidth, kBarHeight));
    chatLeftView_->audioRecordButton()->addTargetActionForControlEvents(self, &QZDMChatInputView::voiceSwitch,
                                                                        kControlEventTouchUpInside, "voiceSwitch");
    // Gives the button its first icon and with it its size.
    chatLeftView_->setAudioRecordMode(false);
    setLeftView(chatLeftView_);
  }
  inputImplView_ = QZDefaultInputCenterView::initWithFrame(centerView()->bounds());
  inputImplView_->setBackgroundColor(Color::clearColor());
  inputImplView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight |
                                      kAutoresizingFlexibleBottomMargin);
  centerView()->addSubview(inputImplView_);
  textView()->setDelegate(std::static_pointer_cast<TextViewDelegate>(self));

  rightContainer_ = View::initWithFrame(Rect(0, 0, kRightWidth, kBarHeight));
  expressionBtn_ = dmInputImageButton("dm_expression_normal_v3", "dm_expression_hl_v3");
  expressionBtn_->setFrame(Rect(10, (kBarHeight - expressionBtn_->frame().height()) / 2,
                                expressionBtn_->frame().width(), expressionBtn_->frame().height()));
  // With a flexible top margin the button stays at the bottom while the bar grows upwards with the
  // text.
  expressionBtn_->setAutoresizingMask(kAutoresizingFlexibleTopMargin);
  expressionBtn_->addTargetActionForControlEvents(self, &QZDMChatInputView::expressionButtonTapped,
                                                  kControlEventTouchUpInside, "expressionButtonTapped");
  rightContainer_->addSubview(expressionBtn_);
  pickerBtn_ = dmInputImageButton("dm_more_normal_v3", "dm_more_hl_v3");
  pickerBtn_->setFrame(Rect(expressionBtn_->frame().maxX() + 10, expressionBtn_->frame().y(),
                            pickerBtn_->frame().width(), pickerBtn_->frame().height()));
  pickerBtn_->setAutoresizingMask(kAutoresizingFlexibleTopMargin);
  pickerBtn_->addTargetActionForControlEvents(self, &QZDMChatInputView::moreButtonTapped, kControlEventTouchUpInside,
                                              "moreButtonTapped");
  rightContainer_->addSubview(pickerBtn_);
  wordLimitsLabel_ = Label::initWithFrame(Rect(30, 2, 40, 24));
  wordLimitsLabel_->setFont(Font::systemFontOfSize(13));
  wordLimitsLabel_->setTextColor(Color::redColor());
  wordLimitsLabel_->setTextAlignment(TextAlignment::Left);
  wordLimitsLabel_->setBackgroundColor(Color::clearColor());
  // The counter does the opposite of the buttons: it keeps to the top as the bar grows.
  wordLimitsLabel_->setAutoresizingMask(kAutoresizingFlexibleBottomMargin);
  rightContainer_->addSubview(wordLimitsLabel_);
  activityView_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::White);
  const Rect af = activityView_->frame();
  activityView_->setFrame(Rect(kRightWidth - af.width() - 10, (kBarHeight - af.height()) / 2, af.width(), af.height()));
  activityView_->setHidden(true);
  activityView_->setAutoresizingMask(kAutoresizingFlexibleTopMargin);
  rightContainer_->addSubview(activityView_);
  setRightView(rightContainer_);

  // Made without a superview; relayout puts it into the host view while the keyboard or a panel is
  // open and takes it out again.
  maskView_ = std::make_shared<QZDMChatInputMaskView>();
  maskView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  auto tap = TapGestureRecognizer::init();
  tap->addTargetAction(self, &QZDMChatInputView::collapse, "collapse");
  // As the recognizer's delegate the bar can refuse touches on the function panel or the strip,
  // which must not collapse it.
  tap->setDelegate(std::static_pointer_cast<GestureRecognizerDelegate>(self));
  maskView_->addGestureRecognizer(tap);
  auto pan = PanGestureRecognizer::init();
  pan->addTargetAction(self, &QZDMChatInputView::collapse, "collapse");
  pan->setDelegate(std::static_pointer_cast<GestureRecognizerDelegate>(self));
  maskView_->addGestureRecognizer(pan);
  auto swipe = SwipeGestureRecognizer::init();
  swipe->setDirection(kSwipeGestureRecognizerDirectionUp | kSwipeGestureRecognizerDirectionDown);
  swipe->addTargetAction(self, &QZDMChatInputView::collapse, "collapse");
  maskView_->addGestureRecognizer(swipe);

  if (dm) {
    // The negative y places the strip above the bar, outside its bounds, so hitTestWithEvent has
    // to look for its checkbox separately. It stays transparent until relayout finds the keyboard
    // shown.
    extendView_ = QZDMChatInputExtendView::initWithFrame(Rect(0, -kExtendViewHeight, bounds().width(), kExtendViewHeight));
    extendView_->setAlpha(0);
    extendView_->textLabel()->setText(dmInputLocalized("DM_SNED_MESSAGE_WITH_EMAIL"));
    extendView_->setDelegate(std::static_pointer_cast<QZDMChatInputExtendViewDelegate>(self));
    // A hairline on top; no blurred backing, whose opacity would undo the strip's hidden alpha.
    UIView_Blur::setTopBorder(extendView_);
    contentView()->addSubview(extendView_);

    recordBtn_ = std::make_shared<QZDMRecordButton>();
    if (auto bg = Image::imageNamed("dm_record_btn_v3")) {
      const Size s = bg->size();
      recordBtn_->setBackgroundImageForState(
          bg->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(s.width / 2), static_cast<int>(s.height / 2)),
          kControlStateNormal);
    }
    recordBtn_->setTitleForState(dmInputLocalized("DM_PRESS_TO_RECORD"), kControlStateNormal);
    recordBtn_->setTitleColorForState(dmInputRGB(95, 95, 95), kControlStateNormal);
    recordBtn_->addTargetActionForControlEvents(self, &QZDMChatInputView::beginRecord, kControlEventTouchDown,
                                                "beginRecord");
    recordBtn_->addTargetActionForControlEvents(self, &QZDMChatInputView::endRecord, kControlEventTouchUpInside,
                                                "endRecord");
    // Sets the state of this moment; later changes come through the observer registered at the end
    // of build.
    recordBtn_->setEnabled(QZAudioController::sharedInstance()->canRecordNow());
    recordBtn_->setHidden(true);
    // Button and text field share one place, so one is hidden when the other shows. The weak
    // pointer avoids a cycle, as the bar owns the button and the button owns this closure.
    recordBtn_->onHidden = [weak](bool hidden) {
      if (auto s = weak.lock())
        if (auto t = s->textView()) t->setHidden(!hidden);
    };
    recordBtn_->onSelected = [weak](bool selected) {
      auto s = weak.lock();
      if (!s) return;
      s->recordBtn_->setTitleForState(dmInputLocalized(selected ? "DM_RELEASE_TO_END" : "DM_PRESS_TO_RECORD"),
                                      kControlStateNormal);
    };
    contentView()->addSubview(recordBtn_);
  }
  // Registered for every type, though only direct messages have a record button, hence the inner
  // test.
  QZAudioController::sharedInstance()->setCanRecordNowObserver([weak](bool can) {
    if (auto s = weak.lock())
      if (s->recordBtn_) s->recordBtn_->setEnabled(can);
  });
  // The starting value against which textViewDidChange measures growth.
  textViewHeight_ = textView()->frame().height();
  layoutSubviews();
}

// ---- queries ----

std::string QZDMChatInputView::text() const {
  // An empty field gives the localized SHARING_PHOTOS text, so the result can't tell whether
  // something was typed. Use hasContent for that; send looks at the field itself.
  auto t = textView();
  if (t && t->hasText()) return t->text();
  return dmInputLocalized("SHARING_PHOTOS");
}

// A picked picture counts only once it has a cache path that isn't empty;
// didFinishOptimalPickedImage therefore stores it before sending.
bool QZDMChatInputView::hasAttachments() const {
  if (!pickedImage_) return false;
  auto path = pickedImage_->cachePath(false);
  return path && !path->empty();
}

bool QZDMChatInputView::hasContent() const {
  auto t = textView();
  return (t && t->hasText()) || hasAttachments();
}

double QZDMChatInputView::extendViewHeight() const {
  // The strip always has a frame, so its alpha decides whether it takes up room. The small
  // threshold, also used for touches, treats a nearly transparent strip as absent.
  return extendView_ && extendView_->alpha() > 0.001 ? extendView_->frame().height() : 0;
}

bool QZDMChatInputView::isFirstResponder() const {
  auto t = textView();
  return t && t->isFirstResponder();
}

bool QZDMChatInputView::isActive() const {
  // Focus is asked as well as the flags, because the field can have it before keyboardWillShow has
  // set keyboardShown_.
  return isFirstResponder() || keyboardShown_ || functionShown_ || expressionShown_;
}

// ---- layout ----

void QZDMChatInputView::layoutSubviews() {
  QZInputAlertView::layoutSubviews();
  // Made while the centre was still of no size, the field would otherwise
  // share each growth with its bottom margin.
  if (inputImplView_ && centerView()) {
    inputImplView_->setFrame(centerView()->bounds());
    inputImplView_->layoutSubviews();
  }
  layoutAttachedViews();
}

// The strip ends where the bar begins and both panels start at its lower edge. They move with the
// bar, so opening a panel amounts to raising the bar by the panel's height.
void QZDMChatInputView::layoutAttachedViews() {
  const Rect b = bounds();
  if (extendView_) extendView_->setFrame(Rect(0, -kExtendViewHeight, contentView()->bounds().width(), kExtendViewHeight));
  if (recordBtn_ && chatLeftView_) {
    const Rect lf = chatLeftView_->frame();
    recordBtn_->setFrame(Rect(lf.maxX(), (lf.height() - kRecordButtonHeight) / 2, kRecordButtonWidth, kRecordButtonHeight));
  }
  if (functionView_) functionView_->setFrame(Rect(0, b.height(), b.width(), kFunctionViewHeight));
  if (expressionInputView_) expressionInputView_->setFrame(Rect(0, b.height(), b.width(), kExpressionViewHeight));
}

// Brings focus, position, icons, panels and mask into line with the three flags; callers set the
// flags first and then call this.
void QZDMChatInputView::relayout() {
  auto t = textView();
  // A change of focus can bring a keyboard notification and with it another relayout; testing
  // isFirstResponder first keeps that from going round again.
  if (keyboardShown_) {
    if (t && !t->isFirstResponder()) t->becomeFirstResponder();
  } else if (t && t->isFirstResponder()) {
    t->resignFirstResponder();
  }
  auto host = host_.lock();
  // Without a loaded host the bar's present lower edge serves as the bottom, so a closed bar stays
  // where it is.
  const double hostHeight = host && host->isViewLoaded() ? host->view()->bounds().height() : frame().maxY();
  // B is where the bar's lower edge should lie. With a host 568 high and a keyboard of 216 it is
  // 352, so a bar 46 high starts at 306. The function panel is tested first, then the keyboard,
  // then the expressions.
  double B = hostHeight;
  if (functionShown_) B = hostHeight - kFunctionViewHeight;
  else if (keyboardShown_) B = hostHeight - keyboardHeight_;
  else if (expressionShown_) B = hostHeight - kExpressionViewHeight;
  // While the expression panel is open its button shows a keyboard, since the next tap leads back
  // to typing. The pressed image is cleared so that the old one does not show through.
  if (expressionShown_) {
    expressionBtn_->setImageForState(Image::imageNamed("dm_keyboard_normal_v3"), kControlStateNormal);
    expressionBtn_->setImageForState(nullptr, kControlStateHighlighted);
  } else {
    expressionBtn_->setImageForState(Image::imageNamed("dm_expression_normal_v3"), kControlStateNormal);
    expressionBtn_->setImageForState(Image::imageNamed("dm_expression_hl_v3"), kControlStateHighlighted);
  }
  // A panel is hidden only when the other one opens. On collapse neither is, so the open panel
  // slides away with the bar instead of vanishing at once.
  if (expressionInputView_) {
    if (expressionShown_) expressionInputView_->setHidden(false);
    if (functionShown_) expressionInputView_->setHidden(true);
  }
  if (functionView_) {
    if (functionShown_) functionView_->setHidden(false);
    if (expressionShown_) functionView_->setHidden(true);
  }
  const bool anyFlag = keyboardShown_ || functionShown_ || expressionShown_;
  // Keyboard or panel means typing, so voice mode ends; hiding the record button brings the text
  // field back through onHidden.
  if (anyFlag && recordBtn_) {
    recordBtn_->setHidden(true);
    if (chatLeftView_) chatLeftView_->setAudioRecordMode(false);
  }
  // The shared pointer held by both closures keeps the bar alive until the animation is over.
  auto self = selfAs<QZDMChatInputView>();
  const Rect target(0, B - frame().height(), frame().width(), frame().height());
  View::animateWithDurationAnimationsCompletion(
      kAnimationDuration,
      [self, target] {
        self->setFrame(target);
        if (self->functionShown_ && self->functionView_) self->functionView_->setHidden(false);
        if (self->expressionShown_ && self->expressionInputView_) self->expressionInputView_->setHidden(false);
        // The e-mail strip goes with the keyboard only; it fades out when a panel takes over.
        if (self->extendView_) self->extendView_->setAlpha(self->keyboardShown_ ? 1 : 0);
      },
      [self](bool) {
        auto host = self->host_.lock();
        // Read anew, because the flags may have changed while the animation ran.
        const bool anyFlag = self->keyboardShown_ || self->functionShown_ || self->expressionShown_;
        if (anyFlag && host && host->isViewLoaded()) {
          auto hv = host->view();
          self->maskView_->setFrame(hv->bounds());
          // Inserted below the bar, so that the bar and its panels still get their touches first.
          if (self->maskView_->superview().get() != hv.get()) hv->insertSubviewBelowSubview(self->maskView_, self);
        } else if (self->maskView_->superview()) {
          self->maskView_->removeFromSuperview();
        }
        // Told after each relayout, once the frame is final, whether or not the height has
        // changed.
        if (auto d = self->dmDelegate()) d->didChangeDMChatInputViewVisibleHeight(*self);
      });
}

double QZDMChatInputView::fittingTextViewHeight() const {
  auto t = textView();
  if (!t) return 0;
  // The text's own height with the growing field's 8 points of padding:
  // one line stays within the bar's 46 points.
  const double one = Font::systemFontOfSize(16).lineHeight() + 8;
  // The width is fixed and the height practically unlimited, so the result depends only on how the
  // text wraps.
  const double h = t->sizeThatFits(Size{t->frame().width(), 1e6}).height - 8;
  // std::clamp is undefined if the lower bound exceeds the upper, so one line's height is itself
  // capped at the maximum.
  return std::clamp(h, std::min(one, QZDefaultInputCenterView::maximumTextViewHeight()),
                    QZDefaultInputCenterView::maximumTextViewHeight());
}

// Sets the height of field and bar and moves the bar so that its lower edge stays put. It can also
// run while a panel is open, as inserting an expression ends here.
void QZDMChatInputView::growingTextViewWillChangeHeight(double h) {
  auto t = textView();
  const double maxHeight = QZDefaultInputCenterView::maximumTextViewHeight();
  // Applies to a sudden jump to the maximum, as a long paste can cause: with a maximum of 120 the
  // new height must exceed the bar's by more than 20.
  if (t && h > frame().height() && h >= maxHeight && h - frame().height() > maxHeight / 6 && t->isFirstResponder()) {
    t->resignFirstResponder();
    t->becomeFirstResponder();
  }
  // Stored first, because refreshWordLimits at the end reads it to decide whether the counter
  // shows.
  textViewHeight_ = h;
  if (t) t->setFrame(Rect(t->frame().x(), t->frame().y(), t->frame().width(), h));
  // Short texts keep the normal bar: 28 + 8 = 36 still gives kBarHeight, while 60 gives 68.
  const double H = h + 8 <= 36 ? kBarHeight : h + 8;
  auto host = host_.lock();
  const double hostHeight = host && host->isViewLoaded() ? host->view()->bounds().height() : frame().maxY();
  // Worked out from the bottom up, so extra lines push the top edge upwards. A very tall bar stops
  // at the host's top.
  double y = hostHeight - keyboardHeight_ - H;
  if (expressionShown_) y -= kExpressionViewHeight;
  if (y < 0) y = 0;
  setFrame(Rect(frame().x(), y, frame().width(), H));
  layoutSubviews();
  if (auto d = dmDelegate()) d->didChangeDMChatInputViewVisibleHeight(*this);
  refreshWordLimits();
}

void QZDMChatInputView::refreshWordLimits() {
  auto t = textView();
  if (!t || !t->hasText()) {
    wordLimitsLabel_->setText(std::string());
  } else {
    // The length follows the counting rules of TwitterText and not the number of bytes or
    // characters.
    const int n = counted_.tweetLength(t->text());
    // The label shows what is left: a count of 150 against 140 reads -10 in red.
    const int L = type_ == kTypeShort ? 140 : 1000;
    // In a low field the counter would have no room, so it is made transparent; its text is kept
    // up to date all the same.
    if (textViewHeight_ >= kCounterVisibleHeight)
      wordLimitsLabel_->setTextColor(n > L ? Color::redColor() : dmInputRGB(26, 133, 255));
    else
      wordLimitsLabel_->setTextColor(Color::clearColor());
    wordLimitsLabel_->setText(platform::format("%d", {L - n}));
  }
  pickerBtn_->setAutoresizingMask(kAutoresizingFlexibleTopMargin);
}

// ---- states ----

void QZDMChatInputView::voiceSwitch() {
  if (!recordBtn_) return;
  // Showing the record button hides the text field through onHidden, and the other way round. The
  // test below already sees the new state.
  recordBtn_->setHidden(!recordBtn_->isHidden());
  // Back to typing: keyboardShown_ makes relayout give the field focus, which brings up the keys.
  if (recordBtn_->isHidden()) {
    keyboardShown_ = true;
    functionShown_ = expressionShown_ = false;
    chatLeftView_->setAudioRecordMode(false);
  } else {
    keyboardShown_ = functionShown_ = expressionShown_ = false;
    chatLeftView_->setAudioRecordMode(true);
  }
  relayout();
}

// Works as a toggle: the first tap opens the panel, the second returns to the keyboard and not to
// a closed bar.
void QZDMChatInputView::expressionButtonTapped() {
  if (expressionShown_) {
    expressionShown_ = false;
    keyboardShown_ = true;
  } else {
    // Made before relayout, which only shows and hides panels that exist.
    makeExpressionInputView();
    expressionShown_ = true;
    keyboardShown_ = functionShown_ = false;
  }
  relayout();
}

void QZDMChatInputView::moreButtonTapped() {
  if (functionShown_) {
    functionShown_ = false;
    keyboardShown_ = true;
  } else {
    makeFunctionView();
    functionShown_ = true;
    keyboardShown_ = expressionShown_ = false;
  }
  relayout();
}

void QZDMChatInputView::collapse() {
  // Clearing keyboardShown_ is what makes relayout take focus from the field. Voice mode is not
  // affected, since relayout leaves it only when one of the flags is set.
  keyboardShown_ = functionShown_ = expressionShown_ = false;
  relayout();
}

void QZDMChatInputView::resignFirstResponderIfNeed() {
  // A panel opened without focus in the field stays open.
  if (isFirstResponder()) collapse();
}

void QZDMChatInputView::resetReturnKeyStatus() {
  if (keyboardShown_)
    if (auto t = textView()) t->becomeFirstResponder();
}

void QZDMChatInputView::addKeyboardNotification() {
  // A second registration would run relayout twice for each keyboard change. Until this has been
  // called the bar does not follow the keyboard.
  if (listeningKeyboard_) return;
  listeningKeyboard_ = true;
  std::weak_ptr<QZDMChatInputView> weak = selfAs<QZDMChatInputView>();
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kKeyboardWillShowNotification, {}, [weak](const platform::Notification& n) {
    if (auto s = weak.lock()) s->keyboardWillShow(n);
  });
  center.addObserver(this, kKeyboardWillHideNotification, {}, [weak](const platform::Notification& n) {
    if (auto s = weak.lock()) s->keyboardWillHide(n);
  });
}

void QZDMChatInputView::removeKeyboardNotification() {
  listeningKeyboard_ = false;
  auto& center = platform::NotificationCenter::defaultCenter();
  // Removed by name, so that other observers of this object would stay.
  center.removeObserver(this, kKeyboardWillShowNotification);
  center.removeObserver(this, kKeyboardWillHideNotification);
}

void QZDMChatInputView::keyboardWillShow(const platform::Notification& n) {
  refreshWordLimits();
  // Fallback for a notification that carries no end frame.
  double height = Keyboard::kHeight;
  if (n.userInfo.is_object() && n.userInfo.contains(kKeyboardFrameEndUserInfoKey))
    height = rectValue(n.userInfo[kKeyboardFrameEndUserInfoKey]).height();
  // Has to be stored before relayout, which places the bar by it.
  keyboardHeight_ = height;
  keyboardShown_ = true;
  functionShown_ = expressionShown_ = false;
  relayout();
}

void QZDMChatInputView::keyboardWillHide(const platform::Notification&) {
  // The flags are left alone: collapse, voiceSwitch and the panel buttons set them before focus
  // goes, and this relayout follows what they chose.
  keyboardHeight_ = 0;
  relayout();
}

// ---- panels ----

void QZDMChatInputView::makeFunctionView() {
  // Built on first use and then kept; the lines after this block refresh its place each time, as
  // the bar's size may have changed.
  if (!functionView_) {
    functionView_ = View::init();
    functionView_->setBackgroundColor(dmInputRGB(247, 247, 247));
    struct Item {
      const char *normal, *highlighted, *title;
      void (QZDMChatInputView::*action)();
    };
    std::vector<Item> items;
    // A direct message gets three buttons and the short type two, without the location; other
    // types get an empty panel.
    if (type_ == kTypeDirectMessage || type_ == kTypeShort) {
      items.push_back({"dm_picture_normal_v3", "dm_picture_hl_v3", "图片", &QZDMChatInputView::pictureButtonTapped});
      items.push_back(
          {"dm_take_picture_normal_v3", "dm_take_picture_hl_v3", "拍照", &QZDMChatInputView::cameraButtonTapped});
    }
    if (type_ == kTypeDirectMessage)
      items.push_back({"dm_location_normal_v3", "dm_location_hl_v3", "位置", &QZDMChatInputView::locationButtonTapped});
    const double W = bounds().width();
    const double n = static_cast<double>(items.size());
    auto self = selfAs<QZDMChatInputView>();
    for (size_t k = 0; k < items.size(); ++k) {
      auto b = dmInputImageButton(items[k].normal, items[k].highlighted);
      const double w = b->frame().width();
      // Equal gaps before, between and after the icons: with a width of 320 and three icons of 60
      // each gap is 35, giving x = 35, 130 and 225. This assumes icons of equal width.
      const double x = (W - n * w) / (n + 1) * (k + 1) + w * k;
      b->setFrame(Rect(x, 12.5, w, b->frame().height()));
      b->addTargetActionForControlEvents(self, items[k].action, kControlEventTouchUpInside, items[k].title);
      functionView_->addSubview(b);
      auto label = Label::initWithFrame({});
      label->setFont(Font::systemFontOfSize(14));
      label->setTextColor(dmInputRGB(95, 95, 95));
      label->setTextAlignment(TextAlignment::Center);
      label->setBackgroundColor(Color::clearColor());
      label->setText(std::string(items[k].title));
      label->sizeToFit();
      // A title wider than its icon keeps its full width and is centred under it: 80 under 60
      // starts 10 points further left.
      const double lw = std::max(w, label->frame().width());
      label->setFrame(Rect(x + (w - lw) / 2, b->frame().maxY() + 5, lw, label->frame().height()));
      functionView_->addSubview(label);
    }
  }
  // A child of the bar although it lies below it, so that it moves along; hitTestWithEvent accepts
  // only panels whose superview is the bar.
  if (functionView_->superview().get() != this) addSubview(functionView_);
  functionView_->setFrame(Rect(0, bounds().height(), bounds().width(), kFunctionViewHeight));
}

void QZDMChatInputView::makeExpressionInputView() {
  if (!expressionInputView_) {
    expressionInputView_ =
        QZExpressionInputView::initWithFrame(Rect(0, bounds().height(), bounds().width(), kExpressionViewHeight));
    // The panel's taps come back through this delegate: insert, delete, send and return to the
    // keyboard.
    expressionInputView_->setDelegate(std::static_pointer_cast<QZExpressionInputViewDelegate>(selfAs<QZDMChatInputView>()));
    expressionInputView_->setSendButtonShown(true);
  }
  if (expressionInputView_->superview().get() != this) addSubview(expressionInputView_);
  expressionInputView_->setFrame(Rect(0, bounds().height(), bounds().width(), kExpressionViewHeight));
}

void QZDMChatInputView::pictureButtonTapped() {
  if (auto d = dmDelegate()) d->presentImagePickerForDMChatInputView(*this, false);
}

void QZDMChatInputView::cameraButtonTapped() {
  // On a device without a camera the tap does nothing.
  if (!platform::media::ImagePickerController::isSourceTypeAvailable(platform::media::ImagePickerSourceType::Camera))
    return;
  // The true asks for the camera; pictureButtonTapped passes false.
  if (auto d = dmDelegate()) d->presentImagePickerForDMChatInputView(*this, true);
}

void QZDMChatInputView::locationButtonTapped() {
  // The location picker is optional for a delegate, so it is asked first whether it offers one.
  if (auto d = dmDelegate(); d && d->answersPresentLocationSelectView()) d->presentLocationSelectView(*this);
}

void QZDMChatInputView::beginRecord() {
  if (auto d = dmDelegate()) d->dmChatInputViewBeginRecord(*this);
}

void QZDMChatInputView::endRecord() {
  if (auto d = dmDelegate()) d->dmChatInputViewEndRecord(*this);
}

// ---- sending ----

void QZDMChatInputView::send() {
  auto t = textView();
  const bool hasText = t && !t->text().empty();
  // White space counts as text; only an empty field without a picture stops here.
  if (!hasText && !hasAttachments()) return;
  relayout();
  // Nothing is cleared here: text and picture stay until reset, so the delegate can still read
  // them.
  if (auto d = dmDelegate()) d->sendContentsInDMChatInputView(*this);
}

// With clear false the typed text stays, but the picture is dropped and the e-mail box unchecked
// all the same.
void QZDMChatInputView::reset(bool clear) {
  auto t = textView();
  if (clear && t) {
    t->setText(std::string());
    // The remembered caret would otherwise still point into the text just removed.
    caret_ = t->selectedRange();
    refreshWordLimits();
    growingTextViewWillChangeHeight(fittingTextViewHeight());
  }
  relayout();
  pickedImage_.reset();
  if (extendView_) extendView_->setChecked(false);
}

void QZDMChatInputView::setPickedPhoto(const std::shared_ptr<Image>& image) {
  if (!image) return;
  auto picked = QZPickedImage::initWithImage(image);
  picked->delegate = std::static_pointer_cast<QZPickedImageDelegate>(selfAs<QZDMChatInputView>());
  picked->optimalSize = QZImageSize::imageSizeWithWidthHeight(800, 600);
  const bool retina = Screen::mainScreen().scale() > 1;
  picked->thumbnailSize = retina ? QZImageSize::imageSizeWithWidthHeight(60, 48) : QZImageSize::imageSizeWithWidthHeight(30, 24);
  // Stored, like the delegate above, before optimal starts, because didFinishOptimalPickedImage
  // compares its argument with this member.
  pickedImage_ = picked;
  picked->optimal();
}

void QZDMChatInputView::didFinishOptimalPickedImage(const std::shared_ptr<QZPickedImage>& picked) {
  // If a second picture was picked meanwhile, the late result of the first is ignored.
  if (!picked || picked != pickedImage_) return;
  // Stored first, since send asks hasAttachments, which needs the cache path. The picture then
  // goes out at once with whatever text is in the field.
  picked->store();
  send();
}

// ---- text ----

void QZDMChatInputView::setTextViewText(const std::string& text) {
  auto t = textView();
  if (!t) return;
  t->setText(text);
  // Height and counter are updated by hand, so this does not depend on textViewDidChange being
  // raised for text set from code.
  growingTextViewWillChangeHeight(fittingTextViewHeight());
  refreshWordLimits();
}

void QZDMChatInputView::insertExpression(const std::string& code) {
  auto t = textView();
  if (!t) return;
  // No caret is known, so the code goes to the end.
  if (!caret_.found()) {
    setTextViewText(t->text() + code);
  } else {
    const std::string next = dmInputReplacing(t->text(), caret_, code);
    // The caret moves behind the inserted code: at 3, a code of 4 units leaves it at 7. A
    // selection is replaced, so its length becomes 0.
    caret_ = Range16{caret_.location + platform::text::length16(code), 0};
    setTextViewText(next);
  }
  refreshWordLimits();
}

// Works out a deletion without touching the view and returns the new text, the new caret and
// whether it was handled. The aim is that an expression code goes as a whole. With keyboard true
// plain characters are left to the system; the panel's delete key has no such help and passes
// false.
QZDMChatInputView::Deletion QZDMChatInputView::deleteAtCaret(const std::string& text, Range16 caret, bool keyboard) {
  Deletion d{text, caret, false};
  if (text.empty() || caret.location == 0) return d;
  static const auto regex = platform::text::Regex::make(kDMInputCodePattern);
  const std::u16string t = platform::text::toUtf16(text);
  std::vector<platform::text::RegexMatch> matches;
  if (regex) matches = regex->matches(std::u16string_view(t));
  if (!caret.found()) {
    d.handled = true;
    // A code at the very end goes in one step: "hi[ab]" becomes "hi".
    if (!matches.empty() && matches.back().range().end() == t.size()) {
      d.text = platform::text::fromUtf16(t.substr(0, matches.back().range().location));
    } else {
      // The last whole character, a surrogate pair included.
      const std::vector<std::string> characters = TextInput::composedCharacters(text);
      std::string out;
      // Written as i + 1 < size, since size - 1 would wrap round for an empty list.
      for (size_t i = 0; i + 1 < characters.size(); ++i) out += characters[i];
      d.text = out;
    }
    return d;
  }
  for (const auto& m : matches) {
    // Only a code that ends exactly at the caret counts: in "a[bc]d" with the caret at 5 the
    // result is "ad" with the caret at 1, while a caret at 3, inside the code, finds none.
    if (m.range().end() != caret.location) continue;
    d.handled = true;
    std::u16string out = t;
    out.erase(m.range().location, m.range().length);
    d.text = platform::text::fromUtf16(out);
    d.caret = Range16{m.range().location, keyboard ? caret.length : 0};
    return d;
  }
  if (keyboard) return d;  // the system deletes the character itself
  d.handled = true;
  // A remembered caret may lie past the end and is pulled back. The early return has ruled out an
  // empty text and position 0, so at - 1 can't wrap.
  const size_t at = std::min(caret.location, t.size());
  std::u16string out = t;
  out.erase(at - 1, 1);
  d.text = platform::text::fromUtf16(out);
  d.caret = Range16{at - 1, 0};
  return d;
}

void QZDMChatInputView::applyExpressionDelete() {
  auto t = textView();
  if (!t) return;
  Deletion d = deleteAtCaret(t->text(), caret_, false);
  if (!d.handled) return;
  caret_ = d.caret;
  setTextViewText(d.text);
  // Setting the text may move the selection, so the caret is put back afterwards.
  if (caret_.found()) t->setSelectedRange(Range16{caret_.location, 0});
  refreshWordLimits();
}

bool QZDMChatInputView::textViewShouldChangeTextInRangeReplacementText(TextView& tv, Range16, const std::string& text) {
  // An empty replacement means a deletion.
  if (text.empty()) {
    if (tv.text().empty() || caret_.location == 0) return true;
    caret_ = tv.selectedRange();
    Deletion d = deleteAtCaret(tv.text(), caret_, true);
    if (!d.handled) return true;
    caret_ = d.caret;
    setTextViewText(d.text);
    if (caret_.found()) tv.setSelectedRange(caret_);
    // False, because the code has already been removed here; true would let the system delete once
    // more.
    return false;
  }
  // The return key sends. Pasted text that merely contains a line break is not equal to this and
  // goes into the field.
  if (text == "\n") {
    send();
    return false;
  }
  return true;
}

void QZDMChatInputView::textViewDidChange(TextView&) {
  const double h = fittingTextViewHeight();
  // The tolerance keeps tiny rounding differences from laying out the bar at each keystroke.
  if (std::abs(h - textViewHeight_) > 0.5) growingTextViewWillChangeHeight(h);
  refreshWordLimits();
}

bool QZDMChatInputView::textViewShouldEndEditing(TextView&) { return true; }

// Focus goes when the expression panel opens, so the caret is remembered here for insertExpression
// and applyExpressionDelete.
void QZDMChatInputView::textViewDidEndEditing(TextView& tv) { caret_ = tv.selectedRange(); }

void QZDMChatInputView::expressionInputViewDidTapExpression(QZExpressionInputView&, const std::string& code) {
  insertExpression(code);
}

void QZDMChatInputView::didTapDeleteInExpressionInputView(QZExpressionInputView&) { applyExpressionDelete(); }

void QZDMChatInputView::didTapSendInExpressionInputView(QZExpressionInputView&) { send(); }

// The panel is open at this point, so the toggle leads back to the keyboard.
void QZDMChatInputView::didTapKeyBoardInExpressionInputView(QZExpressionInputView&) { expressionButtonTapped(); }

// ---- overlay and hint ----

void QZDMChatInputView::progressActionViewVisible(bool visible) {
  auto host = host_.lock();
  if (!host) return;
  auto hv = host->view();
  if (visible) {
    // The tagged cover itself records that the overlay is up, so repeated calls do not stack a
    // second one.
    if (hv->viewWithTag(kCoverTag)) return;
    auto cover = View::initWithFrame(hv->bounds());
    cover->setTag(kCoverTag);
    cover->setBackgroundColor(Color(30 / 255.0, 30 / 255.0, 30 / 255.0, 0.6));
    cover->setExclusiveTouch(true);
    cover->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
    hv->addSubview(cover);
    const Rect b = hv->bounds();
    progressActionView_ = QZProgressActionView::initWithFrame(Rect((b.width() - 240) / 2, (b.height() - 120) / 2, 240, 110));
    progressActionView_->titleLabel()->setText(dmInputLocalized("DM_SENDING_DIRECT_MESSAGE"));
    progressActionView_->activeActivityView(true);
    // Added after the cover, so it lies above it.
    hv->addSubview(progressActionView_);
  } else {
    if (auto cover = hv->viewWithTag(kCoverTag)) cover->removeFromSuperview();
    if (progressActionView_) progressActionView_->removeFromSuperview();
    progressActionView_.reset();
  }
}

void QZDMChatInputView::setProgressInfo(float progress, const std::string& info) {
  // Progress that arrives while no overlay is up is dropped.
  if (!progressActionView_) return;
  progressActionView_->progressLabel()->setText(info);
  progressActionView_->progressView()->setProgress(progress);
}

void QZDMChatInputView::showProcessIndicatorVisible(bool visible) {
  // A picture gets the covering overlay with its progress, plain text the small spinner. The
  // choice is made afresh at each call, so hide the indicator before reset drops the picture, or
  // the overlay would stay.
  if (hasAttachments()) {
    progressActionViewVisible(visible);
    return;
  }
  activityView_->setHidden(!visible);
  if (visible) activityView_->startAnimating();
  else activityView_->stopAnimating();
}

void QZDMChatInputView::switchFirstPromptViewIfNeed() {
  // A visible hint is removed instead, which lets the hint's own close button use this method as
  // its action.
  if (firstPromptView_ && firstPromptView_->superview()) {
    firstPromptView_->removeFromSuperview();
    firstPromptView_.reset();
    return;
  }
  auto session = QZSession::globalSession();
  if (!session) return;
  auto shown = session->getPropertyForKeyFromMemoryCache(std::string(kFirstPromptKey), true);
  if (shown && shown->is_boolean() && shown->get<bool>()) return;
  // Recorded when the hint is shown and not when it is closed, so it comes up once even if nobody
  // closes it.
  session->savePropertyForKeyStoreToMemoryCache(platform::Value(true), std::string(kFirstPromptKey), true);
  // Lies above the bar, outside its bounds, and is therefore tried separately in hitTestWithEvent.
  auto hint = View::initWithFrame(Rect(5, -60, 300, 60));
  hint->setBackgroundColor(Color::clearColor());
  auto bg = ImageView::initWithImage(Image::imageNamed("dm_first_in_prompt_view_v2"));
  bg->setFrame(hint->bounds());
  hint->addSubview(bg);
  auto label = Label::initWithFrame({});
  label->setFont(Font::systemFontOfSize(15));
  label->setTextColor(Color::whiteColor());
  label->setBackgroundColor(Color::clearColor());
  label->setText(std::string(kFirstPromptText));
  label->sizeToFit();
  label->setFrame(Rect(10, (52 - label->frame().height()) / 2, label->frame().width(), label->frame().height()));
  hint->addSubview(label);
  auto close = Button::buttonWithType(ButtonType::Custom);
  close->setImageForState(Image::imageNamed("close_btn_v3.png"), kControlStateNormal);
  close->setFrame(Rect(300 - 50, 0, 50, 50));
  close->addTargetActionForControlEvents(selfAs<QZDMChatInputView>(), &QZDMChatInputView::switchFirstPromptViewIfNeed,
                                         kControlEventTouchUpInside, "switchFirstPromptViewIfNeed");
  hint->addSubview(close);
  auto separator = ImageView::initWithImage(Image::imageNamed("seperator_v3.png"));
  separator->setFrame(Rect(300 - 50 - 2, 0, 2, 50));
  hint->addSubview(separator);
  firstPromptView_ = hint;
  addSubview(hint);
}

// ---- touches ----

std::shared_ptr<View> QZDMChatInputView::hitTestWithEvent(Point p, const Event* event) {
  auto hit = QZInputAlertView::hitTestWithEvent(p, event);
  // The strip, the panels and the hint lie outside the bar's bounds, so they are tried by hand
  // only when the usual search finds nothing.
  if (hit) return hit;
  std::shared_ptr<View> found;
  if (extendView_ && extendView_->alpha() > 0.001) {
    auto box = extendView_->checkBoxButton();
    const Point q = convertPointToView(p, box.get());
    // Only the checkbox takes touches; the rest of the strip lets them fall through.
    if (box->pointInsideWithEvent(q, event)) found = box;
  }
  auto tryView = [&](const std::shared_ptr<View>& v) {
    if (!v || v->isHidden() || v->superview().get() != this) return;
    // Each hit overwrites the one before, so the hint, tried last, wins over the panels and the
    // checkbox.
    if (auto h = v->hitTestWithEvent(convertPointToView(p, v.get()), event)) found = h;
  };
  tryView(functionView_);
  tryView(expressionInputView_);
  tryView(firstPromptView_);
  return found;
}

// Refuses touches on the function panel and the visible strip, so using them does not collapse the
// bar. Both areas are converted to the host view's coordinates, in which the touch is measured.
bool QZDMChatInputView::gestureRecognizerShouldReceiveTouch(GestureRecognizer& g, const Touch&) {
  auto host = host_.lock();
  if (!host || !host->isViewLoaded()) return true;
  const Point p = g.locationInView(host->view().get());
  // The hidden flag needs no test: after a collapse the panel lies below the host's lower edge,
  // where no touch lands.
  if (functionView_ && functionView_->superview()) {
    const Rect f = functionView_->convertRectToView(functionView_->bounds(), host->view().get());
    if (f.containsPoint(p)) return false;
  }
  if (extendView_ && extendView_->alpha() > 0.001) {
    const Rect f = extendView_->convertRectToView(extendView_->bounds(), host->view().get());
    if (f.containsPoint(p)) return false;
  }
  return true;
}
