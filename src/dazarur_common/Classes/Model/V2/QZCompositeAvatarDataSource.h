#pragma once
// A record whose avatar tile is drawn from several avatars.
#include "dazarur_common/Classes/Model/V2/QZAvatarDataSource.h"

class QZCompositeAvatarDataSource : public QZAvatarDataSource {
 public:
  virtual std::optional<std::string> avatarLoadURLAtIndex(unsigned index) const = 0;
  virtual std::optional<std::string> avatarCacheKeyAtIndex(unsigned index) = 0;
};
