#pragma once
// A row of the left menu's company list: the company's name, its state
// text, its unread badge, a small triangle and the highlight bar at the
// left edge that marks the current company.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

class QZBadgeIndicatorView;

class QZLeftMenuCommunityCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kTriangleImageName = "smallTriangle.png";

  QZLeftMenuCommunityCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
  static std::shared_ptr<QZLeftMenuCommunityCell> initWithStyleReuseIdentifier(
      platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // YES: the highlight bar and a white name; NO: no bar, the name at 65 %.
  void setSelectedBg(bool selected);
  void showHintImage(std::shared_ptr<platform::ui::Image> image);
  void prepareForReuse() override {}
  void layoutSubviews() override;

  const std::shared_ptr<platform::ui::View>& mainView() const { return mainView_; }
  const std::shared_ptr<platform::ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<platform::ui::Label>& statusLabel() const { return statusLabel_; }
  const std::shared_ptr<QZBadgeIndicatorView>& badgeIndicatorView() const { return badgeIndicatorView_; }
  const std::shared_ptr<platform::ui::ImageView>& triangleImageView() const { return imageView_; }
  const std::shared_ptr<platform::ui::ImageView>& hintImageView() const { return hintImageView_; }

 private:
  void setupViews();

  std::shared_ptr<platform::ui::View> mainView_;
  std::shared_ptr<platform::ui::Label> contentLabel_;
  std::shared_ptr<platform::ui::Label> statusLabel_;
  std::shared_ptr<QZBadgeIndicatorView> badgeIndicatorView_;
  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::ImageView> hintImageView_;
};
