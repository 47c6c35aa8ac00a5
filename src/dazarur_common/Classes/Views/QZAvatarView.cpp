/*
 * Shows a downloaded picture inside a button, with an optional badge over its lower right corner.
 * Setting a data source starts a load at once, and the table helpers start one through
 * setLoadAvatar for views with neither a picture nor a request. Both ways end in asyncLoadAvatar,
 * which puts up the default and hands the download's result to updateAvatar. hasAvatar_ and
 * loadAvatar_ carry the state between these steps, and a changed data source or prepareReuse
 * clears both.
 */
#include "dazarur_common/Classes/Views/QZAvatarView.h"

#include "media/PixvaneManager.h"
#include "platform/core/Url.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

using namespace platform::ui;

namespace {
constexpr ImageLoadOptions kAvatarLoadOptions = ImageLoadRetryFailed | ImageLoadHighPriority;
}

std::shared_ptr<QZAvatarView> QZAvatarView::avatarView() { return makeAvatarView<QZAvatarView>(); }

void QZAvatarView::loadImageSourceForTableViewWithAvatarView(const TableView& table,
                                                             const std::shared_ptr<QZAvatarView>& avatarView) {
  if (!avatarView || table.isDragging() || table.isDecelerating()) return;
  if (!avatarView->hasAvatar() && !avatarView->loadAvatar()) avatarView->setLoadAvatar(true);
}

void QZAvatarView::loadImageSourceForTableView(TableView& table) {
  if (table.isDecelerating()) return;
  for (const auto& cell : table.visibleCells()) {
    // The cast goes across from the cell to the separate QZAvatarViewCell interface, so cells that
    // do not implement it are skipped.
    auto carrier = std::dynamic_pointer_cast<QZAvatarViewCell>(cell);
    if (!carrier) continue;
    auto avatar = carrier->avatarView();
    if (avatar && !avatar->hasAvatar() && !avatar->loadAvatar()) avatar->setLoadAvatar(true);
  }
}

void QZAvatarView::setupAvatarView() {
  showVipBadge_ = true;
  hasAvatar_ = false;
  loadAvatar_ = false;
  maskView_ = View::initWithFrame({});
  // Touches pass through the picture to the button itself.
  maskView_->setUserInteractionEnabled(false);
  avatarView_ = ImageView::initWithFrame({});
  avatarView_->setClipsToBounds(true);
  maskView_->addSubview(avatarView_);
  addSubview(maskView_);
  // The view is already fully constructed here, so this reaches a subclass's override, which a
  // call from the constructor would not.
  didSetupAvatarView();
}

// Few people carry a badge: it is made the first time one is given or the
// view is asked for, above the avatar.
const std::shared_ptr<ImageView>& QZAvatarView::vipBadgeView() {
  if (!vipBadgeView_) {
    vipBadgeView_ = ImageView::initWithFrame({});
    vipBadgeView_->setUserInteractionEnabled(true);
    vipBadgeView_->setHidden(true);
    addSubview(vipBadgeView_);
  }
  return vipBadgeView_;
}

void QZAvatarView::layoutSubviews() {
  Button::layoutSubviews();
  layoutAvatar();
  layoutVipBadgeView();
}

void QZAvatarView::layoutAvatar() {
  if (!maskView_) return;
  maskView_->setFrame(bounds());
  avatarView_->setFrame(maskView_->bounds());
}

void QZAvatarView::layoutVipBadgeView() {
  if (!vipBadgeView_ || vipBadgeView_->isHidden()) return;
  Rect b = bounds();
  Rect badge = vipBadgeView_->bounds();
  // The badge overhangs the corner by 2 points: in a 40 by 40 view a 14 by 14 badge starts at 28
  // and ends at 42.
  vipBadgeView_->setFrame({b.width() - badge.width() + 2, b.height() - badge.height() + 2, badge.width(), badge.height()});
}

void QZAvatarView::updateAvatar(ImagePtr image) {
  if (image) {
    hasAvatar_ = true;
  } else {
    image = defaultAvatar();
    // Without a default the picture already on screen stays.
    if (!image) return;
  }
  avatarView_->setImage(std::move(image));
  layoutAvatar();
}

void QZAvatarView::updateVipBadgeWithImage(ImagePtr image) {
  // No badge yet and none to show: nothing changes.
  if (!image && !vipBadgeView_) return;
  vipBadgeView();
  Size s = image ? image->size() : Size{0, 0};
  vipBadgeView_->setBounds({0, 0, s.width, s.height});
  // The test must come before the move below, which leaves the pointer empty. A shown badge then
  // needs the layout pass, because hidden badges are not positioned.
  vipBadgeView_->setHidden(!image);
  vipBadgeView_->setImage(std::move(image));
  setNeedsLayout();
}

void QZAvatarView::setAvatarDataSource(std::shared_ptr<QZAvatarDataSource> dataSource) {
  if (dataSource != avatarDataSource_) {
    avatarDataSource_ = std::move(dataSource);
    hasAvatar_ = false;
    loadAvatar_ = false;
  }
  // The load runs even when the same source is set again, but the flags are then kept.
  if (avatarDataSource_) {
    loadAvatarFromDisk();
    didChangeAvatarDataSource();
  }
}

void QZAvatarView::setLoadAvatar(bool load) {
  if (load == loadAvatar_) return;
  loadAvatar_ = load;
  // The flag stays set when a load brings no picture, so the table helpers do not ask again until
  // it is cleared.
  if (load && !hasAvatar_) loadAvatarFromNetwork();
}

void QZAvatarView::prepareReuse() {
  hasAvatar_ = false;
  loadAvatar_ = false;
}

// The argument is not read: the disk and network methods take the same path through the shared
// manager.
void QZAvatarView::asyncLoadAvatar(bool) {
  if (!avatarDataSource_) return;
  auto text = avatarDataSource_->getAvatarLoadURL();
  if (!text || text->empty()) {
    updateAvatar(nullptr);
    return;
  }
  auto url = platform::URL::URLWithString(*text);
  avatarView_->setImage(defaultAvatar());
  auto self = selfAs<QZAvatarView>();
  std::string requested = *text;
  PixvaneManager::sharedManager()->downloadWithURLOptionsProgressCompleted(
      url, kAvatarLoadOptions, nullptr,
      [self, url, requested](ImageLoadImagePtr image, std::optional<platform::Error>,
                             std::optional<platform::URL> imageURL, ImageCacheType, bool) {
        if (!(imageURL == url)) return;
        // An answer for a data source given up meanwhile is not shown over the current one.
        auto current = self->avatarDataSource_ ? self->avatarDataSource_->getAvatarLoadURL() : std::nullopt;
        if (!current || *current != requested) return;
        self->updateAvatar(std::move(image));
      });
}
