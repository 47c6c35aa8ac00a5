/*
 * Reads the newest item of an inbox entry from an answer's map and writes its plain values back
 * out. Reading takes seven values by key as they come and hands the nested sender map to the user
 * parser. Writing goes through dictionaryRepresentation, which description then prints as text.
 */
#include "dazarur_common/Classes/Model/V2/LatestFeed.h"

#include "dazarur_common/Classes/Model/V2/QZBaseParser.h"
#include "dazarur_common/Classes/Model/V2/QZDictionaryModel.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"

using namespace QZDictionaryModel;

std::shared_ptr<LatestFeed> LatestFeed::initWithDictionary(const Value& dict) {
  auto f = init();
  // The feed is created before this check, so the caller gets an object to work with even for an
  // unusable value.
  if (!dict.is_object()) return f;
  f->content = objectOrNilForKeyFromDictionary("content", dict);
  // Unlike its neighbours the sender is not kept as a raw value; the user parser turns it into a
  // QZUser.
  f->senderUser = QZBaseParser::parserWithClass<QZUserParser>()->parseAsSimple(
      objectOrNilForKeyFromDictionary("senderUser", dict));
  f->refId = objectOrNilForKeyFromDictionary("refId", dict);
  f->subtype = objectOrNilForKeyFromDictionary("subtype", dict);
  f->type = objectOrNilForKeyFromDictionary("type", dict);
  f->groupId = objectOrNilForKeyFromDictionary("groupId", dict);
  f->repliederName = objectOrNilForKeyFromDictionary("repliederName", dict);
  f->repliederId = objectOrNilForKeyFromDictionary("repliederId", dict);
  return f;
}

platform::Value LatestFeed::objectOrNilForKeyFromDictionary(const std::string& key, const Value& dict) {
  return QZDictionaryModel::objectOrNilForKeyFromDictionary(key, dict);
}

platform::Value LatestFeed::dictionaryRepresentation() const {
  Value rep = Value::object();
  setIfPresent(rep, "content", content);
  setIfPresent(rep, "refId", refId);
  setIfPresent(rep, "subtype", subtype);
  setIfPresent(rep, "type", type);
  setIfPresent(rep, "groupId", groupId);
  setIfPresent(rep, "repliederName", repliederName);
  setIfPresent(rep, "repliederId", repliederId);
  return rep;
}

std::string LatestFeed::description() const { return platform::textOf(dictionaryRepresentation()); }
