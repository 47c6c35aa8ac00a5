#pragma once
// One contact way of a person: 1 mobile, 2 landline, 3 e-mail; other kinds
// carry their own label.
#include "lorvist_common/net/PUXBaseDataModel.h"
#include "platform/core/KeyedArchive.h"

class ContactDataModel : public PUXBaseDataModel, public platform::Archivable {
 public:
  static constexpr const char* kArchiveClassName = "ContactDataModel";
  static constexpr int kMobile = 1;
  static constexpr int kLandline = 2;
  static constexpr int kEmail = 3;

  static std::shared_ptr<ContactDataModel> init();
  // "type" before "value": the value setter depends on the kind.
  static std::shared_ptr<ContactDataModel> initWithDictionary(const platform::Value& dict);

  // The label to show.
  std::string formatedTextName() const;

  std::string archiveClassName() const override;
  void encodeWithCoder(platform::KeyedEncoder& coder) const override;
  // The value is set while the kind is still 0, so it comes back as stored.
  static std::shared_ptr<ContactDataModel> initWithCoder(const platform::KeyedDecoder& coder);

  const std::string& cvalue() const { return cvalue_; }
  // A mobile number loses every "-", blank and "+".
  void setCvalue(const std::string& value);

 private:
  std::string cvalue_;

  PUX_PROPERTY(int, ctype, setCtype) = 0;
  PUX_PROPERTY(std::string, ctext, setCtext);
};
