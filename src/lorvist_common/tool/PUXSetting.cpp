/*
 * Loads, holds and saves the account's settings. A load resets every field, reads two secrets from
 * the credential store and then the other values from the archive; a save splits them the same
 * way. The switch getters work out their answers from params_ or appConfigs on each call, so a new
 * parameter dictionary takes effect at once. Assigning a field changes memory only, while the two
 * clearing methods also save.
 */
#include "lorvist_common/tool/PUXSetting.h"

#include "lorvist_common/tool/AlgorithmHelper.h"
#include "lorvist_common/tool/NSDictionary+File.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXFileManager.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Path.h"
#include "platform/core/StringNumbers.h"

using platform::Value;

namespace {

constexpr const char* kSettingTag = "PUXSetting";
constexpr const char* kSettingPasswordItem = "password";
constexpr const char* kSettingAccessTokenItem = "accessToken";

// A function-local static is built on the first call, so its reset hook is registered then and
// does not depend on the initialization order of other files.
ResettableShared<PUXSetting>& settingShared() {
  static ResettableShared<PUXSetting> instance("PUXSetting");
  return instance;
}

// "null" as text counts as no value, as the server sends it that way.
bool isNullText(const Value& v) { return v.is_string() && v.get<std::string>() == "null"; }

std::optional<std::string> storedSecret(const char* item) {
  return platform::CredentialStore::shared()->string(PUXSetting::kCredentialService, item);
}

}  // namespace

// The maker runs under the holder's lock, so no thread can get an object that is still loading.
// Nothing reached from load() may call sharedSetting(), because std::mutex is not recursive.
std::shared_ptr<PUXSetting> PUXSetting::sharedSetting() {
  return settingShared().get([] {
    auto setting = std::make_shared<PUXSetting>();
    setting->load();
    return setting;
  });
}

std::string PUXSetting::filePath() const { return platform::path::append(PUXFileManager::lorvistPath(), kArchiveFileName); }

// Copying a default-made object brings back the header's initial values, so a newly added field is
// reset without a change here. params_ becomes an empty object and no change notification is
// posted.
void PUXSetting::initProperties() {
  PUXSetting fresh;
  *this = fresh;
}

// Fills the object in order of precedence: defaults, then the credential store, then the archive.
// Secrets still found in the archive replace those read from the store.
void PUXSetting::load() {
  initProperties();
  // The secrets live in the credential store, with or without the file.
  if (auto p = storedSecret(kSettingPasswordItem)) password = *p;
  if (auto t = storedSecret(kSettingAccessTokenItem)) accessToken = *t;
  auto stored = NSDictionary_File::dictionaryWithArchivedFile(filePath());
  // Without an archive the secrets just read stay, and the other fields keep their defaults.
  if (!stored) return;
  const Value& d = *stored;
  cust3gNo = stringValueInSettingForKey(d, "cust3gNo");
  customerName = stringValueInSettingForKey(d, "customerName");
  userName = stringValueInSettingForKey(d, "userName");
  welcome = stringValueInSettingForKey(d, "welcome");
  security = intValueInSettingForKey(d, "security");
  logoUpdateTimes = dictionaryValueInSettingForKey(d, "logoUpdateTimes");
  // Assigned directly and not through setParams(), so loading posts no notification. A missing
  // entry gives an empty object, never a null pointer.
  params_ = std::make_shared<const Value>(dictionaryValueInSettingForKey(d, "params"));
  jxOpen = stringValueInSettingForKey(d, "jxOpen");
  publicKeys = dictionaryValueInSettingForKey(d, "publicKeys");
  hasFinishLogin = boolValueInSettingForKey(d, "hasFinishLogin");
  appDownloadURL = stringValueInSettingForKey(d, "appDownloadURL");
  feedBackUpdateTime = stringValueInSettingForKey(d, "feedBackUpdateTime");
  url_ = stringValueInSettingForKey(d, "url");
  bindPhoneFlag = intValueInSettingForKey(d, "bindPhoneFlag");
  bindEmailFlag = intValueInSettingForKey(d, "bindEmailFlag");
  showAvatarFlag = intValueInSettingForKey(d, "showAvatarFlag");
  appConfigs = dictionaryValueInSettingForKey(d, "appConfigs");

  // Earlier versions kept the secrets in the file: move them out of it.
  const Value* oldPassword = platform::find(d, kSettingPasswordItem);
  const Value* oldToken = platform::find(d, kSettingAccessTokenItem);
  // One old entry is enough to start the move, and both secrets are then written to the store. The
  // password is decrypted with userName as the key, so userName has to be read before this point.
  if (oldPassword || oldToken) {
    if (oldPassword && oldPassword->is_string())
      password = AlgorithmHelper::des_DecryptKey(oldPassword->get<std::string>(), userName).value_or("");
    if (oldToken && oldToken->is_string()) accessToken = oldToken->get<std::string>();
    auto store = platform::CredentialStore::shared();
    // The second write is tried only if the first succeeded. The file loses its entries only after
    // both writes, so a failure leaves them there for the next load to try again.
    bool moved = store->setString(kCredentialService, kSettingPasswordItem, password) &&
                 store->setString(kCredentialService, kSettingAccessTokenItem, accessToken);
    if (moved) {
      // The copy drops just the two secrets, so entries this class does not read survive the
      // rewrite.
      Value rest = d;
      rest.erase(kSettingPasswordItem);
      rest.erase(kSettingAccessTokenItem);
      NSDictionary_File::writeToArchivedFile(rest, filePath());
    } else {
      platform::log::error(kSettingTag, "could not move the stored secrets into the credential store");
    }
  }
}

// The result tells only whether the archive was written; a failure to store the secrets is logged.
// With the demo login, neither the archive nor the credential store is touched.
bool PUXSetting::saveSetting() {
  if (PUXConfig::sharedConfig()->bDemoLogin) return false;
  Value d = Value::object();
  auto text = [&](const char* key, const std::string& v) { d[key] = v; };
  text("cust3gNo", cust3gNo);
  text("customerName", customerName);
  text("userName", userName);
  text("welcome", welcome);
  d["security"] = security;
  d["logoUpdateTimes"] = logoUpdateTimes;
  // A null params_ leaves the key out, so the next load turns it into an empty object.
  if (params_) d["params"] = *params_;
  text("jxOpen", jxOpen);
  d["publicKeys"] = publicKeys;
  d["hasFinishLogin"] = hasFinishLogin;
  text("appDownloadURL", appDownloadURL);
  text("feedBackUpdateTime", feedBackUpdateTime);
  text("url", url_);
  d["bindPhoneFlag"] = bindPhoneFlag;
  d["bindEmailFlag"] = bindEmailFlag;
  d["showAvatarFlag"] = showAvatarFlag;
  d["appConfigs"] = appConfigs;
  bool written = NSDictionary_File::writeToArchivedFile(d, filePath());
  auto store = platform::CredentialStore::shared();
  // Both secrets are passed in one call even when they are empty, so that a sign-out also reaches
  // the credential store.
  if (!store->apply({{kCredentialService, kSettingPasswordItem, platform::Data::fromString(password)},
                     {kCredentialService, kSettingAccessTokenItem, platform::Data::fromString(accessToken)}}))
    platform::log::error(kSettingTag, "could not store the account's secrets");
  return written;
}

// Saves the defaults over the stored settings. During the demo login only the memory is reset, as
// saveSetting() then returns early.
void PUXSetting::clearSetting() {
  initProperties();
  saveSetting();
}

// setParams() gets a newly made empty object, so the notification is posted even if the parameters
// were empty before. It is posted after the secrets and the URL are cleared, but before the flags
// are zeroed and the result is saved.
void PUXSetting::cleanUpAccount() {
  password.clear();
  accessToken.clear();
  feedBackUpdateTime.clear();
  url_.clear();
  setParams(Value::object());
  bindPhoneFlag = 0;
  bindEmailFlag = 0;
  showAvatarFlag = 0;
  saveSetting();
}

void PUXSetting::setParams(std::shared_ptr<const Value> params) {
  // Compares pointers, not contents: an equal dictionary held in another object still counts as a
  // change. The overload taking a Value makes a new object each time and therefore always posts.
  if (params == params_) return;
  params_ = std::move(params);
  // params_ is replaced first, so an observer that reads params() finds the new dictionary. A null
  // pointer is sent as a null value.
  platform::NotificationCenter::defaultCenter().postNotification(kParamChangedNotification, nullptr,
                                                                 params_ ? *params_ : Value(nullptr));
}

int PUXSetting::intValueInSettingForKey(const Value& dict, const std::string& key) {
  const Value* v = platform::find(dict, key);
  // Text is not parsed: true gives 1, but the text "3" gives 0.
  return v && v->is_number() ? platform::intOf(*v) : (v && v->is_boolean() ? v->get<bool>() : 0);
}
bool PUXSetting::boolValueInSettingForKey(const Value& dict, const std::string& key) {
  const Value* v = platform::find(dict, key);
  return v && (v->is_number() || v->is_boolean()) ? platform::boolOf(*v) : false;
}
std::string PUXSetting::stringValueInSettingForKey(const Value& dict, const std::string& key) {
  const Value* v = platform::find(dict, key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}
Value PUXSetting::dictionaryValueInSettingForKey(const Value& dict, const std::string& key) {
  const Value* v = platform::find(dict, key);
  return v && v->is_object() ? *v : Value::object();
}
Value PUXSetting::arrayValueInSettingForKey(const Value& dict, const std::string& key) {
  const Value* v = platform::find(dict, key);
  return v && v->is_array() ? *v : Value::array();
}

// YES with no params, for null or the text null, or a value whose integer
// reading is not 0; NO for an absent key.
bool PUXSetting::paramIsSet(const char* key) const {
  // A null pointer and an empty object differ here: null answers true for every key, while the
  // empty object left by a reset or sign-out answers false.
  if (!params_) return true;
  const Value* v = platform::find(*params_, key);
  if (!v) return false;
  if (v->is_null() || isNullText(*v)) return true;
  return platform::intOf(*v) != 0;
}

bool PUXSetting::isIntergrationMode() const { return paramIsSet("isIntergrationMode"); }
bool PUXSetting::isNetworkAddress() const { return paramIsSet("isNetworkAddress"); }
bool PUXSetting::isInviteApprove() const { return paramIsSet("isInviteApprove"); }

// The value is handed on unconverted. A key holding null gives a Value that is null, which differs
// from the empty optional of an absent key.
std::optional<Value> PUXSetting::hasInvitePermission() const {
  const Value* v = params_ ? platform::find(*params_, "invitation") : nullptr;
  if (!v) return std::nullopt;
  return *v;
}

namespace {
// Folds an absent key, null, the text "null" and empty text into one empty optional, so callers
// need a single test. Other kinds are turned into text, so a flag sent as a number is usable too.
std::optional<std::string> textParam(const std::shared_ptr<const Value>& params, const char* key) {
  const Value* v = params ? platform::find(*params, key) : nullptr;
  if (!v || v->is_null() || isNullText(*v)) return std::nullopt;
  std::string s = v->is_string() ? v->get<std::string>() : platform::textOf(*v);
  if (s.empty()) return std::nullopt;
  return s;
}
}  // namespace

std::optional<std::string> PUXSetting::bossTalkShowId() const { return textParam(params_, "bosstalkshow"); }
std::optional<std::string> PUXSetting::funcswitch() const { return textParam(params_, "funcswitch"); }

bool PUXSetting::contactStyle() const {
  const Value* v = params_ ? platform::find(*params_, "contactStyle") : nullptr;
  return v && v->is_string() && v->get<std::string>() == "B";
}

// The text under "allowMobileShare" holds one character per switch. With "10", position 0 reads
// "1", position 1 reads "0", and position 2 lies past the end and is therefore allowed.
bool PUXSetting::shareSwitch(size_t position) const {
  auto flags = textParam(params_, "allowMobileShare");
  if (!flags) return true;
  // A text too short for this switch leaves it allowed, as if unset.
  if (flags->size() <= position) return true;
  return platform::text::boolValue(std::string(1, (*flags)[position]));
}

bool PUXSetting::allowCopyFromDudiz() const { return shareSwitch(0); }
bool PUXSetting::allowCopyFromChat() const { return shareSwitch(1); }
bool PUXSetting::allowShareFromChat() const { return shareSwitch(2); }

// Reads "limitMobileShare", whose sense is the reverse: a true value there forbids sharing. The
// key named like this method serves shareSwitch() instead.
bool PUXSetting::allowMobileShare() const {
  auto limit = textParam(params_, "limitMobileShare");
  if (!limit) return true;
  return !platform::text::boolValue(*limit);
}

bool PUXSetting::openWaterMark() const {
  const Value* v = params_ ? platform::find(*params_, "openWaterMark") : nullptr;
  if (!v || v->is_null() || isNullText(*v)) return false;
  // Text is compared, not parsed, so only exactly "0" switches it off and "00" leaves it on.
  if (v->is_string()) return v->get<std::string>() != "0";
  return platform::intOf(*v) != 0;
}

namespace {
// A value that is not text, such as a number, gives the same empty result as a missing key.
std::string appConfig(const Value& configs, const char* key) {
  const Value* v = platform::find(configs, key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}
}  // namespace

std::string PUXSetting::groupManageAppId() const { return appConfig(appConfigs, "groupManageAppID"); }
std::string PUXSetting::mySignAppId() const { return appConfig(appConfigs, "mySignAppID"); }
std::string PUXSetting::assistantPubAccId() const { return appConfig(appConfigs, "assistantPubAccID"); }
