/*
 * Turns an address-book list into persons that all carry the caller's list type, in the list's
 * order. Each field is read by key through the shared reading helpers.
 */
#include "dazarur_common/Classes/Model/V2/QZABPersonParser.h"

#include "dazarur_common/Classes/Model/V2/QZABPerson.h"
#include "dazarur_common/Classes/Model/V2/QZRecordReading.h"

using namespace QZRecordReading;

namespace {
constexpr const char* kAvatarSpec = "&spec=180";
}  // namespace

std::shared_ptr<QZABPersonParser::Persons> QZABPersonParser::parseType(const Value& list, unsigned type) const {
  if (!list.is_array() || list.empty()) return nullptr;
  auto persons = std::make_shared<Persons>();
  persons->reserve(list.size());
  for (const auto& dict : list) {
    auto p = QZABPerson::initWithType(type);
    p->pId = text(dict, "id");
    p->userId = text(dict, "userId");
    p->networkId = text(dict, "networkId");
    p->jobTitle = text(dict, "jobTitle");
    p->department = text(dict, "department");
    p->favorited = flag(dict, "collect");
    // The suffix begins with "&" and so extends an existing query: "/f?id=7" becomes
    // "/f?id=7&spec=180". An empty address is skipped, because the suffix alone would pass for an
    // image in hasImageSource.
    if (auto head = text(dict, "headUrl"); head && !head->empty()) p->profileImageURL = *head + kAvatarSpec;
    p->name = text(dict, "name");
    p->mobiles = textList(dict, "mobiles");
    p->phones = textList(dict, "phones");
    p->emails = textList(dict, "emails");
    persons->push_back(std::move(p));
  }
  return persons;
}
