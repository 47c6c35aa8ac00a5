/*
 * Reads an inbox answer into this object's own fields and can write them back as a map. Each map
 * answer assigns all four fields, so results of an earlier one do not linger.
 */
#include "dazarur_common/Classes/Model/V2/QZInboxParser.h"

#include "dazarur_common/Classes/Model/V2/QZDictionaryModel.h"
#include "dazarur_common/Classes/Model/V2/QZInbox.h"

using namespace QZDictionaryModel;

void QZInboxParser::parse(const Value& answer) {
  if (!answer.is_object()) return;
  success = flagForKey(answer, "success");
  // A new list is made for each answer, so a holder of the previous list keeps it unchanged.
  items = std::make_shared<const Items>(modelsFromValue<QZInbox>(objectOrNilForKeyFromDictionary("items", answer)));
  total = numberForKey(answer, "total");
  error = objectOrNilForKeyFromDictionary("error", answer);
}

platform::Value QZInboxParser::dictionaryRepresentation() const {
  Value rep = Value::object();
  rep["success"] = success;
  if (items) rep["items"] = representationsOf(*items);
  rep["total"] = total;
  setIfPresent(rep, "error", error);
  return rep;
}

std::string QZInboxParser::description() const { return platform::textOf(dictionaryRepresentation()); }

platform::Value QZInboxParser::objectOrNilForKeyFromDictionary(const std::string& key, const Value& dict) {
  return QZDictionaryModel::objectOrNilForKeyFromDictionary(key, dict);
}
