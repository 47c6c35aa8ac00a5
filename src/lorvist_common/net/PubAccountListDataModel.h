/*
 * Holds shared pointers to account records and can be archived as one object.
 */
#pragma once
// The public accounts of the sign-in.
#include "lorvist_common/net/PubAccountDataModel.h"

class PubAccountListDataModel : public PUXBaseDataModel, public platform::Archivable {
 public:
  static constexpr const char* kArchiveClassName = "PubAccountListDataModel";
  static std::shared_ptr<PubAccountListDataModel> init();
  static std::shared_ptr<PubAccountListDataModel> initWithDictionary(const platform::Value& dict);

  std::string archiveClassName() const override;
  void encodeWithCoder(platform::KeyedEncoder& coder) const override;
  // A list missing from the archive stays none.
  static std::shared_ptr<PubAccountListDataModel> initWithCoder(const platform::KeyedDecoder& coder);

  // Starts as an empty list, not none, so initWithDictionary can append at once; none is left for
  // an archive without the key.
  PUX_PROPERTY(std::optional<std::vector<std::shared_ptr<PubAccountDataModel>>>, list, setList) =
      std::vector<std::shared_ptr<PubAccountDataModel>>{};
};
