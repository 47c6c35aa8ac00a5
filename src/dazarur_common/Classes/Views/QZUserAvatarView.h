#pragma once
// The avatar button of a user: its own default picture, and the VIP badge
// cleared on every change of user while the badge is allowed.
#include "dazarur_common/Classes/Views/QZAvatarView.h"

class QZUserAvatarView : public QZAvatarView {
 public:
  static std::shared_ptr<QZUserAvatarView> avatarView();
  ImagePtr defaultAvatar() const override;
  void didChangeAvatarDataSource() override;
};
