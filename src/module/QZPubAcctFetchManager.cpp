/*
 * Turns a list of account ids into one request and writes the returned accounts to the database.
 * The start call keeps the caller's block and hands the ids to the client, whose answer arrives in
 * getPublicListDidReceivedResult; that stores the accounts and calls the block. Both halves share
 * fetching_ and completionBlock_, which is why only one fetch may run at a time.
 */
#include "module/QZPubAcctFetchManager.h"

#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist_common/tool/PUXLogger.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/Text.h"
#include "web/AppsClient.h"

using platform::Value;

namespace {
ResettableShared<QZPubAcctFetchManager>& pubAcctFetchManagerShared() {
  static ResettableShared<QZPubAcctFetchManager> instance("QZPubAcctFetchManager");
  return instance;
}
}  // namespace

std::shared_ptr<QZPubAcctFetchManager> QZPubAcctFetchManager::sharedPubAcctFetchManager() {
  return pubAcctFetchManagerShared().get([] { return std::make_shared<QZPubAcctFetchManager>(); });
}

std::shared_ptr<AppsClient> QZPubAcctFetchManager::client() {
  // The client is made here and not in a constructor because shared_from_this needs an object
  // already owned by a shared_ptr.
  if (!client_)
    client_ = AppsClient::initWithTargetAction(
        shared_from_this(), puxAction(shared_from_this(), &QZPubAcctFetchManager::getPublicListDidReceivedResult,
                                      "getPublicListDidReceived:result:"));
  return client_;
}

std::string QZPubAcctFetchManager::escapedPhotoUrl(const std::string& url) {
  return platform::text::percentEncode(url, platform::text::kLegacyEscape);
}

std::vector<std::shared_ptr<PersonSimpleDataModel>> QZPubAcctFetchManager::personsFromData(const Value& data) {
  std::vector<std::shared_ptr<PersonSimpleDataModel>> persons;
  const Value* list = data.is_object() ? platform::find(data, "list") : nullptr;
  if (!list || !list->is_array()) return persons;
  for (const auto& item : *list) {
    // Only account dictionaries make records; anything else in the list is skipped.
    if (!item.is_object()) continue;
    auto person = PersonSimpleDataModel::initWithDictionary(item);
    person->setPhotoUrl(escapedPhotoUrl(person->photoUrl()));
    persons.push_back(std::move(person));
  }
  return persons;
}

void QZPubAcctFetchManager::startPubAcctFetchWithPubAcctIdsCompletionBlock(const std::vector<std::string>& pubAcctIds,
                                                                           CompletionBlock completionBlock) {
  // A refused start must leave completionBlock_ untouched, since it may belong to the running
  // fetch. An empty id list is also answered false, without a request.
  if (fetching_ || pubAcctIds.empty()) {
    if (completionBlock) completionBlock(false);
    return;
  }
  fetching_ = true;
  completionBlock_ = std::move(completionBlock);
  Value ids = Value::array();
  for (const auto& id : pubAcctIds) ids.push_back(id);
  client()->getPublicListWithPublicIds(ids);
}

void QZPubAcctFetchManager::getPublicListDidReceivedResult(const std::shared_ptr<AppsClient>& client,
                                                           const PUXConnectResult& result) {
  // Cleared before the block runs, so a start made from inside the block is accepted.
  fetching_ = false;
  // Success describes the answer, not the storage: if one of five accounts cannot be inserted,
  // that is logged and the block still gets true. Data without a usable list also counts as
  // success and stores nothing.
  bool ok = client && !client->hasError() && result.envelope && result.envelope->success() &&
            !result.envelope->data().is_null();
  if (ok) {
    auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
    for (const auto& person : personsFromData(result.envelope->data()))
      if (!dao->insertPublicPersonSimple(person))
        PUXLogger::sharedLogger()->errorInFileInLine("a public account could not be stored",
                                                     "QZPubAcctFetchManager", __LINE__);
  }
  // Moved out first: the block may start the next fetch.
  auto block = std::move(completionBlock_);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  completionBlock_ = nullptr;
  if (block) block(ok);
}
