/*
 * Supplies what a user's avatar adds to the base view: the bundled fallback picture, and a badge
 * reset so that the last user's badge does not linger.
 */
#include "dazarur_common/Classes/Views/QZUserAvatarView.h"

#include "platform/ui/Image.h"

std::shared_ptr<QZUserAvatarView> QZUserAvatarView::avatarView() { return makeAvatarView<QZUserAvatarView>(); }

QZAvatarView::ImagePtr QZUserAvatarView::defaultAvatar() const {
  return platform::ui::Image::imageNamed("user_default_portrait.png");
}

void QZUserAvatarView::didChangeAvatarDataSource() {
  if (showVipBadge()) updateVipBadgeWithImage(nullptr);
}
