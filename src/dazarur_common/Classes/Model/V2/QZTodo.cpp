/*
 * Reads a to-do record from a dictionary and writes it back as one. Most fields are kept as raw
 * values and pass through unchanged, while dates, users and actions are converted to their own
 * types. The description is the text of the written form, so the reading and writing key lists
 * need to be kept in step.
 */
#include "dazarur_common/Classes/Model/V2/QZTodo.h"

#include "dazarur_common/Classes/Model/V2/Action.h"
#include "dazarur_common/Classes/Model/V2/QZDictionaryModel.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"

using namespace QZDictionaryModel;

namespace {
// Null for a missing key or an explicit null; anything else is left to the user parser.
std::shared_ptr<QZUser> userOf(const platform::Value& dict, const std::string& key) {
  const platform::Value* raw = platform::find(dict, key);
  if (!raw || raw->is_null()) return nullptr;
  return QZUserParser().parseAsSimple(*raw);
}
}  // namespace

// Never returns null: a value that is not a map gives a record as init() makes it.
std::shared_ptr<QZTodo> QZTodo::initWithDictionary(const Value& dict) {
  auto t = init();
  if (!dict.is_object()) return t;
  t->todoId = objectOrNilForKeyFromDictionary("todoId", dict);
  t->fromId = objectOrNilForKeyFromDictionary("fromId", dict);
  t->fromType = objectOrNilForKeyFromDictionary("fromType", dict);
  t->toUser = userOf(dict, "toUser");
  t->networkId = objectOrNilForKeyFromDictionary("networkId", dict);
  t->fromUser = userOf(dict, "fromUser");
  t->actName = objectOrNilForKeyFromDictionary("actName", dict);
  t->createDate = dateForKey(dict, "createDate");
  t->contentHead = objectOrNilForKeyFromDictionary("contentHead", dict);
  t->title = objectOrNilForKeyFromDictionary("title", dict);
  t->toUserId = objectOrNilForKeyFromDictionary("toUserId", dict);
  t->fromUserId = objectOrNilForKeyFromDictionary("fromUserId", dict);
  t->connectType = objectOrNilForKeyFromDictionary("connectType", dict);
  t->updateDate = dateForKey(dict, "updateDate");
  t->actDate = dateForKey(dict, "actDate");
  t->status = objectOrNilForKeyFromDictionary("status", dict);
  t->content = objectOrNilForKeyFromDictionary("content", dict);
  Value count = objectOrNilForKeyFromDictionary("taskCommentCount", dict);
  // A numeric count is turned into text, so 12 is stored as "12"; a string or an absent value is
  // kept as it came.
  if (count.is_number()) count = std::to_string(static_cast<int>(platform::longLongOf(count)));
  t->taskCommentCount = std::move(count);
  t->action = std::make_shared<const Actions>(modelsFromValue<Action>(objectOrNilForKeyFromDictionary("action", dict)));
  return t;
}

platform::Value QZTodo::objectOrNilForKeyFromDictionary(const std::string& key, const Value& dict) {
  return QZDictionaryModel::objectOrNilForKeyFromDictionary(key, dict);
}

// The status must be a string: the number 30 does not count as a task, the string "30" does.
bool QZTodo::isTask() const { return status.is_string() && (status == "30" || status == "50"); }

// The two user records are not written, only toUserId and fromUserId, so a record read back from
// this form has no users.
platform::Value QZTodo::dictionaryRepresentation() const {
  Value rep = Value::object();
  setIfPresent(rep, "todoId", todoId);
  setIfPresent(rep, "fromId", fromId);
  setIfPresent(rep, "fromType", fromType);
  setIfPresent(rep, "networkId", networkId);
  setIfPresent(rep, "actName", actName);
  setIfPresent(rep, "createDate", valueOfDate(createDate));
  setIfPresent(rep, "contentHead", contentHead);
  setIfPresent(rep, "title", title);
  setIfPresent(rep, "toUserId", toUserId);
  setIfPresent(rep, "fromUserId", fromUserId);
  setIfPresent(rep, "connectType", connectType);
  setIfPresent(rep, "updateDate", valueOfDate(updateDate));
  setIfPresent(rep, "actDate", valueOfDate(actDate));
  setIfPresent(rep, "status", status);
  setIfPresent(rep, "content", content);
  setIfPresent(rep, "taskCommentCount", taskCommentCount);
  // Guards against a record whose action list was never set, as the list is dereferenced here.
  if (action) rep["action"] = representationsOf(*action);
  return rep;
}

std::string QZTodo::description() const { return platform::textOf(dictionaryRepresentation()); }
