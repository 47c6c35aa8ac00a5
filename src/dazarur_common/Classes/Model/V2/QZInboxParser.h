#pragma once
// The inbox answer into entries. Not shared: it keeps what it read.
#include "dazarur_common/Classes/Model/V2/QZBaseParser.h"

class QZInbox;

class QZInboxParser : public QZBaseParser {
 public:
  using Value = platform::Value;
  using Items = std::vector<std::shared_ptr<QZInbox>>;

  // Fills the fields from a map answer; anything else changes nothing.
  void parse(const Value& answer);

  bool success = false;
  // Nothing before a map answer was read.
  std::shared_ptr<const Items> items;
  double total = 0;
  Value error;

  Value dictionaryRepresentation() const;
  std::string description() const;
  static Value objectOrNilForKeyFromDictionary(const std::string& key, const Value& dict);
};
