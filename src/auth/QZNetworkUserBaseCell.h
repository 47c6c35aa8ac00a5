#pragma once
// A table row of one microblog user: the avatar (48 × 48, enabled and
// opening the user's person detail only while that is allowed), the
// username and the department, with a thin line along the bottom. The
// avatar takes its picture from the disk cache; fetching it from the
// network is the list's decision.
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Views/QZAvatarView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class QZNetworkUserBaseCell : public platform::ui::TableViewCell {
 public:
  QZNetworkUserBaseCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
  static std::shared_ptr<QZNetworkUserBaseCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                             const std::string& reuseIdentifier);

  const std::shared_ptr<QZUser>& user() const { return user_; }
  void setUser(const std::shared_ptr<QZUser>& user);
  bool allowedShowUserProfile() const { return allowedShowUserProfile_; }
  void setAllowedShowUserProfile(bool allowed);

  const std::shared_ptr<QZAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& departmentLabel() const { return departmentLabel_; }
  const std::shared_ptr<platform::ui::View>& separatorView() const { return separatorView_; }

  void showUserProfile();
  void setSelectedAnimated(bool selected, bool animated) override;
  void setHighlightedAnimated(bool highlighted, bool animated) override;
  void layoutSubviews() override;

 protected:
  void setUp();

 private:
  std::shared_ptr<QZUser> user_;
  bool allowedShowUserProfile_ = false;
  std::shared_ptr<QZAvatarView> avatarView_;
  std::shared_ptr<platform::ui::Label> nameLabel_, departmentLabel_;
  std::shared_ptr<platform::ui::View> separatorView_;
};
