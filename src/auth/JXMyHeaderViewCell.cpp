/*
 * Builds a table row in one of two layouts, chosen by a type string, and fills it from the shared
 * config's user. The factory creates the views once; layoutSubviews then only fits the accessory
 * and the separator to the current bounds. The selection and accessory setters install their own
 * views before passing the value to the base class.
 */
#include "auth/JXMyHeaderViewCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "media/UIImageView+PixvaneScale.h"
#include "platform/core/Format.h"
#include "platform/core/Url.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"

using namespace platform::ui;

std::shared_ptr<JXMyHeaderViewCell> JXMyHeaderViewCell::initWithStyleReuseIdentifier(const std::string& cellType,
                                                                                     const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<JXMyHeaderViewCell>(TableViewCellStyle::Value1, reuseIdentifier);
  cell->setBackgroundColor(Color::clearColor());
  cell->cellType_ = cellType;
  cell->setSelectionStyle(TableViewCellSelectionStyle::Blue);
  const double width = Screen::mainScreen().bounds().width();
  cell->bgImageView_ = ImageView::initWithFrame({0, 0, width, 194.5});
  if (auto pattern = JXImageUtil::imageNamed(kBackgroundImage))
    cell->bgImageView_->setBackgroundColor(Color::colorWithPatternImage(pattern));
  cell->addSubview(cell->bgImageView_);
  // The user and its fields may be unset, so the reads below fall back to an empty string.
  auto user = PUXConfig::sharedConfig()->user();
  // The photo is centred on the background's lower edge: 151.5 + 43 = 194.5. The corner radius of
  // 43 is half of 86, which makes it round.
  cell->headImageView_ = ImageView::initWithFrame({17, 151.5, 86, 86});
  UIImageView_PixvaneScale::setImageWithURLPlaceholderImageScale(
      cell->headImageView_, platform::URL::URLWithString(user && user->photoUrl() ? *user->photoUrl() : std::string()),
      JXImageUtil::headerDefaultImage(), 0);
  cell->headImageView_->layer()->setCornerRadius(43);
  cell->headImageView_->setClipsToBounds(true);
  cell->headImageView_->layer()->setBorderWidth(4);
  cell->headImageView_->layer()->setBorderColor(Color::whiteColor());
  cell->addSubview(cell->headImageView_);
  const Color ink(0.18, 0.2, 0.24);
  if (cellType == kLeftType) {
    cell->nameLabel_ = Label::initWithFrame({115, 198, 100, 20});
    cell->nameLabel_->setFont(Font::fontWithNameSize("Helvetica-Bold", 17));
    cell->nameLabel_->setTextColor(ink);
    cell->nameLabel_->setText(user && user->name() ? *user->name() : std::string());
    cell->jxAccountLabel_ = Label::initWithFrame({115, 230, 150, 15});
    cell->jxAccountLabel_->setFont(Font::systemFontOfSize(12));
    cell->jxAccountLabel_->setTextColor(ink);
    cell->jxAccountLabel_->setText(
        platform::format(kAccountFormat, {std::string(kProductName), user && user->petName() ? *user->petName() : std::string()}));
    cell->jxAccountLabel_->setHidden(true);
  } else if (cellType == kRightType) {
    cell->nameLabel_ = Label::initWithFrame({15, 30, 100, 20});
    cell->nameLabel_->setFont(Font::systemFontOfSize(16));
    cell->nameLabel_->setTextColor(Color::colorWithWhiteAlpha(0.478, 1));
    cell->nameLabel_->setText(kAvatarRowTitle);
    // Replaces the large frame set above: on a 320 wide screen the photo runs from x 235 to 286.
    cell->headImageView_->setFrame({width - 85, 10, 51, 51});
  }
  // The right layout has no account label and an unknown type has neither label, so null entries
  // are passed over.
  for (const auto& label : {cell->nameLabel_, cell->jxAccountLabel_})
    if (label) {
      label->setBackgroundColor(Color::clearColor());
      cell->addSubview(label);
    }
  // layoutSubviews uses this view without a null test, so it has to exist before the first layout.
  cell->separateLineImageView_ = ImageView::initWithImage(JXImageUtil::cellSeparateLineImage());
  cell->contentView()->addSubview(cell->separateLineImageView_);
  return cell;
}

// A style other than None gets a light grey selected background and None removes it, so the
// factory's Blue also shows as grey.
void JXMyHeaderViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
  if (style != TableViewCellSelectionStyle::None) {
    auto selected = View::init();
    selected->setBackgroundColor(Color::colorWithWhiteAlpha(0.898, 1));
    setSelectedBackgroundView(selected);
  } else {
    setSelectedBackgroundView(nullptr);
  }
  TableViewCell::setSelectionStyle(style);
}

// Only the disclosure indicator gets an arrow view, with a second image for the highlighted state.
// Its 15 by 15 frame supplies the size that layoutSubviews keeps.
void JXMyHeaderViewCell::setAccessoryType(TableViewCellAccessoryType type) {
  if (type == TableViewCellAccessoryType::DisclosureIndicator) {
    auto arrow = ImageView::initWithImageHighlightedImage(JXImageUtil::cellAccessoryDisclosureIndicatorImageWithState(0),
                                                          JXImageUtil::cellAccessoryDisclosureIndicatorImageWithState(1));
    arrow->setFrame({0, 0, 15, 15});
    setAccessoryView(arrow);
  } else {
    setAccessoryView(nullptr);
  }
  TableViewCell::setAccessoryType(type);
}

void JXMyHeaderViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const Rect b = bounds();
  // With a space of 30 and a 320 wide row, a 15 wide arrow moves to x 290 and ends at 305. The
  // separator below starts at 15, is 290 wide and ends at 305 too.
  if (auto accessory = accessoryView()) {
    const Rect a = accessory->frame();
    accessory->setFrame({b.width() - a.width() - (separateLineSpace_ - 15), a.minY(), a.width(), a.height()});
  }
  separateLineImageView_->setFrame({15, b.height() - 1, b.width() - separateLineSpace_, 1});
}
