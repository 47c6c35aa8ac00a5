/*
 * Builds a row once and then lets plain setters push values into its subviews. The factory makes
 * the cell and runs setupCell, which creates the subviews that the setters and the layout code
 * dereference, so it has to come first. Each setter also stores its value, and a reused cell is
 * refilled by calling the setters again. Frames are worked out in layoutSubviews, starting from
 * the icon because both corner marks are placed from its frame.
 */
#include "feed/screens/QZMessageViewCell.h"

#include "dazarur_common/Classes/View/UIView+Blur.h"
#include "dazarur_common/Classes/Views/QZBadgeIndicatorView.h"
#include "platform/ui/Image.h"

using namespace platform::ui;

namespace {
// The highlighted colour is what turns the text white once setSelectedAnimated marks the label
// highlighted.
std::shared_ptr<Label> messageCellLabel(double size, LineBreakMode mode) {
  auto label = Label::initWithFrame({});
  label->setBackgroundColor(Color::clearColor());
  label->setTextColor(Color::blackColor());
  label->setHighlightedTextColor(Color::whiteColor());
  label->setFont(Font::systemFontOfSize(size));
  label->setLineBreakMode(mode);
  return label;
}
}  // namespace

std::shared_ptr<QZMessageViewCell> QZMessageViewCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                                   const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<QZMessageViewCell>(style, reuseIdentifier);
  cell->setupCell();
  return cell;
}

void QZMessageViewCell::setupCell() {
  setBackgroundColor(Color(237 / 255.0, 237 / 255.0, 237 / 255.0, 1));
  iconImageView_ = ImageView::initWithFrame({});
  bageImageView_ = QZBadgeIndicatorView::initWithFrame({});
  bageImageView_->setBadgeBackgroundImage(QZBadgeIndicatorView::redBadgeBackgroundImage());
  bageImageView_->setBadgeColor(Color::whiteColor());
  bageImageView_->setbadgeTextFont(Font::systemFontOfSize(13));
  nameLabel_ = messageCellLabel(16, LineBreakMode::TruncateMiddle);
  contentLabel_ = messageCellLabel(14, LineBreakMode::TruncateTail);
  contentLabel_->setNumberOfLines(1);
  dateLabel_ = messageCellLabel(13, LineBreakMode::TruncateTail);
  dateLabel_->setTextAlignment(TextAlignment::Right);
  tipBadgeView_ = ImageView::initWithImage(Image::imageNamed("new_oranage.png"));
  tipBadgeView_->setHidden(true);
  // The order decides stacking: both marks come after the icon, so they draw over the corner they
  // overlap.
  for (const std::shared_ptr<View>& v :
       std::initializer_list<std::shared_ptr<View>>{iconImageView_, nameLabel_, contentLabel_, dateLabel_, bageImageView_,
                                                    tipBadgeView_})
    contentView()->addSubview(v);
  UIView_Blur::addBorderAtPosition(sharedView(), 4);
}

void QZMessageViewCell::setTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  nameLabel_->setText(title);
}

// Compares pointers, not pixels: another Image object with the same picture is still assigned.
void QZMessageViewCell::setImage(const std::shared_ptr<Image>& image) {
  if (image == image_) return;
  image_ = image;
  iconImageView_->setImage(image);
}

void QZMessageViewCell::setContent(const std::string& content) {
  content_ = content;
  contentLabel_->setText(content);
  setNeedsLayout();
}

void QZMessageViewCell::setDate(const std::string& date) {
  date_ = date;
  dateLabel_->setText(date);
  setNeedsLayout();
}

// A new value can change the badge's content size, so a visible badge is placed at once instead of
// waiting for the next layout pass.
void QZMessageViewCell::setBadgeValue(int value) {
  badgeValue_ = value;
  bageImageView_->setBadgeValue(value);
  if (bageImageView_->badgeIndicatorVisible()) layoutBadgeIndicatorView();
}

void QZMessageViewCell::setShowbadgeTips(bool show) {
  showbadgeTips_ = show;
  tipBadgeView_->setHidden(!show);
}

void QZMessageViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double W = bounds().width(), H = bounds().height();
  iconImageView_->setFrame({10, (H - 48) / 2, 48, 48});
  // Name and date share what is left after the icon and three gaps of 10. At a width of 320 each
  // gets (320 - 78) / 2 = 121, so the date starts at 189 and ends at 310.
  const double half = (W - 30 - 48) / 2;
  nameLabel_->setFrame({68, 10, half, 16});
  dateLabel_->setFrame({68 + half, 10, half, 16});
  // Supplies the height only; the width is then fixed at 195.
  contentLabel_->sizeToFit();
  contentLabel_->setFrame({68, 38, 195, contentLabel_->frame().height()});
  const Rect icon = iconImageView_->frame();
  tipBadgeView_->sizeToFit();
  tipBadgeView_->setCenter({icon.maxX() - 2, icon.maxY() - 2});
  if (bageImageView_->badgeIndicatorVisible()) layoutBadgeIndicatorView();
}

// Centres the badge 4 left of and 6 above the icon's lower right corner, so the icon's frame must
// be set first. In a row 70 high that corner is (58, 59) and the badge's centre (54, 53).
void QZMessageViewCell::layoutBadgeIndicatorView() {
  Size s = bageImageView_->getBadgeContentSize();
  const Rect icon = iconImageView_->frame();
  bageImageView_->setFrame({icon.maxX() - 4 - s.width / 2, icon.maxY() - 6 - s.height / 2, s.width, s.height});
}

void QZMessageViewCell::setSelectedAnimated(bool selected, bool animated) {
  TableViewCell::setSelectedAnimated(selected, animated);
  for (const auto& label : {nameLabel_, contentLabel_, dateLabel_}) label->setHighlighted(selected);
}
