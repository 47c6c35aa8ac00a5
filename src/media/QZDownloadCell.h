/*
 * Declares a table cell that shares ownership of the record it shows and redraws from it on
 * demand. It does not watch the record: whoever owns the cell calls setDownload for another record
 * and update() after a change in the current one. The downloaded mark is also the owner's to
 * switch, as no record state is read for it.
 */
#pragma once
// A row of the attachment and downloaded-files lists: the file's icon, name
// and size, with a mark for a file on the device, or (downloaded-files look)
// the date and an arrow that turns when the row's menu opens.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class QZDownload;

class QZDownloadCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kLoadedMarkImage = "document_loaded_bg";
  static constexpr const char* kArrowImage = "group_arrow";
  // No member keeps the separator line, so this tag is the handle for finding it among the
  // subviews.
  static constexpr int kSeparatorTag = 153;

  QZDownloadCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
  static std::shared_ptr<QZDownloadCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                      const std::string& reuseIdentifier);
  // The separator and the arrow are placed by this height rather than by the cell's bounds, so
  // table rows need to be exactly this tall.
  static double downloadCellHeight() { return 60; }

  const std::shared_ptr<QZDownload>& download() const { return download_; }
  void setDownload(const std::shared_ptr<QZDownload>& download);
  bool isShowAccessory() const { return isShowAccessory_; }
  void setIsShowAccessory(bool show);
  void showStateIndicator() { downloadedStateImageView_->setHidden(false); }
  void hideStateIndicator() { downloadedStateImageView_->setHidden(true); }
  void update();

  const std::shared_ptr<platform::ui::ImageView>& kindImageView() const { return kindImageView_; }
  const std::shared_ptr<platform::ui::Label>& filenameLabel() const { return filenameLabel_; }
  const std::shared_ptr<platform::ui::Label>& sizeLabel() const { return sizeLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& downloadedStateImageView() const { return downloadedStateImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& cellAccessoryImageView() const { return cellAccessoryImageView_; }

  void layoutSubviews() override;

 private:
  void setupDownloadCell();

  std::shared_ptr<QZDownload> download_;
  std::shared_ptr<platform::ui::ImageView> kindImageView_, downloadedStateImageView_, cellAccessoryImageView_;
  std::shared_ptr<platform::ui::Label> filenameLabel_, sizeLabel_;
  // Set it through setIsShowAccessory, which also brings the arrow, the mark and the size text
  // into line.
  bool isShowAccessory_ = false;
};
