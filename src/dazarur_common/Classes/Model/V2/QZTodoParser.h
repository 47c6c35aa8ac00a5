#pragma once
// The to-do list answer into items, with the counts of done, undone and
// ignored items. Not shared: it keeps what it read.
#include "dazarur_common/Classes/Model/V2/QZBaseParser.h"

class QZTodo;

class QZTodoParser : public QZBaseParser {
 public:
  using Value = platform::Value;
  using Items = std::vector<std::shared_ptr<QZTodo>>;

  // Fills the fields from a map answer; anything else changes nothing.
  void parse(const Value& answer);

  double doneCount = 0, itemstotal = 0, undoCount = 0, ignoreCount = 0;
  bool success = false;
  Value errormsg;
  std::shared_ptr<const Items> items;

  Value dictionaryRepresentation() const;
  std::string description() const;
  static Value objectOrNilForKeyFromDictionary(const std::string& key, const Value& dict);
};
