/*
 * Turns an answer's dictionary into a list object whose entries recordsOf builds from the nested
 * array. Both readers return an object holding just the defaults when the input is not a
 * dictionary, so callers test the content and not the pointer.
 */
#include "lorvist_common/net/InstructionsDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<InstructionsCodeDataModel> InstructionsCodeDataModel::init() {
  return std::make_shared<InstructionsCodeDataModel>();
}

std::shared_ptr<InstructionsCodeDataModel> InstructionsCodeDataModel::initWithDictionary(const platform::Value& dict) {
  auto instruction = init();
  if (!dictionaryOf(dict)) return instruction;
  applyInt(dict, "code", instruction->code());
  applyText(dict, "desc", instruction->desc());
  // Anything else leaves the empty object default in place, so the service's lookups of "msg" and
  // "type" find nothing.
  if (const Value* extra = presentValue(dict, "extra"); extra && extra->is_object()) instruction->setExtra(*extra);
  return instruction;
}

std::shared_ptr<InstructionsDataModel> InstructionsDataModel::init() { return std::make_shared<InstructionsDataModel>(); }

std::shared_ptr<InstructionsDataModel> InstructionsDataModel::initWithDictionary(const platform::Value& dict) {
  auto list = init();
  if (!dictionaryOf(dict)) return list;
  if (const Value* items = presentValue(dict, "instructions"); items && items->is_array() && !items->empty())
    if (auto records = recordsOf<InstructionsCodeDataModel>(dict, "instructions")) list->setInstructions(*records);
  applyText(dict, "desc", list->desc());
  return list;
}
