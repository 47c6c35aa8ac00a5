/*
 * Shows one document as a table row with a picture, a name and a line of details, in a selection
 * or a preview layout. setUp() builds the subviews once; the setters then store state and ask for
 * a layout. layoutSubviews() does the rest, placing the views for the current mode and filling
 * them from file_.
 */
#include "media/JXFileCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIImage+JX.h"
#include "media/DocumentFileModel.h"
#include "media/JXFileUtils.h"
#include "platform/core/Format.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;

namespace {

std::shared_ptr<Label> fileCellGreyLabel(const platform::ui::Rect& frame) {
  auto label = Label::initWithFrame(frame);
  label->setTextColor(Color::colorWithWhiteAlpha(128 / 255.0, 1));
  label->setFont(Font::systemFontOfSize(14));
  label->setBackgroundColor(Color::clearColor());
  return label;
}

}  // namespace

JXFileCell::JXFileCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

// setUp() runs here and not in the constructor, so cells have to be made through this factory:
// setCheckedAnimated() and layoutSubviews() use the views it creates.
std::shared_ptr<JXFileCell> JXFileCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                     const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<JXFileCell>(style, reuseIdentifier);
  cell->setUp();
  return cell;
}

void JXFileCell::setUp() {
  // The screen width gives only starting frames for the labels, which layoutSubviews() recomputes
  // from the cell's own width. Their vertical positions and heights are read back from these
  // frames, and the separator line keeps the width set here.
  const double sw = platform::ui::Screen::mainScreen().bounds().width();
  setBackgroundColor(Color::clearColor());
  selectStateView_ = JXRoundSelectStateView::initWithFrame({15, 22.5, 20, 20});
  contentView()->addSubview(selectStateView_);
  thumbnailPic_ = platform::ui::ImageView::initWithFrame({15, 9.5, 46, 46});
  contentView()->addSubview(thumbnailPic_);
  fileName_ = Label::initWithFrame({71, 9.5, sw - 86, 26});
  fileName_->setTextColor(Color::blackColor());
  fileName_->setFont(Font::boldSystemFontOfSize(16));
  fileName_->setBackgroundColor(Color::clearColor());
  contentView()->addSubview(fileName_);
  createTime_ = fileCellGreyLabel({71, 35.5, sw - 201, 20});
  createTime_->setAdjustsFontSizeToFitWidth(true);
  contentView()->addSubview(createTime_);
  fileSize_ = fileCellGreyLabel({createTime_->frame().maxX() + 10, 35.5, 40, 20});
  fileSize_->setAdjustsFontSizeToFitWidth(true);
  contentView()->addSubview(fileSize_);
  ownerName_ = fileCellGreyLabel({});
  contentView()->addSubview(ownerName_);
  separateLineImageView_ = platform::ui::ImageView::initWithFrame({0, 64.5, sw, 0.5});
  separateLineImageView_->setImage(UIImage_JX::imageWithColor(Color(221 / 255.0, 221 / 255.0, 221 / 255.0, 1)));
  contentView()->addSubview(separateLineImageView_);
  auto selected = platform::ui::View::init();
  selected->setBackgroundColor(Color::colorWithWhiteAlpha(229 / 255.0, 1));
  setSelectedBackgroundView(selected);
}

void JXFileCell::setFile(const std::shared_ptr<DocumentFileModel>& file) {
  // Compares pointers, so changing the fields of the document already shown does not by itself
  // refresh the row.
  if (file_ == file) return;
  file_ = file;
  setNeedsLayout();
}

void JXFileCell::setIsPreview(bool preview) {
  isPreview_ = preview;
  setNeedsLayout();
}

void JXFileCell::setCheckedAnimated(bool checked, bool animated) {
  checked_ = checked;
  selectStateView_->setSelectedAnimated(checked, animated);
  setNeedsLayout();
}

void JXFileCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double w = bounds().size.width;
  selectStateView_->setHidden(isPreview_);
  auto icon = thumbnailPic_->frame();
  // The selection mark covers 15 to 35, so the picture starts at 50 beside it and moves to 15 when
  // the mark is hidden.
  thumbnailPic_->setFrame({isPreview_ ? 15.0 : 50.0, icon.origin.y, icon.size.width, icon.size.height});
  const double nameX = thumbnailPic_->frame().maxX() + 10;
  fileName_->setFrame({nameX, fileName_->frame().origin.y, w - 15 - nameX, fileName_->frame().size.height});
  // The preview takes 115 off the time for the size, the owner and the gaps. At a width of 320 the
  // name starts at 71 and is 234 wide, the time is 119 wide and ends at 190, the size covers 200
  // to 240, and the owner starts at 250 with 55 left.
  createTime_->setFrame({nameX, createTime_->frame().origin.y, fileName_->frame().size.width - (isPreview_ ? 115 : 0),
                         createTime_->frame().size.height});
  fileSize_->setFrame({createTime_->frame().maxX() + 10, fileSize_->frame().origin.y, 40, fileSize_->frame().size.height});
  const double ownerX = fileSize_->frame().maxX() + 10;
  // Outside the preview the time label takes the full width, which pushes the owner past the right
  // edge. At a width of 320 it would start at 365, so its width is held at 0 instead of going
  // negative.
  ownerName_->setFrame({ownerX, fileSize_->frame().origin.y, std::max(0.0, w - 15 - ownerX), fileSize_->frame().size.height});
  // The frames are valid without a document; the picture and texts below need one.
  if (!file_) return;
  thumbnailPic_->setImage(JXImageUtil::imageNamed(JXFileUtils::thumbnailImageWithExt(file_->fileExt)));
  fileName_->setText(file_->fileName.value_or(""));
  const std::string time = file_->timeText();
  const std::string size = JXFileUtils::fileSize(std::to_string(file_->length));
  const std::string owner = file_->ownerName.value_or("");
  if (isPreview_) {
    createTime_->setText(time);
    fileSize_->setText(size);
    ownerName_->setText(owner);
  } else {
    // The selection layout joins all three details in the wide time label. The other two labels
    // are emptied because the same cell may have filled them in preview mode.
    createTime_->setText(platform::format(kSendFormat, {time, size, owner}));
    fileSize_->setText("");
    ownerName_->setText("");
  }
}
