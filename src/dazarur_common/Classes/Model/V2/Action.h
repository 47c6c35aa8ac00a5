#pragma once
// One action button of a to-do item; every field the answer's JSON value.
#include "platform/core/Value.h"

#include <memory>

class Action {
 public:
  using Value = platform::Value;
  static std::shared_ptr<Action> init() { return std::make_shared<Action>(); }
  static std::shared_ptr<Action> modelObjectWithDictionary(const Value& dict) { return initWithDictionary(dict); }
  static std::shared_ptr<Action> initWithDictionary(const Value& dict);
  static Value objectOrNilForKeyFromDictionary(const std::string& key, const Value& dict);

  // "actDate" stays the text the answer gave.
  Value params, color, actDate, url, title, flag, type, actId;

  Value dictionaryRepresentation() const;
  std::string description() const;
};
