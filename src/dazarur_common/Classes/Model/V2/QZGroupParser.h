#pragma once
// Group answers into groups.
#include "dazarur_common/Classes/Model/V2/QZBaseParser.h"

class QZGroup;

class QZGroupParser : public QZBaseParser {
 public:
  using Groups = std::vector<std::shared_ptr<QZGroup>>;
  // Nothing for a null, empty or non-map value.
  std::shared_ptr<QZGroup> parse(const platform::Value& dict) const;
  // Nothing for a null or empty list; elements that give no group are left out.
  std::shared_ptr<Groups> parseAsGroupList(const platform::Value& list) const;
};
