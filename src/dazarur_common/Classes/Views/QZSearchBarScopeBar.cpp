/*
 * Lays out equal-width buttons in a rounded box and keeps one of them highlighted.
 * setScopeButtonTitles rebuilds the row and selects the first button through
 * setSelectedScopeButtonIndex, which does the recolouring for code and taps alike. buttonClicked
 * turns the tapped control back into its index before it tells the delegate. setAttributesForState
 * reaches just the buttons that exist when it is called, so it has to follow the titles.
 */
#include "dazarur_common/Classes/Views/QZSearchBarScopeBar.h"

using namespace platform::ui;

namespace {
// n is a grey level from 0 to 255: 237 gives about 0.93 white, fully opaque.
Color searchBarScopeBarGrey(double n) { return Color::colorWithWhiteAlpha(n / 255, 1); }
const Color kSelectedBackground = Color::colorWithRedGreenBlueAlpha(0.576471, 0.588235, 0.603922, 1);
}  // namespace

std::shared_ptr<QZSearchBarScopeBar> QZSearchBarScopeBar::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZSearchBarScopeBar>();
  v->setFrame(frame);
  return v;
}

void QZSearchBarScopeBar::setScopeButtonTitles(const std::vector<std::string>& titles) {
  for (auto& b : buttons_) b->removeFromSuperview();
  buttons_.clear();
  buttons_.reserve(titles.size());
  // The box is made once, from the bounds at the first call; later calls refill the same box.
  if (!buttonsBgView_) {
    buttonsBgView_ = View::initWithFrame(bounds().insetBy(7.5, 10));
    buttonsBgView_->layer()->setCornerRadius(5);
    buttonsBgView_->setClipsToBounds(true);
    buttonsBgView_->layer()->setBorderColor(Color::colorWithRedGreenBlueAlpha(0.564706, 0.560784, 0.560784, 1));
    buttonsBgView_->layer()->setBorderWidth(0.5);
    buttonsBgView_->setBackgroundColor(Color::clearColor());
    addSubview(buttonsBgView_);
  }
  // The old index must be forgotten here: if it were still 0, the selection of button 0 at the end
  // would return early and leave the new button unhighlighted.
  selected_ = kNotFound;
  if (titles.empty()) return;
  Rect bg = buttonsBgView_->bounds();
  // The return above rules out a division by zero. A box 300 wide with 3 titles gives buttons of
  // 100 at x 0, 100 and 200.
  double w = bg.width() / static_cast<double>(titles.size());
  auto self = selfAs<QZSearchBarScopeBar>();
  for (size_t i = 0; i < titles.size(); ++i) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->setFrame({w * static_cast<double>(i), 0, w, bg.height()});
    b->setTitleForState(titles[i], kControlStateNormal);
    b->setTitleColorForState(Color::blackColor(), kControlStateNormal);
    b->setTitleColorForState(Color::whiteColor(), kControlStateSelected);
    b->setBackgroundColor(searchBarScopeBarGrey(237));
    b->titleLabel()->setFont(Font::systemFontOfSize(15));
    b->addTargetActionForControlEvents(self, &QZSearchBarScopeBar::buttonClicked, kControlEventTouchUpInside,
                                       "buttonClicked:");
    buttons_.push_back(b);
    buttonsBgView_->addSubview(b);
  }
  setSelectedScopeButtonIndex(0);
}

void QZSearchBarScopeBar::setSelectedScopeButtonIndex(unsigned index) {
  if (index >= buttons_.size() || index == selected_) return;
  buttons_[index]->setSelected(true);
  buttons_[index]->setBackgroundColor(kSelectedBackground);
  // Right after a rebuild selected_ is kNotFound, which fails this test, so no old button is
  // reset.
  if (selected_ < buttons_.size()) {
    buttons_[selected_]->setSelected(false);
    buttons_[selected_]->setBackgroundColor(searchBarScopeBarGrey(237));
  }
  selected_ = index;
}

void QZSearchBarScopeBar::buttonClicked(Control& button) {
  for (unsigned i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].get() != &button) continue;
    setSelectedScopeButtonIndex(i);
    // The selection is already updated here, so a delegate that reads selectedScopeButtonIndex
    // gets the new index.
    if (auto d = delegate()) d->qzSearchBarScopeBarSelectedScopeButtonIndexDidChange(*this, i);
    return;
  }
}

void QZSearchBarScopeBar::setAttributesForState(const Attributes& a, unsigned state) {
  for (auto& b : buttons_) {
    // The font goes on the title label and is not tied to `state`, unlike the colour and the
    // images.
    if (a.font) b->titleLabel()->setFont(*a.font);
    if (a.textColor) b->setTitleColorForState(a.textColor, state);
    if (a.backgroundImage) b->setBackgroundImageForState(a.backgroundImage, state);
    if (a.image) b->setImageForState(a.image, state);
  }
}
