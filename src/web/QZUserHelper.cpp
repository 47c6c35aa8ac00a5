/*
 * Sends open ids to the open-system client and reads the persons for the ids in its answer from
 * the local database. Both exchange methods set the batch flag and then share one request path;
 * the flag is read again when the answer arrives, to choose between a list query and a single
 * look-up. The completion waits in a member in between, and finish passes it the outcome. An empty
 * id string is refused at once, before a client is made.
 */
#include "web/QZUserHelper.h"

#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/JXOpenSystemClient.h"
#include "lorvist_common/net/PUXResultDataModel.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"

using platform::Value;

void QZUserHelper::exchangePersonWithOidCompletion(const std::string& oid, Completion completion) {
  batch_ = false;
  getPersonsWithOidsCompletion(oid, std::move(completion));
}

void QZUserHelper::exchangePersonsWithOidsCompletion(const std::string& oids, Completion completion) {
  batch_ = true;
  getPersonsWithOidsCompletion(oids, std::move(completion));
}

std::string QZUserHelper::fetchOidsBatch(const std::string& oids, bool batch) {
  if (batch) return oids;
  // Without batch, "a,b,c" gives "a" and "a" stays "a"; text that begins with a comma gives an
  // empty string.
  const auto comma = oids.find(',');
  return comma == std::string::npos ? oids : oids.substr(0, comma);
}

void QZUserHelper::getPersonsWithOidsCompletion(const std::string& oids, Completion completion) {
  if (oids.empty()) {
    if (completion) completion(false, {}, kEmptyOpenId);
    return;
  }
  // Stored before the request goes out, so that the answer finds it. A completion still waiting
  // here is overwritten and not called.
  completionBlock_ = std::move(completion);
  if (!openSystemClient_)
    openSystemClient_ = JXOpenSystemClient::initWithTargetAction(
        shared_from_this(), puxAction(shared_from_this(), &QZUserHelper::getPersonDidRecieveResult,
                                      "getPersonDidRecieve:result:"));
  auto user = PUXConfig::sharedConfig()->user();
  openSystemClient_->getPersonsByOidsToken(Value(fetchOidsBatch(oids, batch_)),
                                           user ? user->token().value_or("") : std::string());
}

void QZUserHelper::finish(bool success, const Persons& persons, const std::string& error) {
  // Moved out and cleared before the call, so a completion that starts another look-up can store
  // its own without having it wiped here.
  auto completion = std::move(completionBlock_);
  completionBlock_ = nullptr;
  if (completion) completion(success, persons, error);
}

void QZUserHelper::getPersonDidRecieveResult(const std::shared_ptr<JXOpenSystemClient>& client,
                                             const PUXConnectResult& result) {
  if (result.empty()) {
    const std::string message = client ? client->errorMessage() : std::string();
    finish(false, {}, message.empty() ? kBadAnswer : message);
    return;
  }
  if (!result.envelope) return finish(false, {}, kBadAnswer);
  if (!result.envelope->success()) return finish(false, {}, result.envelope->error());
  const Value& data = result.envelope->data();
  // The single look-up below reads data[0], which needs this check for an empty array.
  if (!data.is_array() || data.empty()) return finish(false, {}, kBadAnswer);
  auto idOf = [](const Value& entry) -> std::string {
    if (!entry.is_object()) return "";
    const Value* id = platform::find(entry, "id");
    return id && id->is_string() ? id->get<std::string>() : std::string();
  };
  Persons persons;
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  if (batch_) {
    JXDataBaseDao::PersonIds ids;
    for (const Value& entry : data)
      if (auto id = idOf(entry); !id.empty()) ids.push_back(id);
    if (!ids.empty() && dao) persons = dao->queryValidPersonWithPersonIds(ids);
  } else if (auto id = idOf(data[0]); !id.empty() && dao) {
    auto person = dao->queryPersonWithPersonId(id);
    if (person && person->accountAvailable()) persons.push_back(person);
  }
  if (persons.empty()) return finish(false, {}, kNotFound);
  finish(true, persons, "");
}
