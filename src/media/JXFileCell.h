/*
 * Draws one document as a table row and holds what the row is drawn from: the document, the mode
 * and the check mark. Table rows are reused, so the list sets the mode, then the file, then the
 * mark whenever it hands a row out. In send mode a tap on the row reads checked() to learn which
 * way to flip the mark.
 */
#pragma once
// A document row of the document lists: kind icon, name, time, size and
// owner; in send mode a round check mark and the three texts in one line.
#include "dazarur_common/Classes/Views/JXRoundSelectStateView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class DocumentFileModel;

class JXFileCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kSendFormat = "%@ | %@ | %@";

  JXFileCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
  static std::shared_ptr<JXFileCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                  const std::string& reuseIdentifier);

  const std::shared_ptr<DocumentFileModel>& file() const { return file_; }
  void setFile(const std::shared_ptr<DocumentFileModel>& file);
  bool isPreview() const { return isPreview_; }
  void setIsPreview(bool preview);
  bool checked() const { return checked_; }
  // For filling a row, where the mark must simply be right; a tap goes to setCheckedAnimated with
  // true so the change is seen.
  void setChecked(bool checked) { setCheckedAnimated(checked, false); }
  void setCheckedAnimated(bool checked, bool animated);

  const std::shared_ptr<JXRoundSelectStateView>& selectStateView() const { return selectStateView_; }
  const std::shared_ptr<platform::ui::ImageView>& thumbnailPic() const { return thumbnailPic_; }
  const std::shared_ptr<platform::ui::Label>& fileName() const { return fileName_; }
  const std::shared_ptr<platform::ui::Label>& createTime() const { return createTime_; }
  const std::shared_ptr<platform::ui::Label>& fileSize() const { return fileSize_; }
  const std::shared_ptr<platform::ui::Label>& ownerName() const { return ownerName_; }

  void layoutSubviews() override;

 private:
  void setUp();

  std::shared_ptr<DocumentFileModel> file_;
  // A new cell is unmarked and in preview mode, the same mode the list falls back to when its
  // delegate gives no answer.
  bool checked_ = false, isPreview_ = true;
  std::shared_ptr<JXRoundSelectStateView> selectStateView_;
  std::shared_ptr<platform::ui::ImageView> thumbnailPic_, separateLineImageView_;
  std::shared_ptr<platform::ui::Label> fileName_, createTime_, fileSize_, ownerName_;
};
