/*
 * Builds a row of image-over-title buttons from menu items, spreads them evenly, and slides the
 * whole bar in and out above its parent's top edge. The selected index is the shared state: a tap
 * or the setter changes it, and updateBtnState copies it to the buttons. A tap goes through
 * buttonTapped to the delegate, which is held weakly. The items have to be set before
 * updateTitleColor, since that recolours existing buttons.
 */
#include "dazarur_common/Classes/Views/QZTopActionToolbar.h"

#include "dazarur_common/Classes/Views/QZNavigationMenuView.h"

using namespace platform::ui;

namespace {
// Takes channels from 0 to 255 and scales them to the 0 to 1 range of Color, fully opaque.
Color topActionToolbarRgb(double r, double g, double b) { return Color::colorWithRedGreenBlueAlpha(r / 255, g / 255, b / 255, 1); }
}  // namespace

const std::vector<Color>& QZTopActionToolbar::accentColors() {
  static const std::vector<Color> colors{topActionToolbarRgb(145, 150, 164), topActionToolbarRgb(26, 133, 255), topActionToolbarRgb(255, 102, 0), topActionToolbarRgb(32, 192, 0)};
  return colors;
}

std::shared_ptr<QZTopActionToolbar> QZTopActionToolbar::initWithFrame(const Rect& frame) {
  auto t = std::make_shared<QZTopActionToolbar>();
  t->setFrame(frame);
  t->setBackgroundColor(Color::whiteColor());
  auto& layer = *t->layer();
  layer.setShadowOffset({0, 1});
  layer.setShadowColor(Color::grayColor());
  layer.setShadowOpacity(0.5);
  layer.setShadowRadius(1);
  t->selectedIndex_ = 0;
  return t;
}

void QZTopActionToolbar::setDataSource(std::vector<std::shared_ptr<QZNavigationMenuItem>> items) {
  dataSource_ = std::move(items);
  // The buttons need an owning pointer to their target, so the bar must already be held by a
  // shared_ptr, as initWithFrame arranges.
  auto self = selfAs<QZTopActionToolbar>();
  for (auto& item : dataSource_) {
    auto b = normalToolBarItemsWithImageNameHighlightImageNameText(item->imageName(), item->selectedImageName(),
                                                                   item->title());
    b->addTargetActionForControlEvents(self, &QZTopActionToolbar::buttonTapped, kControlEventTouchUpInside,
                                       "buttonTapped:");
    addSubview(b);
    toolbarItems_.push_back(b);
  }
  setNeedsLayout();
}

std::shared_ptr<Button> QZTopActionToolbar::normalToolBarItemsWithImageNameHighlightImageNameText(
    const std::string& imageName, const std::string& highlightImageName, const std::string& text) {
  auto b = Button::buttonWithType(ButtonType::Custom);
  b->setBounds({0, 0, 52, 60});
  b->setImageForState(Image::imageNamed(imageName), kControlStateNormal);
  b->setImageForState(Image::imageNamed(highlightImageName), kControlStateSelected);
  // The insets are fixed numbers matched to the 52 by 60 bounds: the image moves up, and the title
  // is pushed down and pulled left to sit beneath it. Changing the bounds means adjusting these
  // too.
  b->setImageEdgeInsets({-9, 4, 0, 0});
  b->setTitleEdgeInsets({56, -42, 0, 0});
  b->setTitleColorForState(topActionToolbarRgb(18, 110, 254), kControlStateSelected);
  b->setTitleColorForState(Color::colorWithWhiteAlpha(97.0 / 255, 1), kControlStateNormal);
  b->setTitleForState(QZNavigationMenuItem::toolbarPartOfTitle(text), kControlStateNormal);
  b->titleLabel()->setFont(Font::systemFontOfSize(11.5));
  return b;
}

void QZTopActionToolbar::layoutSubviews() {
  // Without buttons there is nothing to place, and the width below would be divided by zero.
  if (toolbarItems_.empty()) return;
  Rect b = bounds();
  double w = b.width() / static_cast<double>(toolbarItems_.size());
  // Each button is centred in its equal share and keeps its own size: a 320 wide bar with 4
  // buttons has shares of 80 and centres at 40, 120, 200 and 280.
  for (size_t i = 0; i < toolbarItems_.size(); ++i)
    toolbarItems_[i]->setCenter({w * 0.5 + w * static_cast<double>(i), b.height() * 0.5});
}

void QZTopActionToolbar::updateTitleColor() {
  auto& colors = accentColors();
  // Stops at the shorter of the two lists, so a fifth button keeps the selected colour it was
  // built with.
  for (size_t i = 0; i < toolbarItems_.size() && i < colors.size(); ++i)
    toolbarItems_[i]->setTitleColorForState(colors[i], kControlStateSelected);
}

// Clears the other buttons while selecting one; an index outside the row, such as -1, leaves them
// all unselected.
void QZTopActionToolbar::updateBtnState() {
  for (size_t i = 0; i < toolbarItems_.size(); ++i)
    toolbarItems_[i]->setSelected(static_cast<int>(i) == selectedIndex_);
}

void QZTopActionToolbar::show(std::function<void()> completion) {
  // setSelectedIndex does not touch the buttons, so an index set while the bar was hidden takes
  // effect here.
  updateBtnState();
  Size s = bounds().size;
  // Starts just above the parent's top edge, so that the animation to y = 0 slides down from a
  // known place.
  setFrame({0, -s.height, s.width, s.height});
  std::weak_ptr<QZTopActionToolbar> weak = selfAs<QZTopActionToolbar>();
  // The animation holds the bar weakly and does not keep it alive; the completion is captured by
  // itself and does not depend on the bar.
  View::animateWithDurationAnimationsCompletion(
      0.3, [weak, s] { if (auto self = weak.lock()) self->setFrame({0, 0, s.width, s.height}); },
      [completion = std::move(completion)](bool) { if (completion) completion(); });
}

void QZTopActionToolbar::hide(std::function<void()> completion) {
  Size s = bounds().size;
  std::weak_ptr<QZTopActionToolbar> weak = selfAs<QZTopActionToolbar>();
  View::animateWithDurationAnimationsCompletion(
      0.3, [weak, s] { if (auto self = weak.lock()) self->setFrame({0, -2 - s.height, s.width, s.height}); },
      [completion = std::move(completion)](bool) { if (completion) completion(); });
}

void QZTopActionToolbar::buttonTapped(Control& button) {
  for (size_t i = 0; i < toolbarItems_.size(); ++i) {
    // The button is found by identity, and its place in the row becomes the index.
    if (toolbarItems_[i].get() != &button) continue;
    selectedIndex_ = static_cast<int>(i);
    // The selection is updated before the delegate hears of it, so selectedIndex() is already the
    // new one in the callback. Tapping the selected button reports it again.
    updateBtnState();
    if (auto d = delegate()) d->topActionToolBarDidSelectAtIndex(*this, selectedIndex_);
    return;
  }
}
