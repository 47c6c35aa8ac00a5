#pragma once
// A network the user has joined: a company network, an open community or a
// team, with its sub-domain, logo and the user's rights in it. The community
// manager archives the joined ones.
#include "dazarur_common/Classes/Model/V2/QZAvatarDataSource.h"
#include "dazarur_common/Classes/Model/V2/QZObject.h"
#include "platform/core/KeyedArchive.h"

#include <optional>
#include <string>

class QZCommunity : public QZObject, public QZAvatarDataSource, public platform::Archivable {
 public:
  using Text = std::optional<std::string>;
  static constexpr const char* kArchiveClassName = "QZCommunity";
  // Community kinds.
  static constexpr unsigned kTypeOther = 0, kTypeCompany = 1, kTypeCommunity = 2, kTypeTeam = 3;

  static std::shared_ptr<QZCommunity> init() { return std::make_shared<QZCommunity>(); }
  static std::shared_ptr<QZCommunity> initWithCoder(const platform::KeyedDecoder& coder);
  // Upper-cased and compared; 0 for nothing, the empty text or another word.
  static unsigned convertCommunityTypeFromString(const Text& type);

  Text communityId, name, subDomainName, url, logoURL, parentId, inviter, code;
  bool isAdmin = false, isApply = false, isAllowInto = false;
  unsigned communityType = kTypeOther;
  // Shown beside the network by the side menu; never archived.
  int unreadNum = 0;

  bool isCompany() const { return communityType == kTypeCompany; }
  bool isTeam() const { return communityType == kTypeTeam; }

  std::string archiveClassName() const override { return kArchiveClassName; }
  void encodeWithCoder(platform::KeyedEncoder& coder) const override;

  int getAvatarType() const override { return 1; }
  std::shared_ptr<QZImageSize> avatarScaleToSize() const override;
  std::optional<std::string> getAvatarLoadURL() const override { return logoURL; }
  std::optional<std::string> getAvatarCacheKey() override;
  void removeAvatarCacheKey() override;
};
