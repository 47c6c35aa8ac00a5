#pragma once
// A microblog account: identity, profile texts, counters and network kind.
#include "dazarur_common/Classes/Model/V2/QZAvatarDataSource.h"
#include "dazarur_common/Classes/Model/V2/QZImageDataSource.h"
#include "dazarur_common/Classes/Model/V2/QZObject.h"

#include <functional>
#include <optional>
#include <string>

class QZStatus;
namespace platform::db {
class Database;
}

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

  // The user manager's cached user, else the one in the users table read on
  // `db` (the caller already runs on the database queue); a user found in
  // the table joins the cache.
  static std::shared_ptr<QZUser> userWithIdDatabase(const Text& userId, platform::db::Database& db);
  static std::shared_ptr<QZUser> userWithNameDatabase(const Text& name, platform::db::Database& db);
  using UserCompletion = std::function<void(const std::shared_ptr<QZUser>&)>;
  // The table only, waiting on the database queue; the completion on the
  // calling thread. The cache is not filled.
  static void syncUserWithIdCompletionBlock(const Text& userId, const UserCompletion& completion);
  // A cached user goes to the completion at once; otherwise the table is
  // read from a global queue and the completion runs later on main.
  static void syncUserWithNameCompletionBlock(const Text& name, const UserCompletion& completion);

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
