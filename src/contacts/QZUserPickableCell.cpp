/*
 * Draws a check box at the right edge of a user row and splits the row's touches at that box. The
 * factory adds the image view and a tap recogniser whose delegate is the cell itself;
 * layoutSubviews places the box, and its frame then decides which touches the recogniser gets.
 */
#include "contacts/QZUserPickableCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "platform/ui/Event.h"

using platform::ui::GestureRecognizer;
using platform::ui::GestureRecognizerDelegate;
using platform::ui::ImageView;
using platform::ui::Rect;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellStyle;
using platform::ui::TapGestureRecognizer;
using platform::ui::Touch;

std::shared_ptr<QZUserPickableCell> QZUserPickableCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                                     const std::string& reuseIdentifier) {
  // Cells must come from this factory: the other methods use pickedImageView_ without a null
  // check.
  auto cell = TableViewCell::makeCell<QZUserPickableCell>(style, reuseIdentifier);
  cell->setUp();
  cell->pickedImageView_ = ImageView::initWithImage(JXImageUtil::imageNamed(kCheckboxImage));
  cell->pickedImageView_->sizeToFit();
  cell->contentView()->addSubview(cell->pickedImageView_);
  auto tap = TapGestureRecognizer::init();
  tap->addTargetAction(cell, &QZUserPickableCell::tapped, "tapped:");
  tap->setDelegate(std::static_pointer_cast<GestureRecognizerDelegate>(cell));
  cell->addGestureRecognizer(tap);
  return cell;
}

void QZUserPickableCell::setPicked(bool picked) {
  // A new cell starts unpicked with the empty box image, so flag and image agree from the start
  // and an unchanged state needs no image load.
  if (picked == picked_) return;
  picked_ = picked;
  pickedImageView_->setImage(JXImageUtil::imageNamed(picked ? kCheckedImage : kCheckboxImage));
}

bool QZUserPickableCell::gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch& touch) {
  // With the box starting at x 283, a touch at 277 starts the tap and one at 278 does not.
  return touch.locationInView(this).x < pickedImageView_->frame().minX() - 5;
}

void QZUserPickableCell::tapped() {
  if (auto d = delegate()) d->didTapUserCell(*this);
}

void QZUserPickableCell::layoutSubviews() {
  QZNetworkUserBaseCell::layoutSubviews();
  const Rect content = contentView()->bounds();
  const Rect box = pickedImageView_->frame();
  // The box keeps 13 points from the cell's right edge: a 24 point box in a 320 point cell starts
  // at 283. It is centred on the content height.
  pickedImageView_->setFrame({bounds().width() - 13 - box.width(), (content.height() - box.height()) / 2, box.width(),
                              box.height()});
}
