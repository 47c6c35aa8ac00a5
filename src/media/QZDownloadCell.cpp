/*
 * Shows one download record as a table row. The factory builds the views once, setDownload stores
 * a record and update() copies its name, size and, in the accessory look, its end date into them.
 * Positions are worked out separately in layoutSubviews, which is why the setters ask for a layout
 * pass after changing content. The accessory flag feeds both steps: it decides what the size text
 * holds and how wide its label may be.
 */
#include "media/QZDownloadCell.h"

#include "dazarur_common/Classes/Model/V2/QZDownload.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "foundation/NSDate+QZ_Additions.h"
#include "foundation/NSString+QZ_Additions.h"
#include "foundation/UIImage+QZ_Utility.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::Size;

namespace {
// Takes a grey level on the 0 to 255 scale; 62 becomes 62 / 255, about 0.24, at full opacity.
Color downloadCellGrey(double level) { return Color::colorWithWhiteAlpha(level / 255.0, 1); }
}  // namespace

// Leaves the view pointers empty. Cells have to come from the factory below, since the other
// methods use the views without a null check.
QZDownloadCell::QZDownloadCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<QZDownloadCell> QZDownloadCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                             const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<QZDownloadCell>(style, reuseIdentifier);
  cell->setupDownloadCell();
  cell->setBackgroundColor(downloadCellGrey(250));
  return cell;
}

void QZDownloadCell::setupDownloadCell() {
  kindImageView_ = ImageView::init();
  contentView()->addSubview(kindImageView_);
  filenameLabel_ = Label::init();
  filenameLabel_->setFont(Font::systemFontOfSize(17));
  filenameLabel_->setTextColor(downloadCellGrey(62));
  filenameLabel_->setBackgroundColor(Color::clearColor());
  filenameLabel_->setLineBreakMode(platform::ui::LineBreakMode::TruncateMiddle);
  contentView()->addSubview(filenameLabel_);
  sizeLabel_ = Label::init();
  sizeLabel_->setFont(Font::systemFontOfSize(14));
  sizeLabel_->setTextColor(downloadCellGrey(128));
  sizeLabel_->setBackgroundColor(Color::clearColor());
  contentView()->addSubview(sizeLabel_);
  // layoutSubviews only moves the mark and keeps the size its frame already has, so that size has
  // to come from the image here.
  downloadedStateImageView_ = ImageView::initWithImage(JXImageUtil::imageNamed(kLoadedMarkImage));
  downloadedStateImageView_->setHidden(true);
  contentView()->addSubview(downloadedStateImageView_);
  cellAccessoryImageView_ = ImageView::initWithImage(JXImageUtil::imageNamed(kArrowImage));
  cellAccessoryImageView_->setHidden(true);
  addSubview(cellAccessoryImageView_);
  auto line = platform::ui::View::init();
  line->setTag(kSeparatorTag);
  line->setBackgroundColor(downloadCellGrey(203));
  line->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleTopMargin);
  // With a height of 60 the line covers 59.5 to 60. The mask keeps it at the bottom edge and as
  // wide as the cell, so layoutSubviews need not touch it.
  line->setFrame({0, downloadCellHeight() - 0.5, bounds().size.width, 0.5});
  addSubview(line);
}

// Showing the accessory hides the downloaded mark; switching it off does not bring the mark back,
// the owner has to call showStateIndicator().
void QZDownloadCell::setIsShowAccessory(bool show) {
  isShowAccessory_ = show;
  cellAccessoryImageView_->setHidden(!show);
  if (show) hideStateIndicator();
  update();
  // update() returns early without a record, yet the size label's width depends on the flag, so
  // layout is requested here as well.
  setNeedsLayout();
}

void QZDownloadCell::setDownload(const std::shared_ptr<QZDownload>& download) {
  // Compared by pointer: after a change inside the same record, call update() directly.
  if (download_ == download) return;
  download_ = download;
  update();
}

void QZDownloadCell::update() {
  // Without a record, the icon and texts stay as they were.
  if (!download_) return;
  const std::string name = download_->name.value_or("");
  kindImageView_->setImage(UIImage_QZ_Utility::imageByFileEntensionIsBig(name, true));
  filenameLabel_->setText(name);
  std::string size = NSString_QZ_Additions::formatContentLengthWithBytes(download_->maxByte);
  if (isShowAccessory_) size += "   " + NSDate_QZ_Additions::formatMonthOrDaySince1970(download_->endAt);
  sizeLabel_->setText(size);
  setNeedsLayout();
}

// With a 320 by 60 content area and a 40 by 40 icon, the icon sits at y 10, the text starts at x
// 63 and is 217 wide, and the mark's right edge falls at 63 + 217 + 23 = 303, 17 short of the
// edge.
void QZDownloadCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const Size content = contentView()->bounds().size;
  const Size icon = kindImageView_->image() ? kindImageView_->image()->size() : Size{40, 40};
  kindImageView_->setFrame({10, (content.height - icon.height) / 2, icon.width, icon.height});
  const double x = icon.width + 23;
  const double width = content.width - x - 40;
  filenameLabel_->setFrame({x, 8, width, 22});
  // The plain look halves the width, which leaves the right side to the downloaded mark; the date
  // of the accessory look needs the full width.
  sizeLabel_->setFrame({x, 32, isShowAccessory_ ? width : width / 2, 22});
  const Size mark = downloadedStateImageView_->frame().size;
  downloadedStateImageView_->setFrame({x + width + 23 - mark.width, (content.height - mark.height) / 2 + 5, mark.width,
                                       mark.height});
  const Size arrow = cellAccessoryImageView_->bounds().size;
  // The arrow is a subview of the cell, not of contentView, so it is placed by the cell's own
  // bounds, with its right edge 15 from the cell's.
  cellAccessoryImageView_->setCenter({bounds().size.width - arrow.width / 2 - 15, downloadCellHeight() / 2});
}
