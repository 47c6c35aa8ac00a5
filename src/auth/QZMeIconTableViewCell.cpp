/*
 * Builds a table row whose five subviews are created on first access and placed with fixed frames.
 * The factory asks for each of them once, so a finished cell has them all in its content view,
 * with the badge picture and its text hidden. Fill in the title before turning the badge on,
 * because the switch measures the title's text and lines the badge up behind it.
 */
#include "auth/QZMeIconTableViewCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

using namespace platform::ui;

std::shared_ptr<QZMeIconTableViewCell> QZMeIconTableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                                           const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<QZMeIconTableViewCell>(style, reuseIdentifier);
  cell->contentView()->addSubview(cell->imageViewIcon());
  cell->contentView()->addSubview(cell->labelTitle());
  cell->contentView()->addSubview(cell->labelSubTitle());
  // The badge picture goes in before its text, so that the text is drawn on top of it.
  cell->contentView()->addSubview(cell->imageViewAdmin());
  cell->contentView()->addSubview(cell->labelAdmin());
  return cell;
}

const std::shared_ptr<ImageView>& QZMeIconTableViewCell::imageViewIcon() {
  if (!imageViewIcon_) {
    imageViewIcon_ = ImageView::initWithFrame({16, 14, 62, 62});
    imageViewIcon_->setBackgroundColor(Color::redColor());
    imageViewIcon_->layer()->setCornerRadius(3);
    // Without clipping, a picture would cover the rounded corners.
    imageViewIcon_->setClipsToBounds(true);
  }
  return imageViewIcon_;
}

const std::shared_ptr<Label>& QZMeIconTableViewCell::labelTitle() {
  if (!labelTitle_) {
    labelTitle_ = Label::initWithFrame({88, 22, 120, 25});
    labelTitle_->setBackgroundColor(Color::whiteColor());
    labelTitle_->setFont(Font::systemFontOfSize(16));
  }
  return labelTitle_;
}

const std::shared_ptr<Label>& QZMeIconTableViewCell::labelSubTitle() {
  if (!labelSubTitle_) {
    labelSubTitle_ = Label::initWithFrame({88, 48, 200, 20});
    labelSubTitle_->setBackgroundColor(Color::clearColor());
    labelSubTitle_->setFont(Font::systemFontOfSize(14));
    labelSubTitle_->setTextColor(Color::colorWithWhiteAlpha(0.427, 1));
  }
  return labelSubTitle_;
}

const std::shared_ptr<ImageView>& QZMeIconTableViewCell::imageViewAdmin() {
  if (!imageViewAdmin_) {
    imageViewAdmin_ = ImageView::initWithImage(JXImageUtil::imageNamed(kAdminImage));
    imageViewAdmin_->sizeToFit();
    const Size s = imageViewAdmin_->frame().size;
    // A provisional place: the title ends at 88 + 120 = 208, so the badge waits at x = 218 until
    // setBAdmin(true) moves it. Going through labelTitle() creates the title if it does not exist
    // yet.
    imageViewAdmin_->setFrame({labelTitle()->frame().maxX() + 10, 22, s.width, s.height});
    imageViewAdmin_->setHidden(true);
  }
  return imageViewAdmin_;
}

const std::shared_ptr<Label>& QZMeIconTableViewCell::labelAdmin() {
  if (!labelAdmin_) {
    labelAdmin_ = Label::initWithFrame({labelTitle()->frame().maxX() + 10, 18, 50, 25});
    labelAdmin_->setText(kAdminText);
    labelAdmin_->setFont(Font::systemFontOfSize(10));
    labelAdmin_->setTextColor(Color::whiteColor());
    labelAdmin_->setBackgroundColor(Color::clearColor());
    labelAdmin_->setHidden(true);
  }
  return labelAdmin_;
}

void QZMeIconTableViewCell::setBAdmin(bool admin) {
  bAdmin_ = admin;
  if (!admin) {
    imageViewAdmin()->setHidden(true);
    labelAdmin()->setHidden(true);
    return;
  }
  const Rect t = labelTitle()->frame();
  labelTitle()->sizeToFit();
  const Size fitted = labelTitle()->frame().size;
  // Keeps just the fitted width; origin and height go back to their old values, so the title stays
  // on its line.
  labelTitle()->setFrame({t.minX(), t.minY(), fitted.width, t.height()});
  const double right = labelTitle()->frame().maxX();
  const Rect i = imageViewAdmin()->frame(), l = labelAdmin()->frame();
  // A title fitted to 32 points ends at 88 + 32 = 120, which puts the picture at 128 and the text
  // at 132, 4 points inside it.
  imageViewAdmin()->setFrame({right + 8, i.minY(), i.width(), i.height()});
  labelAdmin()->setFrame({right + 12, l.minY(), l.width(), l.height()});
  imageViewAdmin()->setHidden(false);
  labelAdmin()->setHidden(false);
}
