#pragma once
// How the avatar views read a record's avatar.
#include <memory>
#include <optional>
#include <string>

class QZImageSize;

class QZAvatarDataSource {
 public:
  virtual ~QZAvatarDataSource() = default;
  virtual int getAvatarType() const = 0;
  virtual std::shared_ptr<QZImageSize> avatarScaleToSize() const = 0;
  virtual std::optional<std::string> getAvatarLoadURL() const = 0;
  virtual std::optional<std::string> getAvatarCacheKey() = 0;
  virtual void removeAvatarCacheKey() = 0;
};
