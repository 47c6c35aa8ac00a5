/*
 * Builds the tile in two stages: the constructor styles the label, then setUpWithFrame adds the
 * avatar, both gestures and the remembered size. layoutSubviews places both subviews from that
 * size and not from the current bounds. setPerson hands one person to avatar and label, and the
 * gesture handlers check that same person before a delegate hears of the touch.
 */
#include "contacts/JXPersonHeaderView.h"

#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "platform/ui/Color.h"

using platform::ui::GestureRecognizerState;

std::shared_ptr<JXPersonHeaderView> JXPersonHeaderView::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<JXPersonHeaderView>();
  v->setUpWithFrame(frame);
  return v;
}

// Makes the avatar, which setPerson and layoutSubviews use without a null check, so it has to run
// before either of them.
void JXPersonHeaderView::setUpWithFrame(const platform::ui::Rect& frame) {
  const double w = frame.size.width, h = frame.size.height;
  madeSize_ = frame.size;
  setUserInteractionEnabled(true);
  // The bottom 15 points are left to the name: a 51 x 66 frame gives a 51 x 51 avatar.
  headerImageView_ = JXPersonHeaderImageView::initWithFrameCheckStatus({0, 0, w, h - 15}, true);
  headerImageView_->layer()->setCornerRadius(3);
  headerImageView_->setClipsToBounds(true);
  headerImageView_->layer()->setBorderWidth(1);
  headerImageView_->layer()->setBorderColor(platform::ui::Color::whiteColor());
  addSubview(headerImageView_);
  addSubview(personNameLabel_);
  auto me = selfAs<JXPersonHeaderView>();
  auto tap = platform::ui::TapGestureRecognizer::init();
  tap->addTargetAction(me, &JXPersonHeaderView::headerClicked, "headerClicked:");
  addGestureRecognizer(tap);
  auto hold = platform::ui::LongPressGestureRecognizer::init();
  hold->addTargetAction(me, &JXPersonHeaderView::longPressRecognized, "headerLongPressed:");
  addGestureRecognizer(hold);
  setFrame(frame);
}

JXPersonHeaderView::JXPersonHeaderView() {
  setBackgroundColor(platform::ui::Color::clearColor());
  personNameLabel_ = platform::ui::Label::init();
  personNameLabel_->setFont(platform::ui::Font::systemFontOfSize(12));
  personNameLabel_->setTextColor(UIColor_QZAddition::colorWithRGB(0x7A7A7A));
  personNameLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  personNameLabel_->setBackgroundColor(platform::ui::Color::clearColor());
}

void JXPersonHeaderView::setPerson(std::shared_ptr<PersonSimpleDataModel> person) {
  person_ = std::move(person);
  headerImageView_->setPerson(person_);
  if (person_) personNameLabel_->setText(person_->personName());
  setNeedsLayout();
}

void JXPersonHeaderView::layoutSubviews() {
  // The avatar and the name keep the places the frame given at creation
  // gave them: the chat's bubble cell shortens its sender to the avatar
  // alone when the name is hidden, and the avatar stays square.
  const double w = madeSize_.width, h = madeSize_.height;
  headerImageView_->setFrame({0, 0, w, h - 15});
  // The label's height follows the width: 51 gives 15 points, and 39 gives about 11.5, so in a 39
  // x 54 tile the name starts near y 42.5, below the avatar's end at 39.
  const double labelHeight = w * 15 / 51;
  // Placed from the plain frame each time, so the grid's shift never adds up.
  platform::ui::Rect label{0, h - labelHeight, w, labelHeight};
  if (tag() == kGridTag) {
    personNameLabel_->setTextColor(platform::ui::Color::blackColor());
    personNameLabel_->setFont(platform::ui::Font::boldSystemFontOfSize(14));
    label.origin.y += 4;
  }
  personNameLabel_->setFrame(label);
}

void JXPersonHeaderView::headerClicked() {
  // A tap without a person still reaches the delegate, with nullptr; a long press needs a person.
  if (person_ && !person_->accountAvailable()) return;
  if (auto d = delegate()) d->personHeaderClickedPerson(*this, person_);
}

void JXPersonHeaderView::headerLongPressed(GestureRecognizerState state) {
  // A hold passes through several recognizer states; acting on Began alone gives one call for each
  // hold.
  if (state != GestureRecognizerState::Began) return;
  if (!person_ || !person_->accountAvailable() || person_->isPublicAccount()) return;
  if (auto d = typedLongPressDelegate_.lock()) d->personHeaderLongPressedPerson(*this, person_);
}

void JXPersonHeaderView::longPressRecognized(platform::ui::GestureRecognizer& recognizer) {
  headerLongPressed(recognizer.state());
}
