/*
 * Builds a dark box with an icon and a message, shows it in a view and removes it without help
 * from the caller. showErrorMessageInView makes and styles the box, showInView fades it in and
 * starts the timer, and the timer's dismiss fades it out. A process-wide flag links the calls:
 * showInView raises it, dismiss lowers it, and showErrorMessageInView reads it before building.
 */
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"

#include "platform/core/Testing.h"
#include "platform/core/Timer.h"
#include "platform/ui/Text.h"

using namespace platform::ui;

namespace {
bool& showingFlag() {
  // The bool is allocated once and never freed, so the registered reset can keep a plain pointer
  // to it.
  static bool* flag = [] {
    auto* f = new bool(false);
    platform::testing::registerSingletonReset("QZErrorDisplayView.showing", [f] { *f = false; });
    return f;
  }();
  return *flag;
}
}  // namespace

bool QZErrorDisplayView::isShowing() { return showingFlag(); }

void QZErrorDisplayView::showErrorMessageInView(const std::string& message, const std::shared_ptr<View>& view) {
  if (showingFlag() || !view) return;
  // Centred across the view: in one 320 wide the box starts at x 82.
  auto box = initWithFrameAndErrorMessage({(view->frame().width() - kSide) * 0.5, kTop, kSide, kSide}, message);
  box->layer()->setCornerRadius(5);
  box->setClipsToBounds(true);
  box->setBackgroundColor(Color::clearColor());
  box->showInView(view);
}

std::shared_ptr<QZErrorDisplayView> QZErrorDisplayView::initWithFrameAndErrorMessage(const Rect& frame,
                                                                                     const std::string& message) {
  auto box = std::make_shared<QZErrorDisplayView>();
  box->setFrame(frame);
  double W = frame.width(), H = frame.height();
  auto overlay = View::initWithFrame({0, 0, W, H});
  overlay->setBackgroundColor(Color::colorWithWhiteAlpha(0, 0.65));
  box->addSubview(overlay);

  auto icon = ImageView::initWithImage(Image::imageNamed(kIconImageName));
  Size is = icon->frame().size;
  // The icon's lower edge sits on the middle of the box, and the label starts an eighth of the
  // height below it: 78 and 97.5 in a 156-point box.
  icon->setFrame({(W - is.width) * 0.5, H * 0.5 - is.height, is.width, is.height});
  box->addSubview(icon);

  auto font = Font::systemFontOfSize(14);
  Size text = TextMeasurer::sizeWithFontConstrainedToSize(message, font, {W - 10, 300});
  auto label = Label::initWithFrame({5, icon->frame().maxY() + H * 0.125, W - 10, text.height});
  label->setFont(font);
  label->setBackgroundColor(Color::clearColor());
  label->setTextColor(Color::whiteColor());
  label->setTextAlignment(TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setText(message);
  box->addSubview(label);
  return box;
}

void QZErrorDisplayView::showInView(const std::shared_ptr<View>& view) {
  if (!view) return;
  auto self = selfAs<QZErrorDisplayView>();
  view->addSubview(self);
  setAlpha(0);
  showingFlag() = true;
  View::animateWithDurationAnimations(kFadeSeconds, [self] { self->setAlpha(1); });
  view->bringSubviewToFront(self);
  // The timer keeps the box until it fires.
  platform::Timer::scheduledTimerWithTimeInterval(kVisibleSeconds, false, [self] { self->dismiss(); });
}

void QZErrorDisplayView::dismiss() {
  // Lowered before the fade, so a new message can be shown while this box is still fading out.
  showingFlag() = false;
  auto self = selfAs<QZErrorDisplayView>();
  // Removed when the fade ends, cut short or not: a box must never stay.
  View::animateWithDurationAnimationsCompletion(kFadeSeconds, [self] { self->setAlpha(0); },
                                                [self](bool) { self->removeFromSuperview(); });
}
