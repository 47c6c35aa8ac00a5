/*
 * Holds one user's values in memory and mirrors them to a property list in that user's folder.
 * Binding a user with setOpenId works out the path and reads the file; after that the text fields
 * can be assigned directly, and nothing reaches the disk until saveSetting or cleanSetting runs.
 * The count is kept behind a setter, so that observers hear of each change. Until a user is bound
 * there is no path: reading gives the defaults and saving returns false.
 */
#include "lorvist/Utils/QZExternalSetting.h"

#include "lorvist_common/tool/PUXFileManager.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Path.h"
#include "platform/core/PropertyList.h"

using platform::Value;

namespace {

constexpr const char* kExternalSettingTag = "QZExternalSetting";
constexpr const char* kFileName = "external.archive";

ResettableShared<QZExternalSetting>& externalSettingShared() {
  static ResettableShared<QZExternalSetting> instance("QZExternalSetting");
  return instance;
}

// Gives nullopt when there is no folder for the user, so callers can leave their present path
// alone.
std::optional<std::string> fileOfUser(const std::string& openId) {
  auto folder = PUXFileManager::currentUserPathWithOpenId(openId);
  if (!folder) return std::nullopt;
  return platform::path::append(*folder, kFileName);
}

}  // namespace

std::shared_ptr<QZExternalSetting> QZExternalSetting::sharedSetting() {
  return externalSettingShared().get([] { return std::make_shared<QZExternalSetting>(); });
}

void QZExternalSetting::setOpenId(const std::string& openId) {
  // The id names the folder.
  if (!platform::path::isSafeComponent(openId)) {
    platform::log::error(kExternalSettingTag, "Invalid parameter not satisfying: openId");
    return;
  }
  // Binding the same user again does not reread the file, so unsaved changes in memory survive.
  if (openId_ == openId) return;
  // The path is worked out before a member changes; if that fails, the former user, path and
  // values all stay together.
  auto path = fileOfUser(openId);
  if (!path) return;
  openId_ = openId;
  filePath_ = std::move(path);
  readSetting();
}

// Values in memory are kept and not reread, so the next saveSetting writes them to the new place.
// If no folder is found, the old path stays.
void QZExternalSetting::updateFilePath() {
  if (!openId_) return;
  if (auto path = fileOfUser(*openId_)) filePath_ = std::move(path);
}

void QZExternalSetting::readSetting() {
  auto d = filePath_ ? platform::PropertyList::readFile(*filePath_) : std::nullopt;
  // Without a usable dictionary the fields are reset, so that a former user's values do not linger
  // after a switch.
  if (!d || !d->is_object()) {
    initProperties();
    return;
  }
  extPersonUpdateTime = stringValueInSettingForKey(*d, "extPersonUpdateTime");
  extGroupUpdateTime = stringValueInSettingForKey(*d, "extGroupUpdateTime");
  extMsgLastReadUpdateTime = stringValueInSettingForKey(*d, "extMsgLastReadUpdateTime");
  setExtFriendsApplyCount(intValueInSettingForKey(*d, kCountKey));
}

void QZExternalSetting::initProperties() {
  extPersonUpdateTime.clear();
  extGroupUpdateTime.clear();
  extMsgLastReadUpdateTime.clear();
  // Goes through the setter: a reset from 3 to 0 notifies observers, a reset at 0 does not.
  setExtFriendsApplyCount(0);
}

bool QZExternalSetting::saveSetting() {
  if (!filePath_) return false;
  Value d = Value::object();
  if (!extPersonUpdateTime.empty()) d["extPersonUpdateTime"] = extPersonUpdateTime;
  if (!extGroupUpdateTime.empty()) d["extGroupUpdateTime"] = extGroupUpdateTime;
  if (!extMsgLastReadUpdateTime.empty()) d["extMsgLastReadUpdateTime"] = extMsgLastReadUpdateTime;
  // Unlike the empty texts, which are left out, a count of 0 is written too.
  d[kCountKey] = extFriendsApplyCount_;
  return platform::PropertyList::write(d, platform::PropertyListFormat::XML, *filePath_);
}

void QZExternalSetting::cleanSetting() {
  initProperties();
  saveSetting();
}

void QZExternalSetting::setExtFriendsApplyCount(int count) {
  if (count == extFriendsApplyCount_) return;
  // Stored before posting, so an observer that asks for the count gets the new one.
  extFriendsApplyCount_ = count;
  platform::NotificationCenter::defaultCenter().postNotification(kCountChangedNotification, {},
                                                                  Value{{kCountKey, count}});
}

int QZExternalSetting::intValueInSettingForKey(const Value& dict, const std::string& key) {
  return PUXSetting::intValueInSettingForKey(dict, key);
}
long long QZExternalSetting::longValueInSettingForKey(const Value& dict, const std::string& key) {
  const Value* v = platform::find(dict, key);
  if (v && v->is_number()) return platform::longLongOf(*v);
  // A boolean reads as 1 or 0; a missing key or a text such as "12" gives 0.
  return v && v->is_boolean() ? v->get<bool>() : 0;
}
bool QZExternalSetting::boolValueInSettingForKey(const Value& dict, const std::string& key) {
  return PUXSetting::boolValueInSettingForKey(dict, key);
}
std::string QZExternalSetting::stringValueInSettingForKey(const Value& dict, const std::string& key) {
  return PUXSetting::stringValueInSettingForKey(dict, key);
}
Value QZExternalSetting::numberValueInSettingForKey(const Value& dict, const std::string& key) {
  const Value* v = platform::find(dict, key);
  return v && (v->is_number() || v->is_boolean()) ? *v : Value(0);
}
Value QZExternalSetting::dictionaryValueInSettingForKey(const Value& dict, const std::string& key) {
  return PUXSetting::dictionaryValueInSettingForKey(dict, key);
}
Value QZExternalSetting::arrayValueInSettingForKey(const Value& dict, const std::string& key) {
  return PUXSetting::arrayValueInSettingForKey(dict, key);
}
