/*
 * Moves a company record between its object, dictionary and keyed archive forms. The user is
 * nested under "person" in both outside forms, and a registered decoder lets the archiver rebuild
 * a company from its class name.
 */
#include "lorvist_common/net/CompanyDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<CompanyDataModel> CompanyDataModel::init() { return std::make_shared<CompanyDataModel>(); }

std::shared_ptr<CompanyDataModel> CompanyDataModel::initWithDictionary(const platform::Value& dict) {
  auto company = init();
  if (!dictionaryOf(dict)) return company;
  applyText(dict, "eid", company->eid());
  applyText(dict, "name", company->name());
  applyText(dict, "wbNetworkId", company->wbNetworkId());
  // Without a dictionary under "person" the user stays null, so readers of user() must check it.
  if (const Value* person = presentValue(dict, "person"); person && person->is_object()) {
    company->setUser(UserDataModel::initWithDictionary(*person));
  }
  return company;
}

namespace {

// The registration is a side effect of initializing this constant; the returned true has no other
// use.
const bool kCompanyDataModelRegistered = [] {
  platform::KeyedArchiver::registerClass(CompanyDataModel::kArchiveClassName, [](const platform::KeyedDecoder& coder) {
    return std::static_pointer_cast<platform::Archivable>(CompanyDataModel::initWithCoder(coder));
  });
  return true;
}();

}  // namespace

std::string CompanyDataModel::archiveClassName() const { return kArchiveClassName; }

void CompanyDataModel::encodeWithCoder(platform::KeyedEncoder& coder) const {
  // An absent text writes no key, while an empty one is written, which keeps the two apart.
  if (eid()) coder.encodeValueForKey(platform::Value(*eid()), "eid");
  if (name()) coder.encodeValueForKey(platform::Value(*name()), "name");
  if (wbNetworkId()) coder.encodeValueForKey(platform::Value(*wbNetworkId()), "wbNetworkId");
  coder.encodeObjectForKey(user(), "person");
}

std::shared_ptr<CompanyDataModel> CompanyDataModel::initWithCoder(const platform::KeyedDecoder& coder) {
  (void)kCompanyDataModelRegistered;
  // Values are found by key, so the order here is free, but the keys must match those in
  // encodeWithCoder.
  auto company = std::make_shared<CompanyDataModel>();
  company->setEid(coder.decodeStringForKey("eid"));
  company->setUser(coder.decodeObjectOfClassForKey<UserDataModel>("person"));
  company->setWbNetworkId(coder.decodeStringForKey("wbNetworkId"));
  company->setName(coder.decodeStringForKey("name"));
  return company;
}
