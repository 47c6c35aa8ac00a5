/*
 * A table cell whose content slides sideways to uncover buttons on its left or right. offset_ says
 * how far it has slid, positive for the right buttons and negative for the left, and placeSliders
 * turns it into frames. A pan changes offset_ directly while the finger moves; on release, as with
 * the show and hide methods, moveToState settles on a state and its matching offset. The delegate
 * can refuse to open a side, hears about state changes and receives button taps by index.
 */
#include "platform/ui/SwipeButtonCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
constexpr const char* kButtonAction = "utilityButtonTapped:";
constexpr double kSlideDuration = 0.2;
}  // namespace

std::shared_ptr<SwipeButtonCell> SwipeButtonCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                               const std::string& reuseIdentifier) {
  auto cell = makeCell<SwipeButtonCell>(style, reuseIdentifier);
  // Done after construction because the gesture targets need a shared pointer to the cell, and
  // none exists while the constructor runs.
  cell->setUpSwipe();
  return cell;
}

std::shared_ptr<SwipeButtonCell>
SwipeButtonCell::initWithStyleReuseIdentifierContainingTableViewLeftUtilityButtonsRightUtilityButtons(
    TableViewCellStyle style, const std::string& reuseIdentifier, const std::shared_ptr<TableView>& table,
    ButtonList left, ButtonList right) {
  auto cell = initWithStyleReuseIdentifier(style, reuseIdentifier);
  cell->setContainingTableView(table);
  cell->setLeftUtilityButtons(std::move(left));
  cell->setRightUtilityButtons(std::move(right));
  return cell;
}

SwipeButtonCell::SwipeButtonCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
  // The content slides out of the cell; what leaves its bounds is not drawn.
  setClipsToBounds(true);
  leftView_ = View::init();
  rightView_ = View::init();
  leftView_->setHidden(true);
  rightView_->setHidden(true);
}

SwipeButtonCell::~SwipeButtonCell() = default;

std::shared_ptr<Button> SwipeButtonCell::utilityButtonWithColorTitle(const Color& color, const std::string& title) {
  auto button = Button::buttonWithType(ButtonType::Custom);
  button->setBackgroundColor(color);
  button->setTitleForState(title, kControlStateNormal);
  button->setTitleColorForState(Color::whiteColor(), kControlStateNormal);
  button->titleLabel()->setFont(Font::systemFontOfSize(15));
  return button;
}

void SwipeButtonCell::addUtilityButtonWithColorTitle(ButtonList& buttons, const Color& color,
                                                     const std::string& title) {
  buttons.push_back(utilityButtonWithColorTitle(color, title));
}

void SwipeButtonCell::setUpSwipe() {
  // The factory, the button setters and layout all call this, so pan_ serves as the sign that the
  // holders and gestures are already in place.
  if (pan_) return;
  auto self = selfAs<SwipeButtonCell>();
  // The holders sit behind the content, above the backgrounds.
  insertSubviewBelowSubview(leftView_, contentView());
  insertSubviewBelowSubview(rightView_, contentView());
  pan_ = PanGestureRecognizer::init();
  pan_->addTargetAction(self, &SwipeButtonCell::handlePan, "handlePan:");
  addGestureRecognizer(pan_);
  tap_ = TapGestureRecognizer::init();
  tap_->addTargetAction(self, &SwipeButtonCell::handleTap, "handleTap:");
  // Off while the cell is closed, so that it takes no part in ordinary taps on the row;
  // moveToState turns it on when a side opens.
  tap_->setEnabled(false);
  addGestureRecognizer(tap_);
}

void SwipeButtonCell::setLeftUtilityButtons(ButtonList buttons) {
  setUpSwipe();
  leftButtons_ = std::move(buttons);
  rebuildButtons(leftButtons_, leftView_, false);
  // With its last button gone, the open side has width 0 and nothing to show, so the cell closes
  // at once without telling the delegate.
  if (state_ == SwipeButtonCellState::Left && leftButtons_.empty())
    moveToState(SwipeButtonCellState::Center, false, false);
  setNeedsLayout();
}

void SwipeButtonCell::setRightUtilityButtons(ButtonList buttons) {
  setUpSwipe();
  rightButtons_ = std::move(buttons);
  rebuildButtons(rightButtons_, rightView_, true);
  if (state_ == SwipeButtonCellState::Right && rightButtons_.empty())
    moveToState(SwipeButtonCellState::Center, false, false);
  setNeedsLayout();
}

// Puts the buttons into their holder and ties each tap to buttonTapped. The list itself is tidied
// at the end, so that it matches what the holder shows.
void SwipeButtonCell::rebuildButtons(ButtonList& buttons, const std::shared_ptr<View>& holder, bool right) {
  for (auto& old : holder->subviews()) old->removeFromSuperview();
  std::weak_ptr<SwipeButtonCell> weak = selfAs<SwipeButtonCell>();
  for (auto& b : buttons) {
    if (!b) continue;
    // A button may be handed in again with a new list; without this removal, each further time
    // would add another action and one tap would be reported repeatedly.
    b->removeTargetActionForControlEvents(static_cast<const View*>(this), kButtonAction, kControlEventTouchUpInside);
    // Used only to compare addresses in buttonTapped, not to reach the button. The cell is
    // captured weakly as well, because it owns the button and a strong capture would keep both
    // alive.
    const Button* key = b.get();
    b->addActionForControlEvents(
        sharedView(),
        [weak, right, key](Control&) {
          if (auto cell = weak.lock()) cell->buttonTapped(right, key);
        },
        kControlEventTouchUpInside, kButtonAction);
    holder->addSubview(b);
  }
  // Null entries count for neither width nor index: from A, null, B the list becomes A, B, and a
  // tap on B reports 1.
  buttons.erase(std::remove(buttons.begin(), buttons.end(), nullptr), buttons.end());
}

void SwipeButtonCell::setUtilityButtonWidth(double w) {
  buttonWidth_ = std::max(0.0, w);
  // An open cell stays fully open at the new width: with two right buttons, going from 80 to 100
  // moves the offset from 160 to 200. A closed cell keeps its offset.
  if (state_ != SwipeButtonCellState::Center) offset_ = state_ == SwipeButtonCellState::Right
                                                             ? sideWidth(state_)
                                                             : -sideWidth(state_);
  setNeedsLayout();
}

void SwipeButtonCell::setCellHeight(double h) {
  cellHeight_ = std::max(0.0, h);
  setNeedsLayout();
}

double SwipeButtonCell::sideWidth(SwipeButtonCellState side) const {
  switch (side) {
    case SwipeButtonCellState::Left: return buttonWidth_ * static_cast<double>(leftButtons_.size());
    case SwipeButtonCellState::Right: return buttonWidth_ * static_cast<double>(rightButtons_.size());
    case SwipeButtonCellState::Center: return 0;
  }
  return 0;
}

// A side without width is refused before the delegate is asked, and without a delegate any side
// with width may open. Closing is not subject to refusal.
bool SwipeButtonCell::mayOpen(SwipeButtonCellState side) {
  if (side == SwipeButtonCellState::Center) return true;
  if (sideWidth(side) <= 0) return false;
  auto d = delegate();
  return !d || d->swipeableTableViewCellCanSwipeToState(*this, side);
}

void SwipeButtonCell::showRightUtilityButtonsAnimated(bool animated) {
  if (!mayOpen(SwipeButtonCellState::Right)) return;
  // Comes after the check, so a refused opening leaves the other cells as they are.
  closeOtherCells();
  moveToState(SwipeButtonCellState::Right, animated, true);
}

void SwipeButtonCell::showLeftUtilityButtonsAnimated(bool animated) {
  if (!mayOpen(SwipeButtonCellState::Left)) return;
  closeOtherCells();
  moveToState(SwipeButtonCellState::Left, animated, true);
}

void SwipeButtonCell::hideUtilityButtonsAnimated(bool animated) {
  // The offset is tested too because during a drag the state can still be Center while the content
  // is already displaced.
  if (state_ == SwipeButtonCellState::Center && offset_ == 0) return;
  moveToState(SwipeButtonCellState::Center, animated, true);
}

void SwipeButtonCell::closeOtherCells() {
  auto d = delegate();
  if (!d || !d->swipeableTableViewCellShouldHideUtilityButtonsOnSwipe(*this)) return;
  auto table = containingTableView();
  if (!table) return;
  for (auto& c : table->visibleCells()) {
    auto other = std::dynamic_pointer_cast<SwipeButtonCell>(c);
    // Each other open cell closes through its own hide method, so its own delegate is told as
    // well.
    if (other && other.get() != this && !other->isUtilityButtonsHidden()) other->hideUtilityButtonsAnimated(true);
  }
}

// State and offset take their final values at once, even when animated; only the frames take time
// to follow. Two buttons 90 wide give 180 for the right side and -180 for the left. The delegate
// is therefore told as the slide starts, not when it has finished.
void SwipeButtonCell::moveToState(SwipeButtonCellState state, bool animated, bool notify) {
  state_ = state;
  offset_ = state == SwipeButtonCellState::Right ? sideWidth(state)
            : state == SwipeButtonCellState::Left ? -sideWidth(state)
                                                  : 0;
  if (tap_) tap_->setEnabled(state != SwipeButtonCellState::Center);
  // Outside a window the frames are set directly, as there is no slide to see.
  if (animated && window()) {
    std::weak_ptr<SwipeButtonCell> weak = selfAs<SwipeButtonCell>();
    View::animateWithDurationAnimations(kSlideDuration, [weak] {
      if (auto cell = weak.lock()) cell->placeSliders();
    });
  } else {
    placeSliders();
  }
  if (notify) {
    if (auto d = delegate()) d->swipeableTableViewCellScrollingToState(*this, state);
  }
}

void SwipeButtonCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  setUpSwipe();
  placeSliders();
}

// Derives the frames from offset_ alone, so it can run at any moment: during a drag, inside an
// animation or from layout.
void SwipeButtonCell::placeSliders() {
  Rect b = bounds();
  // Before the cell has a height of its own, the configured one stands in, so that the buttons are
  // not laid out flat.
  double h = b.height() > 0 ? b.height() : cellHeight_;
  Rect content = contentView()->frame();
  // Runs after the base layout, which would otherwise be free to put the content back in its
  // unshifted place. Only the position changes; the content keeps its width.
  contentView()->setFrame({-offset_, 0, content.width(), content.height() > 0 ? content.height() : h});
  for (auto& bg : {backgroundView(), selectedBackgroundView()})
    if (bg) bg->setFrame({-offset_, 0, b.width(), b.height()});
  double rw = sideWidth(SwipeButtonCellState::Right), lw = sideWidth(SwipeButtonCellState::Left);
  // Each side's buttons come in with the content's edge.
  rightView_->setFrame({b.width() - std::max(0.0, offset_), 0, rw, h});
  // Two left buttons 90 wide at offset -60 put the holder at -180 + 60 = -120, so its last 60
  // points show. On the right, a cell 320 wide at offset 60 has its holder at 260.
  leftView_->setFrame({-lw + std::max(0.0, -offset_), 0, lw, h});
  // At offset 0 both holders are hidden, so no button lies under a closed cell's content.
  rightView_->setHidden(offset_ <= 0);
  leftView_->setHidden(offset_ >= 0);
  for (size_t i = 0; i < rightButtons_.size(); ++i)
    rightButtons_[i]->setFrame({buttonWidth_ * static_cast<double>(i), 0, buttonWidth_, h});
  for (size_t i = 0; i < leftButtons_.size(); ++i)
    leftButtons_[i]->setFrame({buttonWidth_ * static_cast<double>(i), 0, buttonWidth_, h});
}

void SwipeButtonCell::prepareForReuse() {
  TableViewCell::prepareForReuse();
  dragging_ = false;
  // A recycled cell must start closed for its new row. That is not a user's action, so there is no
  // animation and no notice to the delegate.
  moveToState(SwipeButtonCellState::Center, false, false);
}

bool SwipeButtonCell::gestureRecognizerShouldBegin(GestureRecognizer& g) {
  if (&g == tap_.get()) return state_ != SwipeButtonCellState::Center;
  if (&g != pan_.get()) return TableViewCell::gestureRecognizerShouldBegin(g);
  Point t = pan_->translationInView(this);
  // Up and down belong to the table.
  if (std::abs(t.x) <= std::abs(t.y)) return false;
  // An open cell accepts a sideways pan in either direction, since it may be the one that closes
  // it.
  if (state_ != SwipeButtonCellState::Center) return true;
  // Moving the finger left uncovers the right buttons, and moving it right uncovers the left ones.
  return mayOpen(t.x < 0 ? SwipeButtonCellState::Right : SwipeButtonCellState::Left);
}

void SwipeButtonCell::handlePan(GestureRecognizer& g) {
  auto& pan = static_cast<PanGestureRecognizer&>(g);
  switch (g.state()) {
    case GestureRecognizerState::Began:
      dragging_ = true;
      // The drag is measured from where the content stood: from 180, a move of 50 to the right
      // gives 130, so an open cell does not jump when it is grabbed.
      dragStartOffset_ = offset_;
      // Keeps the table from scrolling under the sideways drag; the end of the pan turns scrolling
      // on again.
      if (auto table = containingTableView()) table->setScrollEnabled(false);
      [[fallthrough]];
    case GestureRecognizerState::Changed: {
      if (!dragging_) return;
      double want = dragStartOffset_ - pan.translationInView(this).x;
      // The side that is already open is not put to the delegate again, so a refusal cannot snap
      // it shut in mid-drag. A side that may not open gets a limit of 0, which stops the content
      // at the closed position.
      double maxRight = state_ == SwipeButtonCellState::Right || mayOpen(SwipeButtonCellState::Right)
                            ? sideWidth(SwipeButtonCellState::Right)
                            : 0;
      double maxLeft = state_ == SwipeButtonCellState::Left || mayOpen(SwipeButtonCellState::Left)
                           ? sideWidth(SwipeButtonCellState::Left)
                           : 0;
      offset_ = std::clamp(want, -maxLeft, maxRight);
      placeSliders();
      break;
    }
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled: {
      if (!dragging_) return;
      dragging_ = false;
      if (auto table = containingTableView()) table->setScrollEnabled(true);
      // A cancelled pan keeps this target, so it closes the cell even if a side was open when the
      // pan began.
      SwipeButtonCellState target = SwipeButtonCellState::Center;
      if (g.state() == GestureRecognizerState::Ended) {
        double rw = sideWidth(SwipeButtonCellState::Right), lw = sideWidth(SwipeButtonCellState::Left);
        // Half of the side's width is enough to open it: with 180 in all, 90 opens and 89 falls
        // back. The test for a positive offset keeps a side of width 0 from passing as open.
        if (offset_ > 0 && offset_ >= rw / 2) target = SwipeButtonCellState::Right;
        if (offset_ < 0 && -offset_ >= lw / 2) target = SwipeButtonCellState::Left;
      }
      bool changed = target != state_;
      if (changed && target != SwipeButtonCellState::Center) closeOtherCells();
      // Called even when the state is the same, because the content must still slide from where
      // the finger left it to its resting place; the delegate hears only of a real change.
      moveToState(target, true, changed);
      break;
    }
    default: break;
  }
}

void SwipeButtonCell::handleTap(GestureRecognizer& g) {
  if (g.state() != GestureRecognizerState::Ended) return;
  hideUtilityButtonsAnimated(true);
}

void SwipeButtonCell::buttonTapped(bool right, const Button* button) {
  const ButtonList& list = right ? rightButtons_ : leftButtons_;
  // The index is looked up at the time of the tap, so it is the button's place in the present
  // list.
  auto it = std::find_if(list.begin(), list.end(), [button](const auto& b) { return b.get() == button; });
  if (it == list.end()) return;  // a button of an earlier row
  int index = static_cast<int>(it - list.begin());
  // Keep the cell while the delegate may remove its row.
  auto self = selfAs<SwipeButtonCell>();
  auto d = delegate();
  // The tap is passed on and nothing more: closing the cell afterwards is not done here.
  if (!d) return;
  if (right)
    d->swipeableTableViewCellDidTriggerRightUtilityButtonWithIndex(*this, index);
  else
    d->swipeableTableViewCellDidTriggerLeftUtilityButtonWithIndex(*this, index);
}

namespace testing {
// Takes the same path as the show and hide methods but without animation, so the frames are final
// on return. A side that has no buttons or is refused by the delegate leaves the state as it was,
// and the comparison reports that.
bool simulateSwipeOpen(SwipeButtonCell& cell, SwipeButtonCellState side) {
  if (side == SwipeButtonCellState::Center) {
    cell.hideUtilityButtonsAnimated(false);
    return true;
  }
  if (side == SwipeButtonCellState::Right)
    cell.showRightUtilityButtonsAnimated(false);
  else
    cell.showLeftUtilityButtonsAnimated(false);
  return cell.cellState() == side;
}
}  // namespace testing

}  // namespace platform::ui
