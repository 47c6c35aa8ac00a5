/*
 * Keeps the announced client version between runs by archiving the object into the user defaults
 * and reading it back. The store step encodes through encodeWithCoder; retrieval finds the class
 * by its registered name and rebuilds it with initWithCoder. Both coding methods must therefore
 * agree on keys and types.
 */
#include "dazarur_common/Classes/Model/V2/QZAppVersionUpdates.h"

#include "dazarur_common/Classes/Model/V2/QZRecordReading.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"

namespace {

// Registration happens at static initialisation, under the same name that archiveClassName
// returns; without it the stored archive could not be matched to this class.
const bool kAppVersionUpdatesRegistered = [] {
  platform::KeyedArchiver::registerClass(QZAppVersionUpdates::kArchiveClassName,
                                         [](const platform::KeyedDecoder& coder) {
                                           return std::static_pointer_cast<platform::Archivable>(
                                               QZAppVersionUpdates::initWithCoder(coder));
                                         });
  return true;
}();

void encodeText(platform::KeyedEncoder& coder, const QZAppVersionUpdates::Text& value, const char* key) {
  // An unset text writes no key at all, so unset and empty stay different in the archive.
  if (value) coder.encodeValueForKey(*value, key);
}

// The null object's text, as descriptions write it.
std::string described(const QZAppVersionUpdates::Text& t) { return t ? *t : "<null>"; }

}  // namespace

std::shared_ptr<QZAppVersionUpdates> QZAppVersionUpdates::init() {
  auto u = std::make_shared<QZAppVersionUpdates>();
  // The member's own default is 0, so an object made without init has a different policy.
  u->updatePolicy = 1;
  return u;
}

void QZAppVersionUpdates::encodeWithCoder(platform::KeyedEncoder& coder) const {
  encodeText(coder, buildNumber, "buildNumber");
  encodeText(coder, version, "version");
  encodeText(coder, desc, "desc");
  encodeText(coder, forceUpdateNo, "forceUpdateNo");
  encodeText(coder, updateURL, "updateURL");
  encodeText(coder, commentURL, "commentURL");
  coder.encodeInt32ForKey(updatePolicy, "updatePolicy");
  // The list is left out when unset, and initWithCoder then leaves changes unset as well.
  if (changes) coder.encodeValueForKey(QZRecordReading::valueOfTextList(changes), "changes");
}

std::shared_ptr<QZAppVersionUpdates> QZAppVersionUpdates::initWithCoder(const platform::KeyedDecoder& coder) {
  (void)kAppVersionUpdatesRegistered;
  auto u = init();
  u->buildNumber = coder.decodeStringForKey("buildNumber");
  u->version = coder.decodeStringForKey("version");
  u->updateURL = coder.decodeStringForKey("updateURL");
  u->commentURL = coder.decodeStringForKey("commentURL");
  u->updatePolicy = coder.decodeInt32ForKey("updatePolicy");
  // textList reads a list out of a map by key, so the decoded bare list is wrapped in a one-entry
  // map first.
  if (auto list = coder.decodeValueForKey("changes"))
    u->changes = QZRecordReading::textList(platform::Value{{"changes", *list}}, "changes");
  u->desc = coder.decodeStringForKey("desc");
  u->forceUpdateNo = coder.decodeStringForKey("forceUpdateNo");
  return u;
}

void QZAppVersionUpdates::store(const std::shared_ptr<QZAppVersionUpdates>& updates) {
  // A null argument or a failed encoding leaves the previously stored version in place.
  if (!updates) return;
  auto data = platform::KeyedArchiver::archivedDataWithRootObject(*updates);
  if (!data) return;
  auto defaults = platform::UserDefaults::standardUserDefaults();
  (void)defaults->setObjectForKey(platform::valueFromData(*data), kAppVersionUpdatesKey);
  (void)defaults->synchronize();
}

std::shared_ptr<QZAppVersionUpdates> QZAppVersionUpdates::retrieveLatestVersionUpdates() {
  (void)kAppVersionUpdatesRegistered;
  auto data = platform::UserDefaults::standardUserDefaults()->dataForKey(kAppVersionUpdatesKey);
  if (!data) return nullptr;
  // The object is asked for by class, so the caller receives a QZAppVersionUpdates and needs no
  // cast.
  return platform::KeyedArchiver::unarchiveObjectWithData(*data).objectOfClass<QZAppVersionUpdates>();
}

std::string QZAppVersionUpdates::description() const {
  std::string changesText = "<null>";
  // The changes "a" and "b" appear as "(a, b)", and an unset list as the null text. Values are
  // inserted without escaping, so the result is meant for reading and not for parsing.
  if (changes) changesText = "(" + platform::text::join(*changes, ", ") + ")";
  return "{\"buildNumber\":\"" + described(buildNumber) + "\", \"version\":\"" + described(version) +
         "\", \"updateURL\":\"" + described(updateURL) + "\", \"commentURL\":\"" + described(commentURL) +
         "\", \"desc\":\"" + described(desc) + "\", \"updatePolicy\":\"" + std::to_string(updatePolicy) +
         "\", \"forceUpdateNo\":\"" + described(forceUpdateNo) + "\", \"changes\":\"" + changesText + "\"}";
}
