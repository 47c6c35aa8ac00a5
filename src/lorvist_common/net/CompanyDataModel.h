#pragma once
// One company network of the user, with the user's own record in it. Its
// archive nests the user's, so it is kept in the credential store as well.
#include "lorvist_common/net/UserDataModel.h"

class CompanyDataModel : public platform::Archivable {
 public:
  static constexpr const char* kArchiveClassName = "CompanyDataModel";

  static std::shared_ptr<CompanyDataModel> init();
  static std::shared_ptr<CompanyDataModel> initWithDictionary(const platform::Value& dict);

  std::string archiveClassName() const override;
  // "eid", "name", "wbNetworkId", then the nested user under "person"; the counters are not kept.
  void encodeWithCoder(platform::KeyedEncoder& coder) const override;
  static std::shared_ptr<CompanyDataModel> initWithCoder(const platform::KeyedDecoder& coder);

  PUX_PROPERTY(std::optional<std::string>, eid, setEid) = "";
  PUX_PROPERTY(std::optional<std::string>, name, setName) = "";
  PUX_PROPERTY(std::optional<std::string>, wbNetworkId, setWbNetworkId) = "";
  PUX_PROPERTY(std::shared_ptr<UserDataModel>, user, setUser);
  PUX_PROPERTY(int, unreadCount, setUnreadCount) = 0;
  PUX_PROPERTY(int, wbUnreadCount, setWbUnreadCount) = 0;
};
