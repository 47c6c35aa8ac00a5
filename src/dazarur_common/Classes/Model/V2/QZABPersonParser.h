#pragma once
// Address-book answers into colleagues of one list type.
#include "dazarur_common/Classes/Model/V2/QZBaseParser.h"

class QZABPerson;

class QZABPersonParser : public QZBaseParser {
 public:
  using Persons = std::vector<std::shared_ptr<QZABPerson>>;
  // Nothing for a null or empty list; an element that is not a map still
  // gives a person, with only the type set.
  std::shared_ptr<Persons> parseType(const platform::Value& list, unsigned type) const;
};
