#pragma once
// A microblog group inside a network: private or not, with its summary,
// bulletin, counts and latest message.
#include "dazarur_common/Classes/Model/V2/QZAvatarDataSource.h"
#include "dazarur_common/Classes/Model/V2/QZObject.h"
#include "platform/core/Date.h"

#include <optional>
#include <string>

class QZGroup : public QZObject, public QZAvatarDataSource {
 public:
  using Text = std::optional<std::string>;
  static constexpr unsigned kTypePrivate = 1, kTypeOther = 2;

  // A new group is private until parsed.
  static std::shared_ptr<QZGroup> init() { return std::make_shared<QZGroup>(); }

  Text groupId, name, profileImageURL, summary, bulletin, latestMsgContent;
  std::optional<platform::Date> latestMsgDate;
  unsigned type = kTypePrivate;
  unsigned sortingIndex = 0;
  int messageCount = 0, memberCount = 0;

  bool isPrivate() const { return type == kTypePrivate; }

  int getAvatarType() const override { return 2; }
  std::shared_ptr<QZImageSize> avatarScaleToSize() const override;
  std::optional<std::string> getAvatarLoadURL() const override { return profileImageURL; }
  std::optional<std::string> getAvatarCacheKey() override;
  void removeAvatarCacheKey() override;
};
