/*
 * Declares the folder cell: setFold hands over the model, and the label text follows at the next
 * layout pass rather than at once.
 */
#pragma once
// A folder row of the document lists: the folder icon and name.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class FoldModel;

class JXFoldCell : public platform::ui::TableViewCell {
 public:
  JXFoldCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
  // Rows must come from here; the bare constructor leaves the icon, label and line pointers null.
  static std::shared_ptr<JXFoldCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                  const std::string& reuseIdentifier);

  const std::shared_ptr<FoldModel>& fold() const { return fold_; }
  void setFold(const std::shared_ptr<FoldModel>& fold);
  const std::shared_ptr<platform::ui::Label>& fileName() const { return fileName_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<FoldModel> fold_;
  std::shared_ptr<platform::ui::ImageView> thumbnailPic_, separateLineImageView_;
  std::shared_ptr<platform::ui::Label> fileName_;
};
