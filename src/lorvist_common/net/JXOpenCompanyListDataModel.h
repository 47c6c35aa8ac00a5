/*
 * Carries a company-list answer as models and answers invitation questions from it through
 * QZLinkInviteDataSource. The list's initWithDictionary builds the company models, and
 * checkInvitedCompany later reads them.
 */
#pragma once
// The company list of an open-system sign-in: the companies the user belongs
// to and those the user may join.
#include "lorvist_common/net/PUXBaseDataModel.h"
#include "lorvist_common/net/QZLinkInviteDataSource.h"

class JXOpenCompanyDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<JXOpenCompanyDataModel> init();
  static std::shared_ptr<JXOpenCompanyDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(std::string, companyId, setCompanyId);
  PUX_PROPERTY(std::string, companyName, setCompanyName);
};

class JXOpenCompanyListDataModel : public PUXBaseDataModel, public QZLinkInviteDataSource {
 public:
  static std::shared_ptr<JXOpenCompanyListDataModel> init();
  static std::shared_ptr<JXOpenCompanyListDataModel> initWithDictionary(const platform::Value& dict);

  bool checkInvitedCompany(const std::string& companyId) const override;
  // The inviting person is identified by the openId of this answer, which is empty text if the
  // answer had none.
  std::string invitedPersonInfo() const override { return openId(); }

  PUX_PROPERTY(std::string, openId, setOpenId);
  // No value means that the answer brought no list, which differs from an empty list; test for it
  // before iterating.
  PUX_PROPERTY(std::optional<std::vector<std::shared_ptr<JXOpenCompanyDataModel>>>, companys, setCompanys);
  PUX_PROPERTY(std::optional<std::vector<std::shared_ptr<JXOpenCompanyDataModel>>>, authstrCompanys,
               setAuthstrCompanys);
};
