#pragma once
// A user header: avatar, screen name and, in the detailed form, the
// department (or company, outside the company's own community) and job
// title, with an optional view at the right edge whose width is its own or
// a share of the header's width.
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Views/QZUserAvatarView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

class QZUserBasicProfileView : public platform::ui::View {
 public:
  static std::shared_ptr<QZUserBasicProfileView> initWithFrame(const platform::ui::Rect& frame);

  const std::shared_ptr<QZUser>& user() const { return user_; }
  // Refreshes also for the same user.
  void setUser(const std::shared_ptr<QZUser>& user);
  void setBackgroundImage(std::shared_ptr<platform::ui::Image> image);
  const std::shared_ptr<platform::ui::View>& rightView() const { return rightView_; }
  void setRightView(std::shared_ptr<platform::ui::View> view);
  bool usingRightViewBounds() const { return usingRightViewBounds_; }
  void setUsingRightViewBounds(bool using_);
  double rightSideWidthInPercent() const { return rightSideWidthInPercent_; }
  void setRightSideWidthInPercent(double percent);
  bool isDetail() const { return isDetail_; }
  void setIsDetail(bool detail);

  const std::shared_ptr<QZUserAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<platform::ui::Label>& screenNameLabel() const { return screenNameLabel_; }
  const std::shared_ptr<platform::ui::Label>& departmentLabel() const { return departmentLabel_; }
  const std::shared_ptr<platform::ui::Label>& jobTitleLabel() const { return jobTitleLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }

  void update();
  void layoutSubviews() override;

 private:
  double rightWidth() const;
  std::shared_ptr<QZUser> user_;
  std::shared_ptr<QZUserAvatarView> avatarView_;
  std::shared_ptr<platform::ui::Label> screenNameLabel_, departmentLabel_, jobTitleLabel_;
  std::shared_ptr<platform::ui::ImageView> backgroundImageView_;
  std::shared_ptr<platform::ui::View> rightView_;
  bool usingRightViewBounds_ = false, isDetail_ = false;
  double rightSideWidthInPercent_ = 0;
};
