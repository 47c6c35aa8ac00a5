#pragma once
// An entry row at the top of a contact list: an icon, a title and a
// disclosure arrow, on grey 250 with a line along the bottom.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class JXContactContentTopViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kArrowImage = "common_img_vector";

  JXContactContentTopViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
  static std::shared_ptr<JXContactContentTopViewCell> initWithStyleReuseIdentifier(
      platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  const std::shared_ptr<platform::ui::ImageView>& avatarImageView() const { return avatarImageView_; }
  const std::shared_ptr<platform::ui::Label>& discoveryLabel() const { return discoveryLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& accessoryImageView() const { return accessoryImageView_; }

  void setUpView();
  void layoutSubviews() override;
  void drawRect(platform::ui::GraphicsContext& g, const platform::ui::Rect& rect) override;

 private:
  std::shared_ptr<platform::ui::ImageView> avatarImageView_, accessoryImageView_;
  std::shared_ptr<platform::ui::Label> discoveryLabel_;
};
