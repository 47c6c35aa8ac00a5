/*
 * Holds the settings of one user in one company in memory and keeps them in a property list file.
 * setOpenIdEId has to come first: it picks the file and loads it, or sets defaults if there is
 * none to read. Changes to the fields stay in memory until saveSetting writes them all, and
 * switching to another user or company replaces them with that file's values.
 */
#include "lorvist/Utils/JXSetting.h"

#include "lorvist_common/tool/PUXFileManager.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/PropertyList.h"

using platform::Value;

namespace {

constexpr const char* kSettingTag = "JXSetting";
constexpr int kDefaultSearchKeyboardType = 1;

ResettableShared<JXSetting>& settingShared() {
  static ResettableShared<JXSetting> instance("JXSetting");
  return instance;
}

}  // namespace

// A newly made instance has no file chosen yet, so saving fails until setOpenIdEId has succeeded.
std::shared_ptr<JXSetting> JXSetting::sharedSetting() {
  return settingShared().get([] { return std::make_shared<JXSetting>(); });
}

void JXSetting::setOpenIdEId(const std::string& openId, const std::string& eId) {
  // Both name the file.
  if (!platform::path::isSafeComponent(openId) || !platform::path::isSafeComponent(eId)) {
    // A refused id leaves the previous pair, its path and its values in force.
    platform::log::error(kSettingTag, "Invalid parameter not satisfying: openId && eId");
    return;
  }
  // The same pair again does not reread the file, so values changed but not yet saved survive a
  // repeated call.
  if (openId_ == openId && eId_ == eId) return;
  auto folder = PUXFileManager::currentUserPathWithOpenId(openId);
  // The members are set only after the folder is known. Otherwise the new ids would stand beside
  // the old path, and a retry with the same pair would stop at the check above.
  if (!folder) return;
  openId_ = openId;
  eId_ = eId;
  // Company "42" gives JXSetting_42.archive in the user's folder, so each company has its own
  // settings. The content is an XML property list, whatever the extension suggests.
  filePath_ = platform::path::append(*folder, "JXSetting_" + eId + ".archive");
  readSetting();
}

void JXSetting::readSetting() {
  auto d = filePath_ ? platform::PropertyList::readFile(*filePath_) : std::nullopt;
  // A missing file, an unreadable one and one whose root is not a dictionary are treated alike.
  if (!d || !d->is_object()) {
    initProperties();
    return;
  }
  // A present file reads every key as it is: a missing one gives 0 or empty.
  updateTime = stringValueInSettingForKey(*d, "updateTime");
  pubAccountsUpdateTimeDict = dictionaryValueInSettingForKey(*d, "pubAccountsUpdateTimeDict");
  t9UpdateTime = stringValueInSettingForKey(*d, "t9UpdateTime");
  grammarId = stringValueInSettingForKey(*d, "grammarId");
  orgTree = boolValueInSettingForKey(*d, "orgTree");
  // The stored key differs from the field name, as it does for isCreate below; saveSetting has to
  // use the same keys. Without a file this field is 1, but a file that lacks the key gives 0.
  defaultSearchKeyboardType = intValueInSettingForKey(*d, "defaultKeyboardType");
  defaultChatKeyboardType = intValueInSettingForKey(*d, "defaultChatKeyboardType");
  isCreate = boolValueInSettingForKey(*d, "firstLoginNewCompany");
  paramFetchUpdateTime = stringValueInSettingForKey(*d, "paramFetchUpdateTime");
  pubAcctUpdateTime = stringValueInSettingForKey(*d, "pubAcctUpdateTime");
}

void JXSetting::initProperties() {
  updateTime.clear();
  // An empty dictionary rather than a null value, so that the entry is saved as a dictionary.
  pubAccountsUpdateTimeDict = Value::object();
  t9UpdateTime.clear();
  grammarId.clear();
  orgTree = false;
  defaultSearchKeyboardType = kDefaultSearchKeyboardType;
  defaultChatKeyboardType = 0;
  isCreate = false;
  paramFetchUpdateTime.clear();
  pubAcctUpdateTime.clear();
}

// Writes the complete set of values each time, so a key found in the old file but not listed here
// is lost on saving. Returns false when no file has been chosen or the write fails.
bool JXSetting::saveSetting() {
  if (!filePath_) return false;
  Value d = Value::object();
  d["updateTime"] = updateTime;
  d["pubAccountsUpdateTimeDict"] = pubAccountsUpdateTimeDict;
  d["t9UpdateTime"] = t9UpdateTime;
  d["grammarId"] = grammarId;
  d["orgTree"] = orgTree;
  d["defaultKeyboardType"] = defaultSearchKeyboardType;
  d["defaultChatKeyboardType"] = defaultChatKeyboardType;
  d["firstLoginNewCompany"] = isCreate;
  d["paramFetchUpdateTime"] = paramFetchUpdateTime;
  d["pubAcctUpdateTime"] = pubAcctUpdateTime;
  return platform::PropertyList::write(d, platform::PropertyListFormat::XML, *filePath_);
}

// Keeps the chosen user, company and path. The file is overwritten with the defaults, not deleted,
// so the next load reads the search keyboard type as the stored 1.
void JXSetting::cleanSetting() {
  initProperties();
  saveSetting();
}

// This and the readers below hand over to PUXSetting, so what a missing or differently typed value
// turns into is decided there.
int JXSetting::intValueInSettingForKey(const Value& dict, const std::string& key) {
  return PUXSetting::intValueInSettingForKey(dict, key);
}
bool JXSetting::boolValueInSettingForKey(const Value& dict, const std::string& key) {
  return PUXSetting::boolValueInSettingForKey(dict, key);
}
std::string JXSetting::stringValueInSettingForKey(const Value& dict, const std::string& key) {
  return PUXSetting::stringValueInSettingForKey(dict, key);
}
Value JXSetting::dictionaryValueInSettingForKey(const Value& dict, const std::string& key) {
  return PUXSetting::dictionaryValueInSettingForKey(dict, key);
}
Value JXSetting::arrayValueInSettingForKey(const Value& dict, const std::string& key) {
  return PUXSetting::arrayValueInSettingForKey(dict, key);
}
