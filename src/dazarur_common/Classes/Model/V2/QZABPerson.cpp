/*
 * Builds a colleague from a device contact or an archive, and writes one into a device contact or
 * a message text. Reading a contact joins its names, reduces phone numbers to digits and hashes
 * the outcome into md5String, so that contacts can be compared by one text. Merging goes the other
 * way, through small write helpers that log a failure and let the remaining fields go on. The
 * avatar methods share one memo in the inherited property map, filled on first use and emptied by
 * removeAvatarCacheKey.
 */
#include "dazarur_common/Classes/Model/V2/QZABPerson.h"

#include "dazarur_common/Classes/Database/QZCache.h"
#include "dazarur_common/Classes/Model/V2/QZAvatarCacheKeys.h"
#include "dazarur_common/Classes/Model/V2/QZImageSize.h"
#include "dazarur_common/Classes/Model/V2/QZRecordReading.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "foundation/NSString+QZ_Additions.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Regex.h"
#include "platform/core/Text.h"
#include "platform/device/AddressBook.h"

using platform::device::MultiValue;
using platform::device::PersonProperty;

namespace {
constexpr const char* kPersonTag = "QZABPerson";
constexpr const char* kAvatarCacheKey = "avatarCacheKey";
constexpr const char* kCompositeSeparator = "<,>";
constexpr const char* kMobileLabelKey = "AB_RECORD_MOBILE";
constexpr const char* kPhoneLabelKey = "AB_RECORD_PHONE";
constexpr const char* kEmailLabelKey = "AB_RECORD_EMAIL";

// Runs during static initialisation and ties the archive class name to initWithCoder, so an
// archive naming this class can be turned back into a person. The cast is needed because the
// registered function yields the Archivable base.
const bool kRegistered = [] {
  platform::KeyedArchiver::registerClass(QZABPerson::kArchiveClassName, [](const platform::KeyedDecoder& coder) {
    return std::static_pointer_cast<platform::Archivable>(QZABPerson::initWithCoder(coder));
  });
  return true;
}();

// One non-digit, compiled once for every contact read.
const platform::text::Regex& nonDigit() {
  // The pattern is a fixed literal, so the result of make is dereferenced unchecked; a changed
  // pattern must still compile.
  static const platform::text::Regex regex = *platform::text::Regex::make("\\D");
  return regex;
}

// The record must not be null here; initWithABRecord checks that first. A property the contact
// lacks gives no list, which stays distinct from an empty one.
QZABPerson::TextList multiValues(const QZABPerson::Record& record, PersonProperty property) {
  auto values = record->multiValueForProperty(property);
  if (!values) return std::nullopt;
  return values->copyArrayOfAllValues();
}

platform::Value textValue(const QZABPerson::Text& t) { return t ? platform::Value(*t) : platform::Value(); }

// No list becomes null and an empty list becomes an empty array, so listFromValue can tell the two
// apart when reading back.
platform::Value listValue(const QZABPerson::TextList& list) {
  if (!list) return nullptr;
  platform::Value out = platform::Value::array();
  for (const auto& s : *list) out.push_back(s);
  return out;
}

// Elements that are not strings are dropped while the order of the rest is kept: ["a", 5, "b"]
// gives "a" and "b".
QZABPerson::TextList listFromValue(const std::optional<platform::Value>& v) {
  if (!v || !v->is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& e : *v)
    if (e.is_string()) out.push_back(e.get<std::string>());
  return out;
}

}  // namespace

std::shared_ptr<QZABPerson> QZABPerson::initWithType(unsigned type) {
  auto p = init();
  p->type = type;
  return p;
}

std::shared_ptr<QZABPerson> QZABPerson::initWithABRecord(const Record& record) {
  auto p = init();
  p->record_ = record;
  // With no contact, all fields but the empty record_ keep their defaults, so name and md5String
  // stay unset.
  if (!record) return p;
  // The parts are joined without a space: last "Li", no middle and first "Wei" give "LiWei".
  // Missing parts count as empty text, so name is set even for a nameless contact, and the
  // fingerprint below relies on that.
  auto first = record->valueForProperty(PersonProperty::FirstName);
  auto middle = record->valueForProperty(PersonProperty::MiddleName);
  auto last = record->valueForProperty(PersonProperty::LastName);
  // Family name first, as the colleague list shows names.
  p->name = last.value_or("") + middle.value_or("") + first.value_or("");
  // All numbers of the contact go into mobiles whatever their label, and phones stays unset. An
  // empty list leaves mobiles unset too.
  if (auto numbers = multiValues(record, PersonProperty::Phone); numbers && !numbers->empty()) {
    std::vector<std::string> digits;
    digits.reserve(numbers->size());
    // "+1 (555) 010-2000" becomes "15550102000", so the way a number was typed does not affect the
    // fingerprint.
    for (const auto& n : *numbers) digits.push_back(nonDigit().replaceMatches(n, ""));
    p->mobiles = std::move(digits);
  }
  p->emails = multiValues(record, PersonProperty::Email);
  // The hash covers the name, then the mobiles, then the emails, without separators: "LiWei" with
  // "123", "456" and the email "e" hashes "LiWei123456e". Changing this order or the digit
  // clean-up changes md5String, which would then no longer match values archived earlier.
  std::string fingerprint = *p->name;
  for (const auto& m : p->mobiles.value_or(std::vector<std::string>{})) fingerprint += m;
  for (const auto& e : p->emails.value_or(std::vector<std::string>{})) fingerprint += e;
  p->md5String = NSString_QZ_Additions::MD5DigestKey(fingerprint);
  return p;
}

std::shared_ptr<QZABPerson> QZABPerson::initWithCoder(const platform::KeyedDecoder& coder) {
  (void)kRegistered;
  // Fields outside the archive, such as phones, jobTitle and the avatar URL, keep their defaults.
  // The type is therefore kTypeDevice again, and record_ is empty.
  auto p = init();
  p->pId = coder.decodeStringForKey("pId");
  p->userId = coder.decodeStringForKey("userId");
  p->name = coder.decodeStringForKey("name");
  p->mobiles = listFromValue(coder.decodeValueForKey("mobiles"));
  p->emails = listFromValue(coder.decodeValueForKey("emails"));
  p->md5String = coder.decodeStringForKey("md5String");
  return p;
}

void QZABPerson::encodeWithCoder(platform::KeyedEncoder& coder) const {
  // These keys must match the ones in initWithCoder. Unset fields are passed on as null instead of
  // being skipped.
  coder.encodeValueForKey(textValue(pId), "pId");
  coder.encodeValueForKey(textValue(userId), "userId");
  coder.encodeValueForKey(textValue(name), "name");
  coder.encodeValueForKey(listValue(mobiles), "mobiles");
  coder.encodeValueForKey(listValue(emails), "emails");
  coder.encodeValueForKey(textValue(md5String), "md5String");
}

bool QZABPerson::addValuePropertyIdToRecord(const std::string& value, PersonProperty propertyId,
                                            const Record& record) {
  platform::Error error;
  // A null record ends the test before any write, so the error logged below is then still a fresh
  // one.
  if (record && record->setValueForProperty(propertyId, value, &error)) return true;
  platform::log::debug(kPersonTag, platform::format("[%d] %s Error: %@", {__LINE__, __func__, error.localizedDescription()}));
  return false;
}

bool QZABPerson::addMultiValuesPropertyIdToRecord(const MultiValue& values, PersonProperty propertyId,
                                                  const Record& record) {
  platform::Error error;
  if (record && record->setMultiValueForProperty(propertyId, values, &error)) return true;
  platform::log::debug(kPersonTag, platform::format("[%d] %s Error: %@", {__LINE__, __func__, error.localizedDescription()}));
  return false;
}

void QZABPerson::mergeValuesWithLabelTo(const TextList& values, const std::string& label, MultiValue& multiValue) {
  if (!values) return;
  for (const auto& v : *values) multiValue.addValueAndLabel(v, label);
}

// The person is not const because asking for its avatar key may store a memo in it. Each field is
// written on its own, so a refused value does not hold back the later ones.
void QZABPerson::mergeQZABPersonToIsExistsRecord(QZABPerson& person, const Record& record, bool isExistsRecord) {
  if (!record) return;
  if (person.name) addValuePropertyIdToRecord(*person.name, PersonProperty::FirstName, record);
  // Without this, an existing contact with last name "Li" and first name "Wei" would, after
  // "LiWei" is written as first name, still carry "Li" a second time.
  if (isExistsRecord) {
    // The whole name stands in the first-name field.
    (void)record->removeValueForProperty(PersonProperty::LastName);
    (void)record->removeValueForProperty(PersonProperty::MiddleName);
  }
  if (person.jobTitle) addValuePropertyIdToRecord(*person.jobTitle, PersonProperty::JobTitle, record);
  if (person.department) addValuePropertyIdToRecord(*person.department, PersonProperty::Department, record);
  if (person.hasMobileNumbers() || person.hasPhoneNumbers()) {
    // Starting from a copy of the contact's own numbers keeps them in the list that is written
    // back; the person's numbers are added after them.
    MultiValue numbers = record->multiValueForProperty(PersonProperty::Phone).value_or(MultiValue()).mutableCopy();
    mergeValuesWithLabelTo(person.mobiles, platform::device::kPersonMobileLabel, numbers);
    mergeValuesWithLabelTo(person.phones, platform::device::kPersonWorkLabel, numbers);
    addMultiValuesPropertyIdToRecord(numbers, PersonProperty::Phone, record);
  }
  if (person.hasEmails()) {
    MultiValue mails = record->multiValueForProperty(PersonProperty::Email).value_or(MultiValue()).mutableCopy();
    mergeValuesWithLabelTo(person.emails, platform::device::kPersonWorkLabel, mails);
    addMultiValuesPropertyIdToRecord(mails, PersonProperty::Email, record);
  }
  // Only an image already in the disk cache is used; nothing is downloaded. A missing key, path or
  // file is passed over silently, while an unreadable file or a refused image is logged.
  auto key = person.getAvatarCacheKey();
  auto path = key ? QZCacheUtlities::avatarFullPathForCacheKey(*key) : std::nullopt;
  if (path && platform::FileManager::fileExistsAtPath(*path)) {
    auto data = platform::Data::dataWithContentsOfFile(*path);
    if (!data || !record->setImageData(*data)) {
      platform::log::debug(kPersonTag, platform::format("[%d] %s Can not set profile image to person=%@",
                                                  {__LINE__, __func__, person.name}));
    }
  }
}

QZABPerson::Text QZABPerson::ABPersonCompositeValueToString(const TextList& values) {
  if (!values || values->empty()) return std::nullopt;
  // "1" and "2" become "1<,>2", and a single value stands without a separator.
  // ABPersonCompositeValueFromString splits on the same constant, so the two must change together.
  return platform::text::join(*values, kCompositeSeparator);
}

QZABPerson::TextList QZABPerson::ABPersonCompositeValueFromString(const Text& value) {
  if (!value || value->empty()) return std::nullopt;
  return platform::text::split(*value, kCompositeSeparator);
}

// Mobiles come before phones, and a number found in both appears twice. With neither, the result
// is nothing, not an empty list.
QZABPerson::TextList QZABPerson::allMobileAndPhoneNumbers() const {
  if (!hasMobileNumbers() && !hasPhoneNumbers()) return std::nullopt;
  std::vector<std::string> all;
  if (hasMobileNumbers()) all.insert(all.end(), mobiles->begin(), mobiles->end());
  if (hasPhoneNumbers()) all.insert(all.end(), phones->begin(), phones->end());
  return all;
}

// The first line is the name, left blank when unset, followed by one line per value with its
// localized label in front. Two mobiles and one email thus give four lines.
std::string QZABPerson::formatAsMessageBody() const {
  std::string body = name.value_or("") + "\n";
  auto lines = [&body](const TextList& values, const char* labelKey) {
    if (!values) return;
    const std::string label = QZRecordReading::localized(labelKey);
    for (const auto& v : *values) body += label + " " + v + "\n";
  };
  lines(mobiles, kMobileLabelKey);
  lines(phones, kPhoneLabelKey);
  lines(emails, kEmailLabelKey);
  return body;
}

std::shared_ptr<QZUser> QZABPerson::convertToUser() const {
  auto user = QZUser::init();
  user->userId = userId;
  user->username = name;
  // A colleague has just one name, so it serves as both user names.
  user->screenName = name;
  return user;
}

std::shared_ptr<QZImageSize> QZABPerson::avatarScaleToSize() const { return QZImageSize::defaultUserAvatarSize(); }

std::optional<std::string> QZABPerson::getAvatarCacheKey() {
  // Once a key is memoized, a changed profileImageURL has no effect until removeAvatarCacheKey is
  // called.
  return QZAvatarCacheKeys::memoCacheKey(*this, kAvatarCacheKey, getAvatarLoadURL());
}

// Null works as a reset because memoCacheKey accepts a memo only if it is a string.
void QZABPerson::removeAvatarCacheKey() { setPropertyForKey(nullptr, kAvatarCacheKey); }

std::optional<std::string> QZABPerson::middleImageURL() const {
  return hasImageSource() ? profileImageURL : std::nullopt;
}

QZImageDataSource::URLs QZABPerson::middleImageURLs() const {
  if (!hasImageSource()) return std::nullopt;
  // The check above guarantees that the URL is set, since hasImageSource asks for more than one
  // character.
  return std::vector<std::string>{*profileImageURL};
}
