/*
 * Reads a contact way from a server dictionary, cleans mobile numbers, picks the label to show,
 * and stores and restores the record through the keyed archive. The kind steers both the cleaning
 * and the label, so the order in which kind and value are set matters.
 */
#include "lorvist_common/net/ContactDataModel.h"

using namespace PUXRecordReading;

namespace {
constexpr const char* kMobileLabel = "手机";
constexpr const char* kLandlineLabel = "固定电话";
constexpr const char* kEmailLabel = "邮箱地址";
}  // namespace

std::shared_ptr<ContactDataModel> ContactDataModel::init() { return std::make_shared<ContactDataModel>(); }

std::shared_ptr<ContactDataModel> ContactDataModel::initWithDictionary(const platform::Value& dict) {
  auto contact = init();
  if (!dictionaryOf(dict)) return contact;
  applyInt(dict, "type", contact->ctype());
  applyText(dict, "text", contact->ctext());
  // A value that is not a string, such as a bare number, is skipped and cvalue stays empty.
  if (const Value* value = presentValue(dict, "value"); value && value->is_string()) {
    contact->setCvalue(value->get<std::string>());
  }
  return contact;
}

std::string ContactDataModel::formatedTextName() const {
  switch (ctype()) {
    case kMobile: return kMobileLabel;
    case kLandline: return kLandlineLabel;
    case kEmail: return kEmailLabel;
    default: return ctext();
  }
}

// Works by the kind at the time of the call: for a mobile, "+1 555-0100" is stored as "15550100",
// for a landline unchanged. Changing the kind later does not clean a value already stored.
void ContactDataModel::setCvalue(const std::string& value) {
  std::string stored = value;
  if (ctype() == kMobile) {
    std::erase(stored, '-');
    std::erase(stored, ' ');
    std::erase(stored, '+');
  }
  cvalue_ = std::move(stored);
}

namespace {
// Runs during static initialization, so that the archive can map the class name back to
// initWithCoder.
const bool kContactDataModelRegistered = [] {
  platform::KeyedArchiver::registerClass(ContactDataModel::kArchiveClassName, [](const platform::KeyedDecoder& coder) {
    return std::static_pointer_cast<platform::Archivable>(ContactDataModel::initWithCoder(coder));
  });
  return true;
}();
}  // namespace

std::string ContactDataModel::archiveClassName() const { return kArchiveClassName; }

void ContactDataModel::encodeWithCoder(platform::KeyedEncoder& coder) const {
  coder.encodeValueForKey(platform::Value(ctext()), "ctext");
  coder.encodeValueForKey(platform::Value(cvalue()), "cvalue");
  // Written as unsigned and cast back to int on reading: a kind of -1 goes out as 4294967295 and
  // the cast makes it -1 again.
  coder.encodeValueForKey(platform::Value(static_cast<unsigned>(ctype())), "ctype");
}

std::shared_ptr<ContactDataModel> ContactDataModel::initWithCoder(const platform::KeyedDecoder& coder) {
  (void)kContactDataModelRegistered;
  auto contact = init();
  contact->setCtext(coder.decodeStringForKey("ctext").value_or(""));
  contact->setCvalue(coder.decodeStringForKey("cvalue").value_or(""));
  contact->setCtype(static_cast<int>(coder.decodeInt64ForKey("ctype")));
  return contact;
}
