#include "dazarur_common/Classes/Model/V2/QZCommunity.h"

#include "dazarur_common/Classes/Model/V2/QZAvatarCacheKeys.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "platform/core/Text.h"

namespace {
constexpr const char* kCommunityAvatarCacheKey = "avatarCacheKey";

const bool kCommunityRegistered = [] {
  platform::KeyedArchiver::registerClass(QZCommunity::kArchiveClassName, [](const platform::KeyedDecoder& coder) {
    return std::static_pointer_cast<platform::Archivable>(QZCommunity::initWithCoder(coder));
  });
  return true;
}();

void communityEncodeText(platform::KeyedEncoder& coder, const QZCommunity::Text& value, const char* key) {
  if (value) coder.encodeValueForKey(*value, key);
}
}  // namespace

unsigned QZCommunity::convertCommunityTypeFromString(const Text& type) {
  if (!type || type->empty()) return kTypeOther;
  const std::string upper = platform::text::uppercase(*type);
  if (upper == "COMPANY") return kTypeCompany;
  if (upper == "COMMUNITY") return kTypeCommunity;
  if (upper == "TEAM") return kTypeTeam;
  return kTypeOther;
}

void QZCommunity::encodeWithCoder(platform::KeyedEncoder& coder) const {
  communityEncodeText(coder, communityId, "id");
  communityEncodeText(coder, name, "name");
  communityEncodeText(coder, subDomainName, "sub_domain_name");
  communityEncodeText(coder, url, "url");
  communityEncodeText(coder, logoURL, "logo_url");
  communityEncodeText(coder, parentId, "parent_id");
  communityEncodeText(coder, inviter, "inviter");
  communityEncodeText(coder, code, "code");
  coder.encodeBoolForKey(isAdmin, "is_admin");
  coder.encodeBoolForKey(isApply, "is_apply");
  coder.encodeBoolForKey(isAllowInto, "is_allow_into");
  coder.encodeIntForKey(static_cast<int>(communityType), "subType");
}

std::shared_ptr<QZCommunity> QZCommunity::initWithCoder(const platform::KeyedDecoder& coder) {
  (void)kCommunityRegistered;
  auto c = init();
  c->communityId = coder.decodeStringForKey("id");
  c->name = coder.decodeStringForKey("name");
  c->subDomainName = coder.decodeStringForKey("sub_domain_name");
  c->url = coder.decodeStringForKey("url");
  c->logoURL = coder.decodeStringForKey("logo_url");
  c->communityType = static_cast<unsigned>(coder.decodeInt32ForKey("subType"));
  c->parentId = coder.decodeStringForKey("parent_id");
  c->inviter = coder.decodeStringForKey("inviter");
  c->isAdmin = coder.decodeBoolForKey("is_admin");
  c->isAllowInto = coder.decodeBoolForKey("is_allow_into");
  c->isApply = coder.decodeBoolForKey("is_apply");
  c->code = coder.decodeStringForKey("code");
  return c;
}

std::shared_ptr<QZImageSize> QZCommunity::avatarScaleToSize() const { return QZImageSize::defaultUserAvatarSize(); }

std::optional<std::string> QZCommunity::getAvatarCacheKey() {
  return QZAvatarCacheKeys::memoCacheKey(*this, kCommunityAvatarCacheKey, logoURL);
}

void QZCommunity::removeAvatarCacheKey() { setPropertyForKey(nullptr, kCommunityAvatarCacheKey); }
