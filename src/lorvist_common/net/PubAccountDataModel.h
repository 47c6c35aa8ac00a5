/*
 * Describes an account by three optional texts and a manager flag, filled from a dictionary or an
 * archive.
 */
#pragma once
// One public account of the sign-in.
#include "lorvist_common/net/PUXBaseDataModel.h"
#include "platform/core/KeyedArchive.h"

class PubAccountDataModel : public PUXBaseDataModel, public platform::Archivable {
 public:
  // Registration and archiveClassName both use this text; changing it cuts the link to archives
  // stored under the old name.
  static constexpr const char* kArchiveClassName = "PubAccountDataModel";
  static std::shared_ptr<PubAccountDataModel> init();
  static std::shared_ptr<PubAccountDataModel> initWithDictionary(const platform::Value& dict);

  std::string archiveClassName() const override;
  void encodeWithCoder(platform::KeyedEncoder& coder) const override;
  // Fields missing from the archive stay none.
  static std::shared_ptr<PubAccountDataModel> initWithCoder(const platform::KeyedDecoder& coder);

  // Empty text is the starting state, distinct from none.
  PUX_PROPERTY(std::optional<std::string>, publicId, setPublicId) = "";
  PUX_PROPERTY(std::optional<std::string>, name, setName) = "";
  PUX_PROPERTY(std::optional<std::string>, photoUrl, setPhotoUrl) = "";
  PUX_PROPERTY(bool, manager, setManager) = false;
};
