#include "dazarur_common/Classes/Model/V2/QZTodoParser.h"

#include "dazarur_common/Classes/Model/V2/QZDictionaryModel.h"
#include "dazarur_common/Classes/Model/V2/QZTodo.h"

using namespace QZDictionaryModel;

void QZTodoParser::parse(const Value& answer) {
  if (!answer.is_object()) return;
  doneCount = numberForKey(answer, "doneCount");
  itemstotal = numberForKey(answer, "itemstotal");
  undoCount = numberForKey(answer, "undoCount");
  ignoreCount = numberForKey(answer, "ignoreCount");
  success = flagForKey(answer, "success");
  errormsg = objectOrNilForKeyFromDictionary("errormsg", answer);
  items = std::make_shared<const Items>(modelsFromValue<QZTodo>(objectOrNilForKeyFromDictionary("items", answer)));
}

platform::Value QZTodoParser::dictionaryRepresentation() const {
  Value rep = Value::object();
  rep["doneCount"] = doneCount;
  rep["itemstotal"] = itemstotal;
  rep["undoCount"] = undoCount;
  rep["ignoreCount"] = ignoreCount;
  rep["success"] = success;
  setIfPresent(rep, "errormsg", errormsg);
  if (items) rep["items"] = representationsOf(*items);
  return rep;
}

std::string QZTodoParser::description() const { return platform::textOf(dictionaryRepresentation()); }

platform::Value QZTodoParser::objectOrNilForKeyFromDictionary(const std::string& key, const Value& dict) {
  return QZDictionaryModel::objectOrNilForKeyFromDictionary(key, dict);
}
