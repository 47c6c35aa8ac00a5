/*
 * Collects public accounts from a dictionary or an archive and writes them back to an archive. The
 * list itself is optional: construction gives an empty list, but decoding an archive without the
 * key gives none. Callers must therefore check list() before dereferencing it on a decoded object.
 */
#include "lorvist_common/net/PubAccountListDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<PubAccountListDataModel> PubAccountListDataModel::init() {
  return std::make_shared<PubAccountListDataModel>();
}

std::shared_ptr<PubAccountListDataModel> PubAccountListDataModel::initWithDictionary(const platform::Value& dict) {
  auto accounts = init();
  if (!dictionaryOf(dict)) return accounts;
  if (auto list = recordsOf<PubAccountDataModel>(dict, "list")) {
    // Dereferencing list() works here because init() has just supplied an empty vector; on none it
    // would be undefined behaviour.
    for (auto& account : *list) accounts->list()->push_back(std::move(account));
  }
  return accounts;
}

namespace {
const bool kPubAccountListDataModelRegistered = [] {
  platform::KeyedArchiver::registerClass(PubAccountListDataModel::kArchiveClassName,
                                         [](const platform::KeyedDecoder& coder) {
                                           return std::static_pointer_cast<platform::Archivable>(
                                               PubAccountListDataModel::initWithCoder(coder));
                                         });
  return true;
}();
}  // namespace

std::string PubAccountListDataModel::archiveClassName() const { return kArchiveClassName; }

void PubAccountListDataModel::encodeWithCoder(platform::KeyedEncoder& coder) const {
  if (list()) coder.encodeObjectsForKey(*list(), "list");
}

std::shared_ptr<PubAccountListDataModel> PubAccountListDataModel::initWithCoder(const platform::KeyedDecoder& coder) {
  (void)kPubAccountListDataModelRegistered;
  auto accounts = std::make_shared<PubAccountListDataModel>();
  // The key test keeps a list that was none apart from an empty one, matching encodeWithCoder,
  // which writes no key for none.
  if (coder.containsValueForKey("list")) {
    accounts->setList(coder.decodeObjectsOfClassForKey<PubAccountDataModel>("list"));
  } else {
    accounts->setList(std::nullopt);
  }
  return accounts;
}
