/*
 * Lays out an icon and a one-line hint as a centred pair whose position depends on the width of
 * the text. Layout widens the label, sets the hint, and the label reports the text's width through
 * its delegate, which is this view; the callback then places icon and label. The frames given at
 * creation are only starting values.
 */
#include "Classes/Modules/User/Vote/QZVoteCellHeadView.h"

#include "Classes/Modules/User/Vote/QZVoteCell.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "platform/ui/ImageView.h"

using namespace platform::ui;

std::shared_ptr<QZVoteCellHeadView> QZVoteCellHeadView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZVoteCellHeadView>();
  v->setFrame(frame);
  v->setBackgroundColor(Color(237 / 255.0, 237 / 255.0, 237 / 255.0, 1));
  v->alter_ = ImageView::initWithFrame({0, (frame.height() - 16) / 2, 16, 16});
  v->alter_->setImage(JXImageUtil::imageNamed(kAlterImageName));
  v->addSubview(v->alter_);
  // The 40 points kept back leave room beside the text for the icon and the gap, 16 + 7 = 23
  // points.
  v->content_ = SingleLineScaleLab::initWithFrame({0, (frame.height() - 20) / 2, frame.width() - 40, 20});
  v->content_->setFont(Font::systemFontOfSize(14));
  v->content_->setTextColor(Color(109 / 255.0, 109 / 255.0, 109 / 255.0, 1));
  v->content_->setBackgroundColor(Color::clearColor());
  v->addSubview(v->content_);
  auto image = JXImageUtil::imageNamed(QZVoteCell::kSeperatorImageName);
  if (image) {
    const Size s = image->size();
    image = image->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(s.width / 2), static_cast<int>(s.height / 2));
  }
  v->seperator_ = ImageView::initWithImage(image);
  v->addSubview(v->seperator_);
  return v;
}

void QZVoteCellHeadView::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  seperator_->setFrame({0, b.height() - 1, b.width(), 1});
  // The delegate is set before the text, so a width reported while the text is being set reaches
  // this view. shared_from_this needs the view to be owned by a shared_ptr, as initWithFrame makes
  // it.
  content_->setDelegate_(std::static_pointer_cast<QZVoteCellHeadView>(shared_from_this()));
  // The label measures within its own width: give it the room back first.
  Rect label = content_->frame();
  label.size.width = b.width() - 40;
  content_->setFrame(label);
  content_->setText(alterText_.value_or(""));
}

void QZVoteCellHeadView::singleLineScaleLabTextWidth(SingleLineScaleLab&, float textWidth) {
  const double w = textWidth;
  Rect icon = alter_->frame();
  // In a view 320 wide with text 100 wide, icon, gap and text take 123, so the icon starts at
  // 98.5, the label at 121.5, and 98.5 points stay free on the right.
  icon.origin.x = bounds().width() / 2 - (w + icon.width() + kGap) / 2;
  alter_->setFrame(icon);
  Rect label = content_->frame();
  label.origin.x = icon.maxX() + kGap;
  label.size.width = w;
  content_->setFrame(label);
}
