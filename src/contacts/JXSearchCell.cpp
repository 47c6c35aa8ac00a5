/*
 * Builds and fills a search result row. A new hit is turned into a person by a store query,
 * setPerson keeps that person and asks for a layout, and layoutSubviews then writes the avatar,
 * the texts and the widths that depend on them. The labels therefore show a new person only after
 * the next layout pass.
 */
#include "contacts/JXSearchCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "foundation/UIDevice+Additions.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "platform/core/Text.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::Screen;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellStyle;
using platform::ui::View;
using UIColor_QZAddition::colorWithRGB;

JXSearchCell::JXSearchCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<JXSearchCell> JXSearchCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                         const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<JXSearchCell>(style, reuseIdentifier);
  // The subviews come from setUp and not from the constructor; layoutSubviews uses them unchecked,
  // so a cell must pass through here or through a subclass factory that also calls setUp.
  cell->setUp();
  return cell;
}

void JXSearchCell::setUp() {
  setBackgroundColor(Color::clearColor());
  auto selected = View::init();
  selected->setBackgroundColor(colorWithRGB(0xE5E5E5));
  setSelectedBackgroundView(selected);
  headerImageView_ = JXPersonHeaderImageView::initWithFrame({10, 10, 48, 48});
  contentView()->addSubview(headerImageView_);
  const bool tall = UIDevice_Additions::isAboveiOSVersion(9.0);
  auto label = [this](double size, unsigned rgb) {
    auto l = Label::init();
    l->setFont(Font::systemFontOfSize(size));
    l->setTextColor(colorWithRGB(rgb));
    l->setBackgroundColor(Color::clearColor());
    contentView()->addSubview(l);
    return l;
  };
  nameLabel_ = label(16, 0x000000);
  nameLabel_->setFrame({68, 12, 100, tall ? 24.0 : 20.0});
  phoneLabel_ = label(14, 0x808080);
  // Starts where the name ends: y 36 under the 24-point name, y 32 under the 20-point one.
  phoneLabel_->setFrame({68, nameLabel_->frame().maxY(), 232, 20});
  pinyinLabel_ = label(14, 0x808080);
  pinyinLabel_->setFrame(phoneLabel_->frame());
  departmentLabel_ = label(14, 0xAEAEAE);
  separateLineImageView_ = ImageView::initWithImage(JXImageUtil::cellSeparateLineImage());
  contentView()->addSubview(separateLineImageView_);
}

void JXSearchCell::setSearchResult(const std::shared_ptr<T9SearchResult>& result) {
  // Compares pointers, not contents: the same hit object given again skips the store query.
  if (result == searchResult_) return;
  searchResult_ = result;
  setPerson(JXDataBaseDao::sharedDatabaseDaoInstance()->queryPersonWithResult(result));
}

void JXSearchCell::setPerson(const std::shared_ptr<PersonSimpleDataModel>& person) {
  person_ = person;
  setNeedsLayout();
}

void JXSearchCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  headerImageView_->setPerson(person_);
  const std::string name = person_ ? person_->personName() : std::string();
  // 18 points a character, at most 100.
  const double nameWidth = std::min(100.0, 18.0 * static_cast<double>(platform::text::length16(name)));
  Rect n = nameLabel_->frame();
  nameLabel_->setFrame({n.minX(), n.minY(), nameWidth, n.height()});
  nameLabel_->setText(name);
  const double screenWidth = Screen::mainScreen().bounds().width();
  // A three-character name is 54 wide, so the department starts at 68 + 54 + 10 = 132.
  const double departmentX = nameLabel_->frame().maxX() + 10;
  // Fills the row up to 15 points from the screen's right edge: on a 320-point screen a start at
  // 132 leaves 173. The lower bound of 0 keeps the width from going negative on a narrow screen.
  departmentLabel_->setFrame({departmentX, n.minY(), std::max(0.0, screenWidth - 15 - departmentX), n.height()});
  departmentLabel_->setText(person_ ? person_->department() : std::string());
  phoneLabel_->setText(person_ ? person_->jobTitle() : std::string());
  const Rect b = bounds();
  // Placed at each layout because it depends on the row's final height and width.
  separateLineImageView_->setFrame({0, b.height() - 1, b.width(), 1});
}
