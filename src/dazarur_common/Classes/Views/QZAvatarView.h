#pragma once
// The button that shows a person's, group's or network's picture. It asks
// its data source for the picture's URL and loads it at full size through
// the shared image loader; until a picture is there it shows the default
// picture of the subclass. Lists request pictures only for visible rows and
// only while the table is neither dragged nor decelerating.
#include "dazarur_common/Classes/Model/V2/QZAvatarDataSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class TableView;
class Image;
}

class QZAvatarView : public platform::ui::Button {
 public:
  using ImagePtr = std::shared_ptr<platform::ui::Image>;

  // The only creator; the owner sets the frame.
  static std::shared_ptr<QZAvatarView> avatarView();
  // From the table's cell-for-row callback: requests the avatar unless the
  // table is dragged or decelerating or the avatar is loaded or requested.
  static void loadImageSourceForTableViewWithAvatarView(const platform::ui::TableView& table,
                                                        const std::shared_ptr<QZAvatarView>& avatarView);
  // When the table stops: requests the avatars of the visible cells that
  // have an avatar view and none yet; nothing while decelerating.
  static void loadImageSourceForTableView(platform::ui::TableView& table);

  virtual void setupAvatarView();
  virtual void didSetupAvatarView() {}
  void layoutSubviews() override;
  void layoutAvatar();
  void layoutVipBadgeView();

  // A picture sets `hasAvatar`; nothing shows the default instead.
  void updateAvatar(ImagePtr image);
  void updateVipBadgeWithImage(ImagePtr image);
  void loadAvatarFromNetwork() { asyncLoadAvatar(true); }
  void loadAvatarFromDisk() { asyncLoadAvatar(false); }

  const std::shared_ptr<QZAvatarDataSource>& avatarDataSource() const { return avatarDataSource_; }
  void setAvatarDataSource(std::shared_ptr<QZAvatarDataSource> dataSource);
  virtual void didChangeAvatarDataSource() {}

  bool hasAvatar() const { return hasAvatar_; }
  bool loadAvatar() const { return loadAvatar_; }
  void setLoadAvatar(bool load);
  void prepareReuse();
  virtual ImagePtr defaultAvatar() const { return nullptr; }
  bool showVipBadge() const { return showVipBadge_; }
  void setShowVipBadge(bool show) { showVipBadge_ = show; }

  const std::shared_ptr<platform::ui::View>& maskView() const { return maskView_; }
  const std::shared_ptr<platform::ui::ImageView>& avatarImageView() const { return avatarView_; }
  const std::shared_ptr<platform::ui::ImageView>& vipBadgeView();

 protected:
  template <class T>
  static std::shared_ptr<T> makeAvatarView() {
    auto v = std::make_shared<T>();
    v->setupAvatarView();
    return v;
  }

 private:
  void asyncLoadAvatar(bool fromNetwork);

  std::shared_ptr<QZAvatarDataSource> avatarDataSource_;
  bool showVipBadge_ = true;
  bool hasAvatar_ = false;
  bool loadAvatar_ = false;
  std::shared_ptr<platform::ui::View> maskView_;
  std::shared_ptr<platform::ui::ImageView> avatarView_;
  std::shared_ptr<platform::ui::ImageView> vipBadgeView_;
};

// A visible cell that carries an avatar answers it here.
class QZAvatarViewCell {
 public:
  virtual ~QZAvatarViewCell() = default;
  virtual std::shared_ptr<QZAvatarView> avatarView() const = 0;
};
