/*
 * Builds a person record from a dictionary, with its pinyin split into words by T9Utils.
 */
#include "lorvist/Function/T9/T9SearchPerson.h"

#include "lorvist/Function/T9/T9Utils.h"

using namespace PUXRecordReading;

std::shared_ptr<T9SearchPerson> T9SearchPerson::init() { return std::make_shared<T9SearchPerson>(); }

// A value that is not a dictionary yields an empty person, not null.
std::shared_ptr<T9SearchPerson> T9SearchPerson::initWithDictionary(const platform::Value& dict) {
  auto person = init();
  if (!dictionaryOf(dict)) return person;
  applyInt(dict, "userId", person->userId_);
  if (const platform::Value* pinyin = presentValue(dict, "fullPinYins"); pinyin && pinyin->is_string())
    person->setFullPinyin(pinyin->get<std::string>());
  return person;
}

bool T9SearchPerson::isEqual(const PUXBaseDataModel* other) const {
  // The cast gives null for a null or differently typed object, which then counts as unequal.
  auto* person = dynamic_cast<const T9SearchPerson*>(other);
  return person && person->userId_ == userId_;
}

void T9SearchPerson::setFullPinyin(const std::optional<std::string>& pinyin) {
  if (pinyin) fullPinyins_ = T9Utils::getPinYins(*pinyin);
}
