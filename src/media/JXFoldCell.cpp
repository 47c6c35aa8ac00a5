/*
 * Builds and fills a table row for a folder. The factory creates the subviews once with fixed
 * frames; setFold only stores the model and asks for layout, and layoutSubviews then writes the
 * name into the label.
 */
#include "media/JXFoldCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIImage+JX.h"
#include "media/FoldModel.h"
#include "media/JXFileUtils.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;

JXFoldCell::JXFoldCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<JXFoldCell> JXFoldCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                     const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<JXFoldCell>(style, reuseIdentifier);
  const double sw = platform::ui::Screen::mainScreen().bounds().width();
  cell->setBackgroundColor(Color::clearColor());
  cell->thumbnailPic_ = platform::ui::ImageView::initWithFrame({15, 9.5, 46, 46});
  cell->thumbnailPic_->setImage(JXImageUtil::imageNamed(JXFileUtils::folderImage()));
  cell->contentView()->addSubview(cell->thumbnailPic_);
  // Starts right of the icon, which ends at 61, and stops 30 short of the screen edge: at a width
  // of 320 the label is 219 wide.
  cell->fileName_ = platform::ui::Label::initWithFrame({71, 17.5, sw - 101, 30});
  cell->fileName_->setTextColor(Color::blackColor());
  cell->fileName_->setFont(platform::ui::Font::boldSystemFontOfSize(16));
  cell->fileName_->setBackgroundColor(Color::clearColor());
  cell->contentView()->addSubview(cell->fileName_);
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  // The half-point line fills 64.5 to 65, so it closes a row 65 high.
  cell->separateLineImageView_ = platform::ui::ImageView::initWithFrame({0, 64.5, sw, 0.5});
  cell->separateLineImageView_->setImage(UIImage_JX::imageWithColor(Color(221 / 255.0, 221 / 255.0, 221 / 255.0, 1)));
  cell->contentView()->addSubview(cell->separateLineImageView_);
  auto selected = platform::ui::View::init();
  selected->setBackgroundColor(Color::colorWithWhiteAlpha(229 / 255.0, 1));
  cell->setSelectedBackgroundView(selected);
  return cell;
}

// The same pointer again is ignored, so a name changed inside the current model does not trigger a
// layout by itself.
void JXFoldCell::setFold(const std::shared_ptr<FoldModel>& fold) {
  if (fold_ == fold) return;
  fold_ = fold;
  setNeedsLayout();
}

void JXFoldCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // A folder without a name clears the label, so a reused row does not keep the earlier text.
  if (fold_) fileName_->setText(fold_->name.value_or(""));
}
