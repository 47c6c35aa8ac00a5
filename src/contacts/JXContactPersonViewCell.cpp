/*
 * Builds, fills and lays out a contact row and paints its background. The factory creates the
 * subviews once through setUp(); setPerson() and setDisplayDepartment() then change the stored
 * state and request a layout. The layout pass works out the frames, the department text and the
 * administrator mark from that state. The cell's own backgrounds are clear, so the fill and bottom
 * line painted by drawRect() stay visible.
 */
#include "contacts/JXContactPersonViewCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "platform/ui/GraphicsContext.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::GraphicsContext;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellStyle;
using platform::ui::TextAlignment;
using platform::ui::View;
using platform::ui::kAutoresizingFlexibleHeight;
using platform::ui::kAutoresizingFlexibleWidth;
using UIColor_QZAddition::colorWithRGB;

JXContactPersonViewCell::JXContactPersonViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<JXContactPersonViewCell> JXContactPersonViewCell::initWithStyleReuseIdentifier(
    TableViewCellStyle style, const std::string& reuseIdentifier) {
  // The constructor creates no subviews, and the other methods use them without null checks, so
  // setUp() has to run before the row is handed out.
  auto cell = TableViewCell::makeCell<JXContactPersonViewCell>(style, reuseIdentifier);
  cell->setUp();
  return cell;
}

void JXContactPersonViewCell::setUp() {
  setBackgroundColor(Color::clearColor());
  contentView()->setBackgroundColor(Color::clearColor());
  auto selected = View::init();
  selected->setBackgroundColor(colorWithRGB(0xDDDDDD));
  setSelectedBackgroundView(selected);
  headerImageView_ = JXPersonHeaderImageView::init();
  headerImageView_->layer()->setCornerRadius(2);
  // Clipping is what cuts the avatar's content to the rounded corners.
  headerImageView_->setClipsToBounds(true);
  contentView()->addSubview(headerImageView_);
  nameLabel_ = Label::init();
  nameLabel_->setFont(Font::fontWithNameSize("Helvetica-Bold", 16));
  nameLabel_->setTextColor(Color::blackColor());
  nameLabel_->setBackgroundColor(Color::clearColor());
  contentView()->addSubview(nameLabel_);
  departmentLabel_ = Label::init();
  departmentLabel_->setFont(Font::systemFontOfSize(14));
  departmentLabel_->setTextColor(colorWithRGB(0x808080));
  departmentLabel_->setBackgroundColor(Color::clearColor());
  contentView()->addSubview(departmentLabel_);
  auto arrow = JXImageUtil::imageNamed(kArrowImage);
  // One picture serves both states, so the arrow does not change when the row is highlighted.
  accessoryImageView_ = ImageView::initWithImageHighlightedImage(arrow, arrow);
  contentView()->addSubview(accessoryImageView_);
  managerImage_ = ImageView::initWithImage(JXImageUtil::imageNamed(kManagerImage));
  auto mark = Label::initWithFrame(managerImage_->bounds());
  mark->setText(kManagerText);
  mark->setFont(Font::systemFontOfSize(10));
  mark->setTextColor(Color::whiteColor());
  mark->setTextAlignment(TextAlignment::Center);
  mark->setBackgroundColor(Color::clearColor());
  // The text area stretches with the picture below it, so the text stays centred if the mark is
  // resized.
  mark->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  managerImage_->addSubview(mark);
  managerImage_->setHidden(true);
  contentView()->addSubview(managerImage_);
}

void JXContactPersonViewCell::setPerson(const std::shared_ptr<PersonSimpleDataModel>& person) {
  // Compares the pointer, not the contents: for the same object changed in place, the name and
  // avatar are not refreshed here.
  if (person == person_) return;
  person_ = person;
  headerImageView_->setPerson(person);
  nameLabel_->setText(person ? person->personName() : std::string());
  departmentLabel_->setText(person ? person->department() : std::string());
  setNeedsLayout();
}

void JXContactPersonViewCell::setDisplayDepartment(bool display) {
  isDisplay_ = display;
  departmentLabel_->setHidden(!display);
  setNeedsLayout();
}

void JXContactPersonViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const Rect content = contentView()->bounds();
  const double h = content.height(), w = content.width();
  headerImageView_->setFrame({10, (h - 35) / 2, 35, 35});
  nameLabel_->sizeToFit();
  Rect name = nameLabel_->frame();
  const double avatarTop = (h - 35) / 2;
  // With the department shown, the two texts are stacked from 5 points below the avatar's top. In
  // a 59-point row the avatar starts at 12, so a 20-point name starts at 17 and the department at
  // 37.
  if (isDisplay_) {
    departmentLabel_->setText(person_ ? person_->department() : std::string());
    nameLabel_->setFrame({55, avatarTop + 5, name.width(), name.height()});
    departmentLabel_->setFrame({55, avatarTop + 5 + name.height(), 232, 16});
  } else {
    // The text emptied here is taken from person_ again by the other branch once the department is
    // displayed. The name alone is centred on the avatar: 12 + (35 - 20) / 2 = 19.5 in the same
    // row.
    departmentLabel_->setText("");
    nameLabel_->setFrame({55, avatarTop + (35 - name.height()) / 2, name.width(), name.height()});
    departmentLabel_->setFrame({55, nameLabel_->frame().maxY(), 232, 16});
  }
  Size arrow = accessoryImageView_->image() ? accessoryImageView_->image()->size() : Size{7.5, 13};
  accessoryImageView_->setFrame({w - 13 - arrow.width, (h - arrow.height) / 2, arrow.width, arrow.height});
  // Decided in each layout pass, so a reused row does not keep the mark of its previous person.
  managerImage_->setHidden(!(person_ && person_->isAdmin()));
  Rect mark = managerImage_->frame();
  // Reads the name's final frame, so this has to stay after the branches that set it.
  managerImage_->setFrame({nameLabel_->frame().maxX() + 20, nameLabel_->frame().midY() - mark.height() / 2,
                           mark.width(), mark.height()});
}

void JXContactPersonViewCell::drawRect(GraphicsContext& g, const Rect& rect) {
  g.setFillColor(colorWithRGB(0xFAFAFA));
  g.fillRect(rect);
  g.setStrokeColor(colorWithRGB(0xDDDDDD));
  g.setLineWidth(1);
  // A stroke is centred on its path, so half a point up keeps the 1-point line inside the row:
  // from 58 to 59 in a 59-point row.
  g.moveToPoint(0, bounds().height() - 0.5);
  g.addLineToPoint(bounds().width(), bounds().height() - 0.5);
  g.strokePath();
}
