/*
 * Builds the row's subviews once and refills them for each colleague. The owner stores a person
 * with `setPerson`, which changes nothing on screen, then calls `update`, which copies the person
 * into the views and asks for a layout. Subviews are created without frames, and `layoutSubviews`
 * alone places them from the row's current size.
 */
#include "contacts/QZABPersonCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "platform/ui/Font.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::TableViewCell;

std::shared_ptr<QZABPersonCell> QZABPersonCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                             const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<QZABPersonCell>(style, reuseIdentifier);
  cell->_setupABPersonCell();
  return cell;
}

void QZABPersonCell::_setupABPersonCell() {
  avatarView_ = QZUserAvatarView::avatarView();
  // Taps go to the row.
  avatarView_->setUserInteractionEnabled(false);
  contentView()->addSubview(avatarView_);
  auto label = [this](double size) {
    auto l = Label::initWithFrame({});
    l->setFont(Font::systemFontOfSize(size));
    l->setTextColor(Color::blackColor());
    l->setHighlightedTextColor(Color::whiteColor());
    l->setBackgroundColor(Color::clearColor());
    contentView()->addSubview(l);
    return l;
  };
  nameLabel_ = label(16);
  departmentLabel_ = label(14);
  starView_ = ImageView::initWithImage(JXImageUtil::imageNamed(kStarImage));
  starView_->setHidden(true);
  contentView()->addSubview(starView_);
  auto line = JXImageUtil::imageNamed(kSeparatorImage);
  // The one-point caps let the line image stretch to the full row width; a missing image leaves an
  // empty view instead of a null dereference.
  separatorImageView_ = ImageView::initWithImage(line ? line->stretchableImageWithLeftCapWidthTopCapHeight(1, 1) : nullptr);
  contentView()->addSubview(separatorImageView_);
}

void QZABPersonCell::update(bool showStar) {
  avatarView_->setAvatarDataSource(person_);
  // Without a person both texts become empty, so a reused row keeps nothing of its last colleague.
  nameLabel_->setText(person_ ? person_->name.value_or("") : "");
  departmentLabel_->setText(person_ ? person_->department.value_or("") : "");
  nameLabel_->sizeToFit();
  departmentLabel_->sizeToFit();
  starView_->setHidden(!(showStar && person_ && person_->favorited));
  setNeedsLayout();
}

void QZABPersonCell::setSelectedAnimated(bool selected, bool animated) {
  TableViewCell::setSelectedAnimated(selected, animated);
  // Setup gave both labels a white highlighted colour, so selecting the row turns their text from
  // black to white.
  nameLabel_->setHighlighted(selected);
  departmentLabel_->setHighlighted(selected);
}

void QZABPersonCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double h = contentView()->bounds().height(), w = bounds().width();
  // For a content height of 64 the avatar starts at y 8, the name covers 12 to 28 and the
  // department 40 to 55. Both texts end at x 263, whatever the row's width.
  avatarView_->setFrame({10, (h - 48) / 2, 48, 48});
  nameLabel_->setFrame({68, h / 2 - 20, 195, 16});
  departmentLabel_->setFrame({68, h / 2 + 8, 195, 15});
  const auto star = starView_->image() ? starView_->image()->size() : platform::ui::Size{};
  starView_->setFrame({w - 14 - star.width, (h - star.height) / 2, star.width, star.height});
  separatorImageView_->setFrame({0, h - 1, w, 1});
}
