/*
 * Fills the company models from an answer's dictionary and searches the joined companies for an
 * invited one.
 */
#include "lorvist_common/net/JXOpenCompanyListDataModel.h"

#include <algorithm>

using namespace PUXRecordReading;

std::shared_ptr<JXOpenCompanyDataModel> JXOpenCompanyDataModel::init() {
  return std::make_shared<JXOpenCompanyDataModel>();
}

std::shared_ptr<JXOpenCompanyDataModel> JXOpenCompanyDataModel::initWithDictionary(const platform::Value& dict) {
  auto company = init();
  // Anything but a dictionary gives an empty model rather than null, so callers need no null
  // check.
  if (!dictionaryOf(dict)) return company;
  applyText(dict, "id", company->companyId());
  applyText(dict, "name", company->companyName());
  return company;
}

std::shared_ptr<JXOpenCompanyListDataModel> JXOpenCompanyListDataModel::init() {
  return std::make_shared<JXOpenCompanyListDataModel>();
}

std::shared_ptr<JXOpenCompanyListDataModel> JXOpenCompanyListDataModel::initWithDictionary(const platform::Value& dict) {
  auto list = init();
  if (!dictionaryOf(dict)) return list;
  applyText(dict, "openId", list->openId());
  // The list is set only when the key yields records; otherwise companys stays without a value.
  if (auto companys = recordsOf<JXOpenCompanyDataModel>(dict, "companys")) list->setCompanys(std::move(companys));
  if (auto others = recordsOf<JXOpenCompanyDataModel>(dict, "authstrCompanys")) list->setAuthstrCompanys(std::move(others));
  return list;
}

// Searches companys only, not authstrCompanys, skips null entries and compares the whole id: with
// ids "7" and "9", "9" is found and "90" is not.
bool JXOpenCompanyListDataModel::checkInvitedCompany(const std::string& companyId) const {
  if (!companys()) return false;
  return std::any_of(companys()->begin(), companys()->end(),
                     [&](const auto& company) { return company && company->companyId() == companyId; });
}
