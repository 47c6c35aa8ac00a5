/*
 * Turns an array of models into a row of buttons and reports their taps to a weakly held delegate.
 * setModels starts a rebuild, setButtonViews replaces the buttons and asks for layout, and
 * layoutSubviews places them. The tag given to a button at creation links these steps: it picks
 * the button's place and is the index the delegate receives.
 */
#include "module/QZLeftMenuCell.h"

#include "platform/core/Dispatch.h"

using namespace platform::ui;

QZLeftMenuCell::QZLeftMenuCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<QZLeftMenuCell> QZLeftMenuCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                             const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<QZLeftMenuCell>(style, reuseIdentifier);
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  return cell;
}

void QZLeftMenuCell::setModels(const std::shared_ptr<const Models>& models) {
  // Compared by pointer, so an array changed in place is not noticed. Null passes this test and
  // empties the row.
  if (models && models == given_) return;
  given_ = models;
  models_ = models ? *models : Models{};
  setButtonViews();
}

void QZLeftMenuCell::setButtonViews() {
  for (const auto& b : buttons_) b->removeFromSuperview();
  buttons_.clear();
  if (models_.empty()) return;
  auto self = selfAs<QZLeftMenuCell>();
  // Models after the third get no button.
  for (unsigned i = 0; i < models_.size() && i < kButtonsPerRow; ++i) {
    auto button = QZLeftMenuButton::buttonWithModel(models_[i]);
    button->addTargetActionForControlEvents(self, &QZLeftMenuCell::buttonTapped, kControlEventTouchUpInside,
                                            "buttonTapped:");
    button->setTitleColorForState(Color::colorWithWhiteAlpha(1, 0.65), kControlStateNormal);
    button->setTag(static_cast<int>(i));
    buttons_.push_back(button);
    contentView()->addSubview(button);
  }
  setNeedsLayout();
}

void QZLeftMenuCell::buttonTapped(Control& button) {
  auto delegate = delegate_.lock();
  auto* sender = dynamic_cast<Button*>(&button);
  // A tap is dropped when the delegate is gone.
  if (!delegate || !sender) return;
  delegate->leftMenuCellSenderAtIndex(*this, *sender, static_cast<unsigned>(button.tag()));
}

void QZLeftMenuCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // Placed after the current layout pass, as the row's own size settles first.
  std::weak_ptr<QZLeftMenuCell> weak = selfAs<QZLeftMenuCell>();
  // The weak pointer lets the row be destroyed before the block runs. Bounds and buttons are read
  // inside the block, so after a rebuild it places the current buttons.
  platform::dispatch::mainQueue().async([weak] {
    auto self = weak.lock();
    if (!self) return;
    const Rect b = self->bounds();
    for (const auto& button : self->buttons_) {
      const double half = button->frame().width() / 2;
      // In a 270-point row with 40-point buttons the centres are 20, 135 and 250. The place
      // follows the tag, not the count, so two buttons leave the right end empty.
      double x = 1.5 * (b.width() / 3);
      if (button->tag() == 0) x = half;
      else if (button->tag() == 2) x = b.width() - half;
      button->setCenter({x, b.midY()});
    }
  });
}
