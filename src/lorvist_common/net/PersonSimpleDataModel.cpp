/*
 * Fills the base person record from a server dictionary, normalises its phone and gives records an
 * identity by person id. Both initWithDictionary and the detailed person go through
 * applyPersonKeys, which reads the general keys first and the public-account keys only after
 * status is known. Company membership comes from the database and is cached in the record.
 */
#include "lorvist_common/net/PersonSimpleDataModel.h"

#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/ParttimejobDataModel.h"

#include <algorithm>
#include <functional>

using namespace PUXRecordReading;

namespace {
constexpr std::string_view kPublicAccountPrefix = "JX-";
}

std::shared_ptr<PersonSimpleDataModel> PersonSimpleDataModel::init() {
  return std::make_shared<PersonSimpleDataModel>();
}

std::shared_ptr<PersonSimpleDataModel> PersonSimpleDataModel::initWithDictionary(const platform::Value& dict) {
  auto person = init();
  if (dictionaryOf(dict)) person->applyPersonKeys(dict);
  return person;
}

void PersonSimpleDataModel::applyPersonKeys(const platform::Value& dict) {
  applyText(dict, "nickName", nickName_);
  applyText(dict, "id", personId_);
  applyText(dict, "name", personName_);
  // A phone sent as a number is ignored; a text goes through the setter, so "12-34 56" is kept as
  // "123456".
  if (const Value* phone = presentValue(dict, "defaultPhone"); phone && phone->is_string()) {
    setDefaultPhone(phone->get<std::string>());
  }
  applyText(dict, "department", department_);
  applyText(dict, "photoUrl", photoUrl_);
  applyInt(dict, "status", status_);
  applyText(dict, "fullPinyin", fullPinyin_);
  applyText(dict, "jobTitle", jobTitle_);
  applyText(dict, "wbUserId", wbUserId_);
  applyBool(dict, "isAdmin", isAdmin_);
  applyText(dict, "eid", eid_);
  // "oId" is a fallback for an absent "oid", not for one with an unusable value.
  if (presentValue(dict, "oid")) {
    applyText(dict, "oid", oid_);
  } else {
    applyText(dict, "oId", oid_);
  }

  // Public-account keys mean something only on a public account.
  if (!isPublicAccount()) return;
  // Reached when status has bit 0x08, such as 9 (8 + 1), so status must be read earlier. An array
  // is stored as JSON text.
  if (const Value* menu = presentValue(dict, "menu"); menu && menu->is_array()) {
    if (auto text = prettyJSONText(*menu)) menu_ = *text;
  } else {
    applyText(dict, "menu", menu_);
  }
  applyText(dict, "note", note_);
  applyText(dict, "reply", reply_);
  applyBoolText(dict, "subscribe", subscribe_);
  applyBoolText(dict, "canUnsubscribe", canUnsubscribe_);
  applyBool(dict, "manager", manager_);
  applyBool(dict, "share", share_);
}

void PersonSimpleDataModel::setDefaultPhone(const std::string& phone) {
  std::string stripped = phone;
  std::erase(stripped, '-');
  std::erase(stripped, ' ');
  defaultPhone_ = std::move(stripped);
}

bool PersonSimpleDataModel::isInCompany() {
  // Tests whether an answer is cached, not what it is, so a cached false also spares the query.
  if (!inCompany_) inCompany_ = JXDataBaseDao::sharedDatabaseDaoInstance()->queryPersonWithPersonId(personId_) != nullptr;
  return *inCompany_;
}

bool PersonSimpleDataModel::isEqual(const PUXBaseDataModel* other) const {
  auto* person = dynamic_cast<const PersonSimpleDataModel*>(other);
  return person && person->personId_ == personId_;
}

// Uses the id alone, to match isEqual. Changing the id of a record held in a hash container breaks
// its lookup there.
size_t PersonSimpleDataModel::hash() const { return std::hash<std::string>{}(personId_); }

bool NSString_PersonSimpleDataModel::isPublicAccount(const std::string& text) {
  return text.starts_with(kPublicAccountPrefix);
}
