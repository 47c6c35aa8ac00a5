#pragma once
// A view that shows an avatar; the image loader adapter answers it when a
// download it waited for has arrived.
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class Image;
}
class QZAvatarDataSource;
class QZCompositeAvatarDataSource;

class QZAvatarLoader {
 public:
  virtual ~QZAvatarLoader() = default;
  virtual std::shared_ptr<QZAvatarDataSource> getAvatarDataSource() = 0;
  virtual std::shared_ptr<platform::ui::Image> defaultAvatar() = 0;
  virtual void avatarDidFinishLoadForURLSucceed(const std::shared_ptr<platform::ui::Image>&, const std::string&, bool) {}
};

// A view whose tile is drawn from several avatars.
class QZCompositeAvatarLoader : public QZAvatarLoader {
 public:
  virtual std::shared_ptr<QZCompositeAvatarDataSource> compositeAvatarDataSource() = 0;
};
