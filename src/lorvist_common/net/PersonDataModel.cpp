/*
 * Builds detailed persons from a server dictionary, a simple person or a keyed archive, and
 * answers whether one has a mobile number. The dictionary path reuses the base class's
 * applyPersonKeys, then adds contact ways and the organisation id. The archive path pairs each
 * encoded key with a decode call; optional fields without a value are left out when writing and
 * are none again when read. Contacts feed canSms, whose result is remembered in smsChecked and
 * canSms_.
 */
#include "lorvist_common/net/PersonDataModel.h"

using namespace PUXRecordReading;

std::shared_ptr<PersonDataModel> PersonDataModel::init() { return std::make_shared<PersonDataModel>(); }

std::shared_ptr<PersonDataModel> PersonDataModel::initWithDictionary(const platform::Value& dict) {
  auto person = init();
  if (!dictionaryOf(dict)) return person;
  person->applyPersonKeys(dict);
  if (auto contacts = recordsOf<ContactDataModel>(dict, "contact")) {
    for (auto& contact : *contacts) {
      // A way without a value (also a non-dictionary element) is no way to reach the person.
      if (!contact->cvalue().empty()) person->contact().push_back(std::move(contact));
    }
  }
  applyText(dict, "orgId", person->orgId());
  return person;
}

// Copies a chosen set of fields, not the whole record: userId, nickName, oid and contact, for
// example, keep their defaults. A null argument gives a default person.
std::shared_ptr<PersonDataModel> PersonDataModel::initWithPersonSimple(
    const std::shared_ptr<PersonSimpleDataModel>& simple) {
  auto person = init();
  if (!simple) return person;
  person->setPersonId(simple->personId());
  person->setPersonName(simple->personName());
  person->setDefaultPhone(simple->defaultPhone());
  person->setDepartment(simple->department());
  person->setPhotoUrl(simple->photoUrl());
  person->setStatus(simple->status());
  person->setFullPinyin(simple->fullPinyin());
  person->setJobTitle(simple->jobTitle());
  person->setMenu(simple->menu());
  person->setNote(simple->note());
  person->setReply(simple->reply());
  person->setSubscribe(simple->subscribe());
  person->setCanUnsubscribe(simple->canUnsubscribe());
  return person;
}

bool PersonDataModel::canSms() {
  // The scan can raise canSms_ but does not lower it, so a true set through setCanSms survives.
  // Contacts changed after the scan are looked at again once smsChecked is set back to false.
  if (!smsChecked()) {
    for (const auto& way : contact()) {
      if (way && way->ctype() == ContactDataModel::kMobile) canSms_ = true;
    }
    setSmsChecked(true);
  }
  return canSms_;
}

namespace {

using platform::KeyedDecoder;
using platform::KeyedEncoder;

// A plain string converts to a filled optional, so an empty one is still written; an optional
// without a value writes no key.
void encodeText(KeyedEncoder& coder, const std::optional<std::string>& text, const std::string& key) {
  if (text) coder.encodeValueForKey(platform::Value(*text), key);
}

// The setter runs just when the text exists; otherwise the field keeps what init() gave it.
void decodeText(const KeyedDecoder& coder, const std::string& key, const std::function<void(std::string)>& set) {
  if (auto text = coder.decodeStringForKey(key)) set(std::move(*text));
}

const bool kPersonDataModelRegistered = [] {
  platform::KeyedArchiver::registerClass(PersonDataModel::kArchiveClassName, [](const KeyedDecoder& coder) {
    return std::static_pointer_cast<platform::Archivable>(PersonDataModel::initWithCoder(coder));
  });
  return true;
}();

}  // namespace

std::string PersonDataModel::archiveClassName() const { return kArchiveClassName; }

void PersonDataModel::encodeWithCoder(KeyedEncoder& coder) const {
  encodeText(coder, personId(), "personId");
  encodeText(coder, personName(), "personName");
  encodeText(coder, defaultPhone(), "defaultPhone");
  encodeText(coder, department(), "department");
  encodeText(coder, photoUrl(), "photoUrl");
  coder.encodeIntForKey(status(), "status");
  coder.encodeIntForKey(userId(), "userId");
  encodeText(coder, fullPinyin(), "fullPinyin");
  encodeText(coder, menu(), "menu");
  encodeText(coder, note(), "note");
  encodeText(coder, reply(), "reply");
  encodeText(coder, subscribe(), "subscribe");
  encodeText(coder, canUnsubscribe(), "canUnsubscribe");
  encodeText(coder, jobTitle(), "jobTitle");
  encodeText(coder, orgId(), "orgId");
  coder.encodeObjectsForKey(contact(), "contact");
}

std::shared_ptr<PersonDataModel> PersonDataModel::initWithCoder(const KeyedDecoder& coder) {
  (void)kPersonDataModelRegistered;
  auto person = init();
  decodeText(coder, "personId", [&](std::string v) { person->setPersonId(std::move(v)); });
  decodeText(coder, "personName", [&](std::string v) { person->setPersonName(std::move(v)); });
  // The setter strips the number again, which changes nothing on one that was stripped before.
  decodeText(coder, "defaultPhone", [&](std::string v) { person->setDefaultPhone(v); });
  decodeText(coder, "department", [&](std::string v) { person->setDepartment(std::move(v)); });
  decodeText(coder, "photoUrl", [&](std::string v) { person->setPhotoUrl(std::move(v)); });
  person->setStatus(coder.decodeIntForKey("status"));
  person->setUserId(coder.decodeIntForKey("userId"));
  decodeText(coder, "fullPinyin", [&](std::string v) { person->setFullPinyin(std::move(v)); });
  decodeText(coder, "menu", [&](std::string v) { person->setMenu(std::move(v)); });
  // This and the next three fields are optional, so the decoded result is stored as it is and a
  // missing key means none.
  person->setNote(coder.decodeStringForKey("note"));
  person->setReply(coder.decodeStringForKey("reply"));
  person->setSubscribe(coder.decodeStringForKey("subscribe"));
  person->setCanUnsubscribe(coder.decodeStringForKey("canUnsubscribe"));
  decodeText(coder, "jobTitle", [&](std::string v) { person->setJobTitle(std::move(v)); });
  decodeText(coder, "orgId", [&](std::string v) { person->setOrgId(std::move(v)); });
  // smsChecked is not archived, so the first canSms call on a decoded person scans these contacts.
  person->setContact(coder.decodeObjectsOfClassForKey<ContactDataModel>("contact"));
  return person;
}
