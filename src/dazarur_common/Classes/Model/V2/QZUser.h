#pragma once
// A microblog account: identity, profile texts, counters and network kind.
#include "dazarur_common/Classes/Model/V2/QZAvatarDataSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageDataSource.h"
#include "dazarur_common/Classes/Model/V2/QZObject.h"

#include <optional>
#include <string>

class QZStatus;

class QZUser : public QZObject, public QZAvatarDataSource, public QZImageDataSource {
 public:
  using Text = std::optional<std::string>;
  static std::shared_ptr<QZUser> init() { return std::make_shared<QZUser>(); }

  Text userId, openId, username, screenName, email, domain, companyName, department, jobTitle, defaultNetworkType;
  Text province, city, location, profileImageUrl, url, workMobile, workMail, summary;
  int gender = 0;
  bool geoEnabled = false, verified = false, isPublicUser = false, isTeamUser = false;
  int statusesCount = 0, followersCount = 0, friendsCount = 0, favoritesCount = 0, topicsCount = 0;
  double createdAt = 0;
  std::shared_ptr<QZStatus> latestStatus;

  static bool isCurrentSignedUserWithId(const Text& userId);

  bool isInNetwork() const;
  bool isCompany() const;
  bool isDefaultAvatar() const;

  int getAvatarType() const override { return 1; }
  std::shared_ptr<QZImageSize> avatarScaleToSize() const override;
  std::optional<std::string> getAvatarLoadURL() const override { return profileImageUrl; }
  std::optional<std::string> getAvatarCacheKey() override;
  void removeAvatarCacheKey() override;

  bool hasImageSource() const override;
  bool hasManyImageSource() const override { return false; }
  bool isTimeLineDataSource() const override { return false; }
  std::shared_ptr<QZImageSource> getTimeLineImageSourceAtIndex(int) const override { return nullptr; }
  std::optional<std::string> thumbnailImageURL() const override { return middleImageURL(); }
  URLs thumbnailImageURLs() const override { return middleImageURLs(); }
  std::optional<std::string> middleImageURL() const override;
  URLs middleImageURLs() const override;
  std::optional<std::string> bigImageURL() const override { return middleImageURL(); }
  URLs bigImageURLs() const override { return middleImageURLs(); }
  std::optional<std::string> cacheKeyForImageSourceURL(const std::optional<std::string>&) override {
    return getAvatarCacheKey();
  }
  URLs noRawURLs() const override { return middleImageURLs(); }
};
