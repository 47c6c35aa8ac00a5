/*
 * Builds a person row with avatar, name, department and a separating line, then fills and places
 * it in two steps. Setting a person updates the texts and asks for a layout; the layout pass hands
 * the person to the avatar and works out the vertical positions from the row height. Subviews are
 * created once in setUp, which has to run before a person is set or a layout happens.
 */
#include "contacts/JXContactPersonCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellStyle;
using platform::ui::View;
using UIColor_QZAddition::colorWithRGB;

JXContactPersonCell::JXContactPersonCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<JXContactPersonCell> JXContactPersonCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                                       const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<JXContactPersonCell>(style, reuseIdentifier);
  // Done after construction, since the constructor only passes the style and identifier on to the
  // base class.
  cell->setUp();
  return cell;
}

void JXContactPersonCell::setUp() {
  setBackgroundColor(Color::clearColor());
  auto selected = View::init();
  selected->setBackgroundColor(colorWithRGB(0xE5E5E5));
  setSelectedBackgroundView(selected);
  headerImageView_ = JXPersonHeaderImageView::initWithFrame({14, 5, 41, 41});
  headerImageView_->layer()->setCornerRadius(5);
  headerImageView_->layer()->setBorderWidth(1);
  headerImageView_->layer()->setBorderColor(Color::whiteColor());
  // Without clipping, the picture's corners would show outside the rounded border.
  headerImageView_->setClipsToBounds(true);
  contentView()->addSubview(headerImageView_);
  // Starts at x = 14 + 41 + 10 = 65, and the department takes the same left edge. The y of 0 is
  // provisional, as layoutSubviews computes the real one.
  nameLabel_ = Label::initWithFrame({headerImageView_->frame().maxX() + 10, 0, 232, 26});
  nameLabel_->setFont(Font::fontWithNameSize("Helvetica-Bold", 16));
  nameLabel_->setTextColor(Color::colorWithRedGreenBlueAlpha(61 / 255.0, 46 / 255.0, 52 / 255.0, 1));
  nameLabel_->setBackgroundColor(Color::clearColor());
  contentView()->addSubview(nameLabel_);
  departmentLabel_ = Label::initWithFrame({nameLabel_->frame().minX(), 0, 232, 14});
  departmentLabel_->setFont(Font::systemFontOfSize(14));
  departmentLabel_->setTextColor(colorWithRGB(0xB9B9B9));
  departmentLabel_->setBackgroundColor(Color::clearColor());
  contentView()->addSubview(departmentLabel_);
  separateLineImageView_ = ImageView::initWithImage(JXImageUtil::cellSeparateLineImage());
  contentView()->addSubview(separateLineImageView_);
}

void JXContactPersonCell::setPerson(const std::shared_ptr<PersonSimpleDataModel>& person) {
  // Compares pointers, not contents: passing the same object again leaves the label texts as they
  // are. A null person empties both.
  if (person != person_) {
    person_ = person;
    nameLabel_->setText(person ? person->personName() : std::string());
    departmentLabel_->setText(person ? person->department() : std::string());
  }
  // Requested even for the same person, as the layout pass reads the person again for the avatar
  // and the department.
  setNeedsLayout();
}

void JXContactPersonCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  headerImageView_->setPerson(person_);
  const Rect b = bounds();
  Rect name = nameLabel_->frame(), department = departmentLabel_->frame();
  // The null test comes first, so an empty cell takes this branch and the department is not read
  // from it. In a row 51 high the name sits at (51 - 26) / 2 = 12.5.
  if (!person_ || person_->department().empty()) {
    nameLabel_->setFrame({name.minX(), (b.height() - name.height()) / 2, name.width(), name.height()});
    departmentLabel_->setHidden(true);
  } else {
    // Name and department one under the other, 5 apart, centred as a pair.
    const double top = (b.height() - name.height() - 5 - department.height()) / 2;
    // With a row 51 high and labels 26 and 14 high, top is (51 - 26 - 5 - 14) / 2 = 3, which puts
    // the department at 3 + 26 + 5 = 34 and leaves 3 below it.
    nameLabel_->setFrame({name.minX(), top, name.width(), name.height()});
    departmentLabel_->setFrame({department.minX(), top + name.height() + 5, department.width(), department.height()});
    // Undoes the hiding done for an earlier person without a department when the cell is reused.
    departmentLabel_->setHidden(false);
  }
  // Inset on the left only and drawn in the last point of the row; the maximum keeps the width
  // from going negative when the row is narrower than the inset, as before it has a size.
  separateLineImageView_->setFrame({separateLineSpace_, b.height() - 1, std::max(0.0, b.width() - separateLineSpace_), 1});
}
