/*
 * Reads a public account from a dictionary and stores and restores it through a keyed archive. The
 * three texts are optional: a new account starts with empty texts, while a decoded one has none
 * where the key is missing. Registration at static initialisation links the archive name to
 * initWithCoder.
 */
#include "lorvist_common/net/PubAccountDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<PubAccountDataModel> PubAccountDataModel::init() { return std::make_shared<PubAccountDataModel>(); }

std::shared_ptr<PubAccountDataModel> PubAccountDataModel::initWithDictionary(const platform::Value& dict) {
  auto account = init();
  if (!dictionaryOf(dict)) return account;
  applyText(dict, "publicId", account->publicId());
  applyText(dict, "name", account->name());
  applyText(dict, "photoUrl", account->photoUrl());
  applyBool(dict, "manager", account->manager());
  return account;
}

namespace {
const bool kPubAccountDataModelRegistered = [] {
  platform::KeyedArchiver::registerClass(PubAccountDataModel::kArchiveClassName,
                                         [](const platform::KeyedDecoder& coder) {
                                           return std::static_pointer_cast<platform::Archivable>(
                                               PubAccountDataModel::initWithCoder(coder));
                                         });
  return true;
}();
}  // namespace

std::string PubAccountDataModel::archiveClassName() const { return kArchiveClassName; }

void PubAccountDataModel::encodeWithCoder(platform::KeyedEncoder& coder) const {
  // A text that is none is skipped while an empty one is written as "", so the difference survives
  // a round trip.
  if (publicId()) coder.encodeValueForKey(platform::Value(*publicId()), "publicId");
  if (name()) coder.encodeValueForKey(platform::Value(*name()), "name");
  if (photoUrl()) coder.encodeValueForKey(platform::Value(*photoUrl()), "photoUrl");
  coder.encodeBoolForKey(manager(), "manager");
}

std::shared_ptr<PubAccountDataModel> PubAccountDataModel::initWithCoder(const platform::KeyedDecoder& coder) {
  (void)kPubAccountDataModelRegistered;
  auto account = std::make_shared<PubAccountDataModel>();
  // Assigns the decoded optional even when it holds nothing, which replaces the "" from
  // construction with none.
  account->setPublicId(coder.decodeStringForKey("publicId"));
  account->setName(coder.decodeStringForKey("name"));
  account->setPhotoUrl(coder.decodeStringForKey("photoUrl"));
  account->setManager(coder.decodeBoolForKey("manager"));
  return account;
}
