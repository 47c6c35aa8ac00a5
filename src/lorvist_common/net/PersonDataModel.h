#pragma once
// A person with contact ways and organisation, for the person detail.
#include "lorvist_common/net/ContactDataModel.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "platform/core/KeyedArchive.h"

class PersonDataModel : public PersonSimpleDataModel, public platform::Archivable {
 public:
  static constexpr const char* kArchiveClassName = "PersonDataModel";
  static std::shared_ptr<PersonDataModel> init();
  static std::shared_ptr<PersonDataModel> initWithDictionary(const platform::Value& dict);
  static std::shared_ptr<PersonDataModel> initWithPersonSimple(const std::shared_ptr<PersonSimpleDataModel>& person);

  // YES when some contact way is a mobile number; computed once.
  bool canSms();
  void setCanSms(bool canSms) { canSms_ = canSms; }

  std::string archiveClassName() const override;
  // Only the keyed fields are kept; the others come back with their defaults.
  void encodeWithCoder(platform::KeyedEncoder& coder) const override;
  static std::shared_ptr<PersonDataModel> initWithCoder(const platform::KeyedDecoder& coder);

  PUX_PROPERTY(std::vector<std::shared_ptr<ContactDataModel>>, contact, setContact);
  PUX_PROPERTY(std::string, orgId, setOrgId);
  PUX_PROPERTY(bool, smsChecked, setSmsChecked) = false;

 private:
  bool canSms_ = false;
};
