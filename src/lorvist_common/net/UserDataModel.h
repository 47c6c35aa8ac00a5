#pragma once
// The signed-in IM user. Its archive carries three credentials (token,
// oauthToken, oauthTokenSecret), so wherever it is kept it goes into the
// credential store, never the user defaults or a plain file.
#include "lorvist_common/net/PUXBaseDataModel.h"
#include "platform/core/KeyedArchive.h"

class UserDataModel : public platform::Archivable {
 public:
  static constexpr const char* kArchiveClassName = "UserDataModel";

  // Texts start empty (companyName none), integers 0.
  static std::shared_ptr<UserDataModel> init();
  static std::shared_ptr<UserDataModel> initWithDictionary(const platform::Value& dict);

  // YES when there is no avatar URL or it names none ("id=null").
  bool isDefaultAvatar() const;

  std::string archiveClassName() const override;
  // The 24 archived keys, in their fixed order; companyName, bindedPhone and bindedEmail are not kept.
  void encodeWithCoder(platform::KeyedEncoder& coder) const override;
  // Starts from empty fields (none and 0), not from the start values.
  static std::shared_ptr<UserDataModel> initWithCoder(const platform::KeyedDecoder& coder);

  PUX_PROPERTY(std::optional<std::string>, bizId, setBizId) = "";
  PUX_PROPERTY(std::optional<std::string>, department, setDepartment) = "";
  PUX_PROPERTY(std::optional<std::string>, emails, setEmails) = "";
  PUX_PROPERTY(std::optional<std::string>, email, setEmail) = "";
  PUX_PROPERTY(int, gender, setGender) = 0;
  PUX_PROPERTY(std::optional<std::string>, companyName, setCompanyName);
  PUX_PROPERTY(std::optional<std::string>, jobTitle, setJobTitle) = "";
  PUX_PROPERTY(std::optional<std::string>, lastUpdateTime, setLastUpdateTime) = "";
  PUX_PROPERTY(std::optional<std::string>, orgId, setOrgId) = "";
  PUX_PROPERTY(std::optional<std::string>, petName, setPetName) = "";
  PUX_PROPERTY(std::optional<std::string>, phones, setPhones) = "";
  PUX_PROPERTY(std::optional<std::string>, phone, setPhone) = "";
  PUX_PROPERTY(std::optional<std::string>, photoUrl, setPhotoUrl) = "";
  PUX_PROPERTY(std::optional<std::string>, bindedEmail, setBindedEmail) = "";
  PUX_PROPERTY(std::optional<std::string>, bindedPhone, setBindedPhone) = "";
  PUX_PROPERTY(int, status, setStatus) = 0;
  PUX_PROPERTY(std::optional<std::string>, eid, setEid) = "";
  PUX_PROPERTY(std::optional<std::string>, userId, setUserId) = "";
  PUX_PROPERTY(std::optional<std::string>, name, setName) = "";
  PUX_PROPERTY(std::optional<std::string>, openId, setOpenId) = "";
  PUX_PROPERTY(std::optional<std::string>, oId, setOId) = "";
  PUX_PROPERTY(std::optional<std::string>, token, setToken) = "";
  PUX_PROPERTY(int, isAdmin, setIsAdmin) = 0;
  PUX_PROPERTY(std::optional<std::string>, wbUserId, setWbUserId) = "";
  PUX_PROPERTY(std::optional<std::string>, wbNetworkId, setWbNetworkId) = "";
  PUX_PROPERTY(std::optional<std::string>, oauthToken, setOauthToken) = "";
  PUX_PROPERTY(std::optional<std::string>, oauthTokenSecret, setOauthTokenSecret) = "";
};
