/*
 * Maps a JSON object to an Action's fields and back, with two parallel tables driving both
 * directions and, through them, the description text.
 */
#include "dazarur_common/Classes/Model/V2/Action.h"

#include "dazarur_common/Classes/Model/V2/QZDictionaryModel.h"

#include <iterator>

namespace {
// Fields in reading order, under their keys.
constexpr const char* kKeys[] = {"params", "color", "actDate", "url", "title", "flag", "type", "actId"};
// Paired with kKeys by position: index 2 is "actDate" and Action::actDate. A new field needs an
// entry in both tables at the same place, or values land under the wrong key.
constexpr platform::Value Action::*kFields[] = {&Action::params, &Action::color, &Action::actDate, &Action::url,
                                                &Action::title,  &Action::flag,  &Action::type,    &Action::actId};
}  // namespace

std::shared_ptr<Action> Action::initWithDictionary(const Value& dict) {
  auto a = init();
  // Anything but an object, JSON null included, yields the Action as init made it, not a null
  // pointer.
  if (!dict.is_object()) return a;
  for (size_t i = 0; i < std::size(kKeys); ++i)
    (*a).*kFields[i] = QZDictionaryModel::objectOrNilForKeyFromDictionary(kKeys[i], dict);
  return a;
}

platform::Value Action::objectOrNilForKeyFromDictionary(const std::string& key, const Value& dict) {
  return QZDictionaryModel::objectOrNilForKeyFromDictionary(key, dict);
}

platform::Value Action::dictionaryRepresentation() const {
  Value rep = Value::object();
  for (size_t i = 0; i < std::size(kKeys); ++i) QZDictionaryModel::setIfPresent(rep, kKeys[i], this->*kFields[i]);
  return rep;
}

std::string Action::description() const { return platform::textOf(dictionaryRepresentation()); }
