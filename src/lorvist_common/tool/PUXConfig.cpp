/*
 * Keeps the sign-in state and settings, with plain settings in a property list and the tokens and
 * user record in the credential store. Making the shared object sets defaults, reads both places,
 * and moves tokens or a user record found in the file or the user defaults into the store. Saving
 * writes the store before the file, so a failed store write leaves the file alone. The current
 * person is looked up from the user record when first asked for.
 */
#include "lorvist_common/tool/PUXConfig.h"

#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXFileManager.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "lorvist_common/tool/ResettableShared.h"
#include "platform/core/Bundle.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"

using platform::Value;

namespace {

constexpr const char* kConfigTag = "PUXConfig";

ResettableShared<PUXConfig>& configShared() {
  static ResettableShared<PUXConfig> instance("PUXConfig");
  return instance;
}

std::shared_ptr<platform::CredentialStore> configStore() { return platform::CredentialStore::shared(); }

std::shared_ptr<UserDataModel> userFromArchive(const platform::Data& data) {
  return platform::KeyedArchiver::unarchiveObjectWithData(data).objectOfClass<UserDataModel>();
}

}  // namespace

std::shared_ptr<PUXConfig> PUXConfig::sharedConfig() {
  // The settings come first: the defaults read its parameters.
  PUXSetting::sharedSetting();
  return configShared().get([] {
    auto config = std::make_shared<PUXConfig>();
    config->load();
    return config;
  });
}

std::string PUXConfig::filePath() const { return platform::path::append(PUXFileManager::lorvistPath(), kArchiveFileName); }

void PUXConfig::initProperties() {
  deviceToken.clear();
  bAutoLogin = true;
  bSecurity = false;
  secretKey.clear();
  bDemoLogin = false;
  loginToken.clear();
  ssoToken.clear();
  homePage = kDefaultHomePage;
  loginUser.clear();
  appId = 0;
  instanceName.clear();
  TopPeople = false;
  isLoginWithOpenAccount = true;
  // Has to follow the assignments above, since it overrides bAutoLogin and bSecurity with the
  // setting's parameters.
  updateConfig4Param();
  const Value* names = platform::find(platform::Bundle::mainBundle()->infoDictionary(), "UISupportedInterfaceOrientations");
  // A missing bundle entry is passed as a null value, which comes back as portrait alone.
  supportedOrientations = parseInterfaceOrientations(names ? *names : Value());
}

void PUXConfig::load() {
  initProperties();
  auto file = platform::PropertyList::readFile(filePath());
  bool legacyTokens = false;
  // Once the file gives a dictionary, these five fields are assigned whether or not their keys
  // exist; a missing key then takes the answer of the PUXSetting helper. Without a dictionary the
  // defaults stay.
  if (file && file->is_object()) {
    homePage = stringValueInSettingForKey(*file, "homePage");
    loginUser = stringValueInSettingForKey(*file, "loginUser");
    appId = intValueInSettingForKey(*file, "appId");
    instanceName = stringValueInSettingForKey(*file, "instanceName");
    isLoginWithOpenAccount = boolValueInSettingForKey(*file, "isLoginWithOpenAccount");
    // The presence of either key is enough to start the move, even when its value is empty.
    legacyTokens = platform::find(*file, kLoginTokenItem) || platform::find(*file, kSsoTokenItem);
  }
  auto s = configStore();
  // An entry the store does not have leaves the empty default in place.
  if (auto t = s->string(PUXSetting::kCredentialService, kLoginTokenItem)) loginToken = *t;
  if (auto t = s->string(PUXSetting::kCredentialService, kSsoTokenItem)) ssoToken = *t;
  if (auto data = s->item(PUXSetting::kCredentialService, kUserItem)) user_ = userFromArchive(*data);

  // Earlier versions: tokens in the file, the user record in the user defaults.
  bool migrate = legacyTokens;
  if (legacyTokens) {
    // Tokens still in the file win over those just read from the store. The dictionary saveConfig
    // writes has no token keys, so a successful save also takes them out of the file.
    loginToken = stringValueInSettingForKey(*file, kLoginTokenItem);
    ssoToken = stringValueInSettingForKey(*file, kSsoTokenItem);
  }
  auto defaults = platform::UserDefaults::standardUserDefaults();
  if (auto old = defaults->dataForKey(kUserItem)) {
    // An old record that cannot be read does not replace the user taken from the store.
    if (auto user = userFromArchive(*old)) user_ = user;
    migrate = true;
  }
  if (migrate) {
    // The old copies go only once the credential store holds the values.
    if (saveConfig()) {
      defaults->removeObjectForKey(kUserItem);
      defaults->synchronize();
    } else {
      // The old copies stay where they were, so a later load finds them and tries again.
      platform::log::error(kConfigTag, "could not move the stored tokens into the credential store");
    }
  }
}

bool PUXConfig::saveConfig() {
  // Holds only what may go into the file; the tokens and the user record are left out on purpose
  // and go to the store below.
  Value d = Value::object();
  d["homePage"] = homePage;
  d["loginUser"] = loginUser;
  d["appId"] = appId;
  d["instanceName"] = instanceName;
  d["isLoginWithOpenAccount"] = isLoginWithOpenAccount;

  // The record and both tokens go in one write of the store.
  std::optional<platform::Data> userData;
  if (user_) userData = platform::KeyedArchiver::archivedDataWithRootObject(*user_);
  // Without a user the record's entry is passed with no data. A user that cannot be archived stops
  // the save here, before the store or the file is touched.
  bool stored = (!user_ || userData) &&
                configStore()->apply({{PUXSetting::kCredentialService, kUserItem, userData},
                                      {PUXSetting::kCredentialService, kLoginTokenItem,
                                       platform::Data::fromString(loginToken)},
                                      {PUXSetting::kCredentialService, kSsoTokenItem, platform::Data::fromString(ssoToken)}});
  if (!stored) {
    platform::log::error(kConfigTag, "could not write the credential store; the configuration file is left as it was");
    return false;
  }
  // Saved at every step of a sign-in, mostly unchanged: an unchanged file
  // costs a read, not a durable write.
  auto file = platform::PropertyList::serialize(d, platform::PropertyListFormat::XML);
  // The store already holds the new values at this point, so false from here on does not mean that
  // nothing was saved.
  if (!file || !file->writeToFileAtomicallyIfChanged(filePath())) {
    platform::log::error(kConfigTag, "could not write the configuration file");
    return false;
  }
  return true;
}

void PUXConfig::clearConfig() {
  loginToken.clear();
  ssoToken.clear();
  secretKey.clear();
  instanceName.clear();
  homePage = kDefaultHomePage;
  appId = 0;
  bDemoLogin = false;
  // The record itself stays, as does loginUser; only its tokens are emptied.
  if (user_) {
    // Every token of the record goes at sign-out, the OAuth pair too.
    user_->setToken("");
    user_->setOauthToken("");
    user_->setOauthTokenSecret("");
  }
  currentUser_.reset();
  // Must come last: it writes the fields and the record as they now stand, which replaces the
  // stored tokens with empty texts.
  saveConfig();
}

void PUXConfig::updateConfig4Param() {
  const auto& params = PUXSetting::sharedSetting()->params();
  if (!params) return;
  // A missing or null parameter keeps the current value, while an explicit false is applied.
  if (const Value* v = platform::find(*params, "autoLogin"); v && !v->is_null()) bAutoLogin = platform::boolOf(*v);
  if (const Value* v = platform::find(*params, "security"); v && !v->is_null()) bSecurity = platform::boolOf(*v);
}

std::shared_ptr<PersonSimpleDataModel> PUXConfig::currentUser() {
  // Needs a user record with an id. A found person is reused by later calls; when none is found,
  // the next call queries again.
  if (!currentUser_ && user_ && user_->userId())
    currentUser_ = JXDataBaseDao::sharedDatabaseDaoInstance()->queryPersonWithPersonId(*user_->userId());
  return currentUser_;
}

std::vector<int> PUXConfig::parseInterfaceOrientations(const Value& names) {
  std::vector<int> out;
  if (names.is_array()) {
    for (const Value& n : names) {
      if (!n.is_string()) continue;
      const std::string& s = n.get_ref<const std::string&>();
      // The numbers are UIKit's interface orientation values, in which landscape left is 4 and
      // landscape right is 3, so these two must not be put in counting order.
      if (s == "UIInterfaceOrientationPortrait") out.push_back(1);
      else if (s == "UIInterfaceOrientationPortraitUpsideDown") out.push_back(2);
      else if (s == "UIInterfaceOrientationLandscapeLeft") out.push_back(4);
      else if (s == "UIInterfaceOrientationLandscapeRight") out.push_back(3);
    }
  }
  // The result is never empty: no list, or one with only unknown names, gives {1}, portrait.
  if (out.empty()) out.push_back(1);
  return out;
}

// This and the four readers below forward to PUXSetting, so the configuration and the settings
// read stored values by the same rules.
int PUXConfig::intValueInSettingForKey(const Value& dict, const std::string& key) {
  return PUXSetting::intValueInSettingForKey(dict, key);
}
bool PUXConfig::boolValueInSettingForKey(const Value& dict, const std::string& key) {
  return PUXSetting::boolValueInSettingForKey(dict, key);
}
std::string PUXConfig::stringValueInSettingForKey(const Value& dict, const std::string& key) {
  return PUXSetting::stringValueInSettingForKey(dict, key);
}
Value PUXConfig::dictionaryValueInSettingForKey(const Value& dict, const std::string& key) {
  return PUXSetting::dictionaryValueInSettingForKey(dict, key);
}
Value PUXConfig::arrayValueInSettingForKey(const Value& dict, const std::string& key) {
  return PUXSetting::arrayValueInSettingForKey(dict, key);
}
