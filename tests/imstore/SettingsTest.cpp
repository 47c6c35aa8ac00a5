/*
 * Checks the three settings objects that outlive a run: the app's configuration, the user's
 * settings and the settings per company. The usual path is to set fields, save, call relaunch() to
 * drop the singletons, and fetch the shared object again, so what is seen then must have been
 * stored. Tokens and passwords go to the credential store and the rest to a file, with older
 * layouts moved over on first load. PUXSetting depends on PUXConfig for the demo flag, and
 * PUXConfig reads its switches from PUXSetting's parameters.
 */
#include "support/PlatformTest.h"

#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/AlgorithmHelper.h"
#include "lorvist_common/tool/NSDictionary+File.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXFileManager.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/core/AppHome.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Path.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Testing.h"
#include "platform/core/UserDefaults.h"

#include <thread>

using platform::Value;

namespace {

// A file that cannot be read gives an empty text rather than a failure.
std::string fileText(const std::string& path) {
  auto d = platform::Data::dataWithContentsOfFile(path);
  return d ? d->toString() : std::string();
}

// The token texts all contain "secret", so one search of a file finds a leak of any of them.
std::shared_ptr<UserDataModel> signedInUser() {
  auto user = UserDataModel::init();
  user->setUserId("p1");
  user->setOpenId("u1");
  user->setEid("e1");
  user->setToken("im-token-secret");
  user->setOauthToken("oauth-token-secret");
  user->setOauthTokenSecret("oauth-pair-secret");
  return user;
}

// Reads the credential store directly, past the settings objects. PUXConfig keeps its items under
// the same service name, so this serves both.
std::optional<std::string> secret(const char* item) {
  return platform::CredentialStore::shared()->string(PUXSetting::kCredentialService, item);
}

// As if the process started again on the same files.
void relaunch() { platform::testing::resetSingletons(); }

using PUXConfigTest = PlatformTest;

TEST_F(PUXConfigTest, AFreshInstallHasTheDefaults) {
  auto c = PUXConfig::sharedConfig();
  EXPECT_EQ(c->homePage, "/index.html");
  EXPECT_TRUE(c->bAutoLogin);
  EXPECT_FALSE(c->bSecurity);
  EXPECT_TRUE(c->isLoginWithOpenAccount);
  EXPECT_EQ(c->appId, 0);
  EXPECT_EQ(c->loginToken, "");
  EXPECT_EQ(c->instanceName, "");
  EXPECT_FALSE(c->user());
  EXPECT_EQ(c->supportedOrientations, std::vector<int>{1});
}

TEST_F(PUXConfigTest, TheFileHoldsFiveKeysAndTheSecretsStayInTheCredentialStore) {
  auto c = PUXConfig::sharedConfig();
  c->setUser(signedInUser());
  c->loginToken = "login-token-secret";
  c->ssoToken = "sso-token-secret";
  c->loginUser = "zhang";
  c->appId = 7;
  ASSERT_TRUE(c->saveConfig());

  auto file = platform::PropertyList::readFile(c->filePath());
  ASSERT_TRUE(file);
  std::vector<std::string> keys;
  for (auto it = file->begin(); it != file->end(); ++it) keys.push_back(it.key());
  // The keys come in the file's own order, so they are sorted before the comparison.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"appId", "homePage", "instanceName", "isLoginWithOpenAccount", "loginUser"}));
  std::string raw = fileText(c->filePath());
  // The raw text is searched too, since a token could sit inside a permitted value and the key
  // list would not show it. "p1" is the user id, so the user is not in this file either.
  for (const char* s : {"secret", "p1"}) EXPECT_EQ(raw.find(s), std::string::npos) << s;
  // The credential store's own file must not hold the tokens as plain text.
  EXPECT_EQ(fileText(appHome() + "/Library/credentials.bin").find("secret"), std::string::npos);

  relaunch();
  auto again = PUXConfig::sharedConfig();
  EXPECT_EQ(again->loginToken, "login-token-secret");
  EXPECT_EQ(again->ssoToken, "sso-token-secret");
  EXPECT_EQ(again->appId, 7);
  ASSERT_TRUE(again->user());
  EXPECT_EQ(again->user()->token(), "im-token-secret");
}

TEST_F(PUXConfigTest, ClearingForgetsEveryTokenButKeepsTheUserAndLoginName) {
  auto c = PUXConfig::sharedConfig();
  c->setUser(signedInUser());
  c->loginToken = "t";
  c->loginUser = "zhang";
  c->appId = 3;
  c->bDemoLogin = true;
  // Saving first puts the tokens in storage, so the clearing has something to remove there and not
  // just in memory.
  c->saveConfig();
  // No save follows, so what is found after the relaunch shows that clearing writes its own
  // result.
  c->clearConfig();
  EXPECT_EQ(c->loginToken, "");
  EXPECT_EQ(c->appId, 0);
  EXPECT_FALSE(c->bDemoLogin);
  EXPECT_EQ(c->loginUser, "zhang");

  relaunch();
  auto again = PUXConfig::sharedConfig();
  // The user object stays with its id, and its three tokens are emptied rather than the whole user
  // being dropped.
  ASSERT_TRUE(again->user());
  EXPECT_EQ(again->user()->userId(), "p1");
  EXPECT_EQ(again->user()->token(), "");
  EXPECT_EQ(again->user()->oauthToken(), "");
  EXPECT_EQ(again->user()->oauthTokenSecret(), "");
  EXPECT_EQ(again->loginUser, "zhang");
}

TEST_F(PUXConfigTest, OldFilesAndSettingsMoveIntoTheCredentialStore) {
  // An older file with the tokens in plain sight and two values of the wrong type: a text for the
  // number and a text for the switch.
  Value old = {{"homePage", "/home.html"}, {"appId", "12"}, {"loginToken", "old-login"}, {"ssoToken", "old-sso"},
               {"isLoginWithOpenAccount", "yes"}};
  std::string path = platform::path::append(PUXFileManager::lorvistPath(), PUXConfig::kArchiveFileName);
  ASSERT_TRUE(platform::PropertyList::write(old, platform::PropertyListFormat::XML, path));
  // The user used to be kept as an archive in the user defaults, so one is planted there.
  auto data = platform::KeyedArchiver::archivedDataWithRootObject(*signedInUser());
  ASSERT_TRUE(data);
  platform::UserDefaults::standardUserDefaults()->setObjectForKey(
      Value::binary(std::vector<uint8_t>(data->vector().begin(), data->vector().end())), PUXConfig::kUserItem);
  platform::UserDefaults::standardUserDefaults()->synchronize();
  // Must come after the old data is in place, since the move happens when the shared object is
  // next made.
  relaunch();

  auto c = PUXConfig::sharedConfig();
  EXPECT_EQ(c->loginToken, "old-login");
  EXPECT_EQ(c->ssoToken, "old-sso");
  EXPECT_EQ(c->homePage, "/home.html");
  EXPECT_EQ(c->appId, 0);  // a text is not a number
  // Without any file this is true. A key that is present but holds a text reads as false, so the
  // default does not cover a wrong type.
  EXPECT_FALSE(c->isLoginWithOpenAccount);
  ASSERT_TRUE(c->user());
  EXPECT_EQ(c->user()->token(), "im-token-secret");
  EXPECT_EQ(secret(PUXConfig::kLoginTokenItem), "old-login");
  // Loading alone took the token out of the old file; the test never calls saveConfig.
  EXPECT_EQ(fileText(path).find("old-login"), std::string::npos);
  EXPECT_FALSE(platform::UserDefaults::standardUserDefaults()->objectForKey(PUXConfig::kUserItem));
}

TEST_F(PUXConfigTest, OrientationNamesAndServerSwitches) {
  struct Case {
    Value names;
    std::vector<int> expected;
  };
  // Known names become numbers in the order given. An unknown name and a plain 3 are both dropped,
  // although 3 is the number of a valid orientation, and an empty result falls back to 1.
  for (const Case& c : {Case{Value::array({"UIInterfaceOrientationLandscapeLeft", "UIInterfaceOrientationLandscapeRight"}), {4, 3}},
                        Case{Value::array({"Upside", 3}), {1}}, Case{Value(), {1}},
                        Case{Value::array({"UIInterfaceOrientationPortraitUpsideDown", "UIInterfaceOrientationPortrait"}), {2, 1}}})
    EXPECT_EQ(PUXConfig::parseInterfaceOrientations(c.names), c.expected);

  auto c = PUXConfig::sharedConfig();
  // Setting the parameters does not change the configuration by itself; updateConfig4Param pulls
  // them in.
  PUXSetting::sharedSetting()->setParams(Value{{"autoLogin", "0"}, {"security", "1"}});
  c->updateConfig4Param();
  EXPECT_FALSE(c->bAutoLogin);
  EXPECT_TRUE(c->bSecurity);
  PUXSetting::sharedSetting()->setParams(Value{{"security", "0"}});
  c->updateConfig4Param();
  EXPECT_FALSE(c->bAutoLogin);  // absent: unchanged
  EXPECT_FALSE(c->bSecurity);
}

using PUXSettingTest = PlatformTest;

TEST_F(PUXSettingTest, ArchiveWithPlistFallbackAndSecretsOutOfTheFile) {
  std::string path = platform::AppHome::documents() + "/d.archive";
  Value d = {{"a", 1}, {"b", {{"c", "x"}}}};
  ASSERT_TRUE(NSDictionary_File::writeToArchivedFile(d, path));
  EXPECT_EQ(NSDictionary_File::dictionaryWithArchivedFile(path), d);
  // The same path now holds a property list instead of an archive, and the reader must accept
  // both.
  ASSERT_TRUE(platform::PropertyList::write(d, platform::PropertyListFormat::XML, path));
  EXPECT_EQ(NSDictionary_File::dictionaryWithArchivedFile(path), d);
  EXPECT_FALSE(NSDictionary_File::dictionaryWithArchivedFile(appHome() + "/none"));

  auto s = PUXSetting::sharedSetting();
  s->cust3gNo = "10109";
  s->userName = "zhang";
  s->password = "pass-secret";
  s->accessToken = "access-secret";
  s->setUrl("http://im.example");
  s->setParams(Value{{"isIntergrationMode", "1"}});
  // Covers both places at once: the plain fields go to the file and the two secrets to the
  // credential store.
  ASSERT_TRUE(s->saveSetting());
  EXPECT_EQ(fileText(s->filePath()).find("secret"), std::string::npos);

  relaunch();
  auto again = PUXSetting::sharedSetting();
  EXPECT_EQ(again->password, "pass-secret");
  EXPECT_EQ(again->accessToken, "access-secret");
  EXPECT_EQ(again->url(), "http://im.example");
  // The server parameters are saved as well, so the switches work before the server answers again.
  EXPECT_TRUE(again->isIntergrationMode());

  // Again no save follows, so the cleaning has to reach the file and the credential store by
  // itself.
  again->cleanUpAccount();
  relaunch();
  auto cleaned = PUXSetting::sharedSetting();
  EXPECT_EQ(cleaned->userName, "zhang");
  EXPECT_EQ(cleaned->cust3gNo, "10109");
  EXPECT_EQ(cleaned->password, "");
  EXPECT_EQ(cleaned->url(), "");
  // The item is emptied, not removed: an absent item would not compare equal to the empty text.
  EXPECT_EQ(secret("accessToken"), "");
}

TEST_F(PUXSettingTest, AnOldArchivesPasswordIsDecipheredAndMoved) {
  // The user name is the key, so the archive must hold it next to the password for the password to
  // be deciphered.
  auto cipher = AlgorithmHelper::des_EncryptKey("old-pass", "zhang");
  ASSERT_TRUE(cipher);
  std::string path = platform::path::append(PUXFileManager::lorvistPath(), PUXSetting::kArchiveFileName);
  ASSERT_TRUE(NSDictionary_File::writeToArchivedFile(
      Value{{"userName", "zhang"}, {"password", *cipher}, {"accessToken", "old-token"}, {"security", 2}}, path));
  // The first use loads the archive, deciphers the password and moves both secrets, so the checks
  // below need no save.
  auto s = PUXSetting::sharedSetting();
  EXPECT_EQ(s->password, "old-pass");
  EXPECT_EQ(s->accessToken, "old-token");
  EXPECT_EQ(s->security, 2);
  EXPECT_EQ(secret("password"), "old-pass");
  auto rest = NSDictionary_File::dictionaryWithArchivedFile(path);
  ASSERT_TRUE(rest);
  // The secrets leave the archive once they are stored elsewhere, while other values such as
  // security are still read from it.
  EXPECT_FALSE(platform::find(*rest, "password"));
  EXPECT_FALSE(platform::find(*rest, "accessToken"));
}

TEST_F(PUXSettingTest, NothingIsSavedDuringADemoSignIn) {
  auto s = PUXSetting::sharedSetting();
  s->userName = "real";
  ASSERT_TRUE(s->saveSetting());
  auto before = platform::FileManager::attributesOfItemAtPath(s->filePath());
  // The flag lives in PUXConfig, yet it decides whether PUXSetting saves.
  PUXConfig::sharedConfig()->bDemoLogin = true;
  s->userName = "demo";
  // Lets the clock move on, so that a rewrite of the file would show as a later modification time.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(s->saveSetting());
  auto after = platform::FileManager::attributesOfItemAtPath(s->filePath());
  EXPECT_EQ(before->modificationDate, after->modificationDate);
  relaunch();
  // The demo name existed in memory only, so the real one returns.
  EXPECT_EQ(PUXSetting::sharedSetting()->userName, "real");
}

TEST_F(PUXSettingTest, FeatureSwitchesFollowTheServerParameters) {
  auto s = PUXSetting::sharedSetting();
  using Get = bool (PUXSetting::*)() const;
  // A row names the getter to call, the parameters it sees and the answer. A new switch needs only
  // new rows.
  struct Case {
    const char* name;
    Get get;
    std::optional<Value> params;  // none: no parameters at all
    bool expected;
  };
  // The defaults differ by switch. Integration is off when its key is absent but on when there are
  // no parameters at all. allowMobileShare is read by position, copy from feed, copy from chat,
  // share from chat: "101" forbids only the middle one, and a missing position or a "Y" allows.
  // limitMobileShare works the other way round, so "1" forbids. The watermark is on for an empty
  // text but off for "null", and the contact style accepts exactly "B".
  const Case cases[] = {
      {"integration 0", &PUXSetting::isIntergrationMode, Value{{"isIntergrationMode", "0"}}, false},
      {"integration absent", &PUXSetting::isIntergrationMode, Value::object(), false},
      {"integration null", &PUXSetting::isIntergrationMode, Value{{"isIntergrationMode", nullptr}}, true},
      {"integration text null", &PUXSetting::isIntergrationMode, Value{{"isIntergrationMode", "null"}}, true},
      {"integration 2", &PUXSetting::isIntergrationMode, Value{{"isIntergrationMode", "2"}}, true},
      {"integration no params", &PUXSetting::isIntergrationMode, std::nullopt, true},
      {"network 1", &PUXSetting::isNetworkAddress, Value{{"isNetworkAddress", "1"}}, true},
      {"invite 0", &PUXSetting::isInviteApprove, Value{{"isInviteApprove", "0"}}, false},
      {"copy feed 101", &PUXSetting::allowCopyFromDudiz, Value{{"allowMobileShare", "101"}}, true},
      {"copy chat 101", &PUXSetting::allowCopyFromChat, Value{{"allowMobileShare", "101"}}, false},
      {"share chat 101", &PUXSetting::allowShareFromChat, Value{{"allowMobileShare", "101"}}, true},
      {"copy feed empty", &PUXSetting::allowCopyFromDudiz, Value{{"allowMobileShare", ""}}, true},
      {"copy chat empty", &PUXSetting::allowCopyFromChat, Value{{"allowMobileShare", ""}}, true},
      {"share chat short", &PUXSetting::allowShareFromChat, Value{{"allowMobileShare", "0"}}, true},
      {"copy chat Y", &PUXSetting::allowCopyFromChat, Value{{"allowMobileShare", "0Y0"}}, true},
      {"limit 1", &PUXSetting::allowMobileShare, Value{{"limitMobileShare", "1"}}, false},
      {"limit 0", &PUXSetting::allowMobileShare, Value{{"limitMobileShare", "0"}}, true},
      {"limit true", &PUXSetting::allowMobileShare, Value{{"limitMobileShare", "true"}}, false},
      {"limit absent", &PUXSetting::allowMobileShare, Value::object(), true},
      {"watermark 0", &PUXSetting::openWaterMark, Value{{"openWaterMark", "0"}}, false},
      {"watermark 1", &PUXSetting::openWaterMark, Value{{"openWaterMark", "1"}}, true},
      {"watermark empty", &PUXSetting::openWaterMark, Value{{"openWaterMark", ""}}, true},
      {"watermark null", &PUXSetting::openWaterMark, Value{{"openWaterMark", "null"}}, false},
      {"watermark no params", &PUXSetting::openWaterMark, std::nullopt, false},
      {"contact B", &PUXSetting::contactStyle, Value{{"contactStyle", "B"}}, true},
      {"contact b", &PUXSetting::contactStyle, Value{{"contactStyle", "b"}}, false},
      {"contact B blank", &PUXSetting::contactStyle, Value{{"contactStyle", "B "}}, false},
  };
  for (const Case& c : cases) {
    // A null pointer means no parameters were received, which the switches treat differently from
    // an empty dictionary.
    s->setParams(c.params ? std::make_shared<const Value>(*c.params) : nullptr);
    // shared_ptr has no ->* operator, so the raw pointer is taken to call through the member
    // pointer.
    EXPECT_EQ((s.get()->*c.get)(), c.expected) << c.name;
  }
  // The text "null" counts as no value here, while any other text is passed on as it is.
  s->setParams(Value{{"bosstalkshow", "null"}, {"funcswitch", "abc"}});
  EXPECT_FALSE(s->bossTalkShowId());
  EXPECT_EQ(s->funcswitch(), "abc");
  s->appConfigs = Value{{"groupManageAppID", "g"}, {"mySignAppID", 5}};
  EXPECT_EQ(s->groupManageAppId(), "g");
  // A number is not taken as an app id, so the result is an empty text and not "5".
  EXPECT_EQ(s->mySignAppId(), "");
}

TEST_F(PUXSettingTest, TheChangeNotificationIsPostedOnlyForAnotherDictionary) {
  auto s = PUXSetting::sharedSetting();
  std::vector<Value> seen;
  // Only its address is used, as the key under which the observer is added and removed.
  int owner = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      &owner, PUXSetting::kParamChangedNotification, nullptr,
      [&](const platform::Notification& n) { seen.push_back(n.userInfo); });
  // A shared pointer, so that the very same dictionary can be set twice.
  auto params = std::make_shared<const Value>(Value{{"a", "1"}});
  s->setParams(params);
  s->setParams(params);
  // Dictionaries are told apart by identity and not by content: the first and third calls post and
  // the second does not, which gives 2 notifications.
  s->setParams(Value{{"a", "1"}});  // equal, but another dictionary
  // The observer refers to a local list, so it must be removed before the test ends.
  platform::NotificationCenter::defaultCenter().removeObserver(&owner);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (Value{{"a", "1"}}));
}

using JXSettingTest = PlatformTest;

// Follows the settings from company to company: each selection loads that company's file, and
// fields that were not saved are lost on the way.
TEST_F(JXSettingTest, OneFilePerCompanyInTheUsersFolderWithTwoKindsOfDefault) {
  auto s = JXSetting::sharedSetting();
  s->setOpenIdEId("u1", "e1");
  EXPECT_EQ(s->filePath(), appHome() + "/Documents/lorvist/u1/JXSetting_e1.archive");
  // The default 1 applies when the company has no file. A file that lacks the key gives 0 instead,
  // as e2 shows below.
  EXPECT_EQ(s->defaultSearchKeyboardType, 1);  // no file
  s->updateTime = "2026-12-01 10:00:00";
  s->defaultChatKeyboardType = 1;
  ASSERT_TRUE(s->saveSetting());

  // A present file without the key reads 0.
  std::string e2 = appHome() + "/Documents/lorvist/u1/JXSetting_e2.archive";
  // A plain property list under the archive's name, written before e2 is selected because the
  // selection is what reads it.
  ASSERT_TRUE(platform::PropertyList::write(Value{{"updateTime", "x"}}, platform::PropertyListFormat::XML, e2));
  s->setOpenIdEId("u1", "e2");
  EXPECT_EQ(s->openId(), "u1");
  EXPECT_EQ(s->defaultSearchKeyboardType, 0);
  EXPECT_EQ(s->updateTime, "x");

  // Set while e2 is selected and never saved; the later return to e2 must not find it.
  s->paramFetchUpdateTime = "unsaved";
  s->setOpenIdEId("u1", "e1");
  EXPECT_EQ(s->updateTime, "2026-12-01 10:00:00");
  EXPECT_EQ(s->defaultChatKeyboardType, 1);
  relaunch();
  auto fresh = JXSetting::sharedSetting();
  // Without a selection there is no file, so the path is absent until ids are set.
  EXPECT_FALSE(fresh->filePath());
  fresh->setOpenIdEId("u1", "e2");
  EXPECT_EQ(fresh->paramFetchUpdateTime, "");

  fresh->setOpenIdEId("u1", "../e1");
  // An id that would lead out of the folder is refused, and the earlier selection stays in force.
  EXPECT_EQ(fresh->eId(), "e2");
}

}  // namespace
