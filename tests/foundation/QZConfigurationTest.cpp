/*
 * Checks where a configuration takes its values from: built-in defaults first, then the keys of a
 * property list, then a server address stored on the device, which beats the list. Values are read
 * while the object is being built, so the tests set the device idiom, the override and the shipped
 * list beforehand. The context keeps the default instance once a load succeeds, and the later
 * tests cover that cache, its use from two threads and the replacement of the context. The builder
 * is the other way to get a configuration, starting from the same defaults.
 */
#include "foundation/QZConfigurationBase.h"
#include "foundation/QZConfigurationBuilder.h"
#include "foundation/QZConfigurationContext.h"
#include "foundation/QZPropertyConfiguration.h"

#include "platform/core/Data.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/Device.h"
#include "support/PlatformTest.h"

#include <fstream>
#include <sstream>
#include <thread>

namespace {

using platform::Value;

std::string configurationTestPlistOf(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body + "</dict>\n</plist>\n";
}

// Builds from memory and bypasses the context's cache, so each call gives a new object that sees
// the override and idiom of that moment.
std::shared_ptr<QZPropertyConfiguration> load(const std::string& body) {
  return QZPropertyConfiguration::initWithData(platform::Data::fromString(configurationTestPlistOf(body)));
}

// Needs PROJECT_SOURCE_DIR in the environment. The list is the application's own, so a change to
// its values there has to be matched in the test that reads it.
std::string shippedConfiguration() {
  std::ifstream in(std::string(getenv("PROJECT_SOURCE_DIR")) + "/app/resources/dazarur_conf.plist");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class QZConfigurationTest : public PlatformTest {
 protected:
  // Works on a copy of the facts and sets it back whole, so the other device facts keep their
  // values. The idiom is 1 for a pad and 0 for a phone.
  void setIdiom(int idiom) {
    auto facts = platform::device::Device::currentDevice().facts();
    facts.userInterfaceIdiom = idiom;
    platform::device::Device::currentDevice().setFacts(facts);
  }
  // Takes effect on configurations built afterwards; one that already exists keeps its server
  // address.
  void setOverride(const std::string& value) {
    platform::UserDefaults::standardUserDefaults()->setObjectForKey(Value(value),
                                                                    QZPropertyConfiguration::kServerOverrideDefaultsKey);
  }
};

TEST_F(QZConfigurationTest, TheShippedListLoadsItsKeysAndBothBasesFollowTheServer) {
  writeResource("dazarur_conf.plist", shippedConfiguration());
  auto c = QZConfigurationContext::getCurrentConfigurationContext()->getDefaultPlistInstance();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->getApplicationName(), "dazarur");
  EXPECT_EQ(c->getServerBaseURL(), "http://127.0.0.1:8090");
  EXPECT_EQ(c->getRestBaseURL(), "http://127.0.0.1:8090/snsapi");
  EXPECT_EQ(c->getBaseDatabaseUserVersion(), 1u);
  EXPECT_EQ(c->getHttpMaxTotalConnections(), 20);
  // The optional results are asserted before use, because the sizes below are read through them.
  ASSERT_TRUE(c->getOAuthAccessTokenURL());
  EXPECT_TRUE(c->getNewFunctions());
  // The consumer pair is deployment data: 16 and 42 letters and digits.
  ASSERT_TRUE(c->getOAuthConsumerKey() && c->getOAuthConsumerSecret());
  EXPECT_EQ(c->getOAuthConsumerKey()->size(), 16u);
  EXPECT_EQ(c->getOAuthConsumerSecret()->size(), 42u);
}

TEST_F(QZConfigurationTest, KeysOfTheListReplaceTheDefaultsAndAbsentOnesKeepThem) {
  auto c = load(
      "<key>dazarur.pref.appName</key><string>lorvist</string>"
      "<key>dazarur.pref.debug</key><true/>"
      "<key>dazarur.pref.lastBuildDate</key><integer>20150103</integer>"
      "<key>dazarur.pref.httpConnectionTimeout</key><real>12.5</real>"
      "<key>dazarur.pref.maxTotalConnections</key><integer>4</integer>"
      "<key>dazarur.pref.httpMaxTotalConnections</key><integer>99</integer>"
      "<key>dazarur.pref.newFunctions</key><array><string>contacts</string></array>");
  EXPECT_EQ(c->getApplicationName(), "lorvist");
  EXPECT_TRUE(c->isDebugEnabled());
  EXPECT_EQ(c->getLastBuildDate(), 20150103u);
  EXPECT_DOUBLE_EQ(c->getHttpConnectionTimeout(), 12.5);
  // The connection limit's key has no "http" in it.
  EXPECT_EQ(c->getHttpMaxTotalConnections(), 4);
  EXPECT_EQ(c->getNewFunctions(), std::vector<std::string>{"contacts"});
  // These three keys are not in the list: the interval and the count keep their defaults, and the
  // request token URL has no default and stays empty.
  EXPECT_DOUBLE_EQ(c->getHttpRetryIntervalSeconds(), 5.0);
  EXPECT_EQ(c->getHttpRetryCount(), 0);
  EXPECT_FALSE(c->getOAuthRequestTokenURL());
}

TEST_F(QZConfigurationTest, WithNoServerConfiguredBothBasesAreOneBlank) {
  auto c = load("<key>dazarur.pref.appName</key><string>x</string>");
  // The value is a single space, neither empty nor missing, so a test for an empty string does not
  // detect an unconfigured server. The "/snsapi" suffix is not added to it either.
  EXPECT_EQ(c->getServerBaseURL(), " ");
  EXPECT_EQ(c->getRestBaseURL(), " ");
}

TEST_F(QZConfigurationTest, TheDeviceOverrideOfTheServerGetsASchemeAndWins) {
  const std::string list = "<key>dazarur.pref.serverBaseURL</key><string>http://shipped.example</string>";
  // A bare host and port gain the http scheme, an address that has it is taken as it is, and an
  // empty override counts as none, so the list's server stays.
  struct Case {
    std::string override;
    std::string base;
  } cases[] = {
      {"10.0.0.5:8080", "http://10.0.0.5:8080"},
      {"http://10.0.0.5", "http://10.0.0.5"},
      {"", "http://shipped.example"},
  };
  for (const auto& c : cases) {
    setOverride(c.override);
    // Loaded anew in each pass, since the override is looked up during loading.
    auto config = load(list);
    EXPECT_EQ(config->getServerBaseURL(), c.base) << c.override;
    // The REST base is derived after the override is applied, so both addresses name the same
    // server.
    EXPECT_EQ(config->getRestBaseURL(), c.base + "/snsapi") << c.override;
  }
}

TEST_F(QZConfigurationTest, UnreadableOrWronglyShapedListsKeepTheDefaults) {
  // The third input is a valid property list, but its root is an array. Having no keys to read, it
  // is treated like unreadable bytes.
  for (const std::string& bytes : {std::string("not a plist"), std::string(),
                                  std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a</string></array></plist>")}) {
    auto c = QZPropertyConfiguration::initWithData(platform::Data::fromString(bytes));
    EXPECT_EQ(c->getApplicationName(), "dazarur");
    EXPECT_EQ(c->getServerBaseURL(), " ");
    EXPECT_DOUBLE_EQ(c->getHttpConnectionTimeout(), 30.0);
  }
  // A missing path, or a path without a file, still gives a usable object with the defaults rather
  // than null.
  auto none = QZPropertyConfiguration::initWithPath(std::nullopt);
  EXPECT_EQ(none->getHttpMaxTotalConnections(), 20);
  auto missing = QZPropertyConfiguration::initWithPath(resourcesPath() + "/nothing.plist");
  EXPECT_EQ(missing->getHttpMaxTotalConnections(), 20);
}

TEST_F(QZConfigurationTest, ValuesOfTheWrongKindReadByTheTypedRulesOrKeepTheDefault) {
  // Texts read by their leading number or first letter; other kinds keep
  // the default.
  auto c = load(
      "<key>dazarur.pref.appName</key><integer>7</integer>"
      "<key>dazarur.pref.debug</key><string>yes</string>"
      "<key>dazarur.pref.hasAppTutorials</key><array/>"
      "<key>dazarur.pref.baseDatabaseUserVersion</key><string>12abc</string>"
      "<key>dazarur.pref.lastBuildDate</key><dict/>"
      "<key>dazarur.pref.httpConnectionTimeout</key><string>7.5s</string>"
      "<key>dazarur.pref.httpRetryCount</key><true/>"
      "<key>dazarur.pref.maxTotalConnections</key><date>2015-01-03T01:05:07Z</date>"
      "<key>dazarur.pref.serverBaseURL</key><integer>5</integer>"
      "<key>dazarur.pref.oAuthAccessTokenURL</key><array/>"
      "<key>dazarur.pref.newFunctions</key><string>contacts</string>");
  // A number is not accepted as a name, although the settings adapter's stringForKey() would turn
  // it into text.
  EXPECT_EQ(c->getApplicationName(), "dazarur");
  EXPECT_TRUE(c->isDebugEnabled());
  EXPECT_FALSE(c->hasAppTutorials());
  // Numbers in texts are read up to the first character that does not belong to them: "12abc"
  // gives 12 and "7.5s" gives 7.5.
  EXPECT_EQ(c->getBaseDatabaseUserVersion(), 12u);
  EXPECT_EQ(c->getLastBuildDate(), 0u);
  EXPECT_DOUBLE_EQ(c->getHttpConnectionTimeout(), 7.5);
  // A boolean is accepted where a number is expected, true counting as 1. The date for the
  // connection limit is not, so that stays at 20.
  EXPECT_EQ(c->getHttpRetryCount(), 1);
  EXPECT_EQ(c->getHttpMaxTotalConnections(), 20);
  EXPECT_EQ(c->getServerBaseURL(), " ");
  EXPECT_FALSE(c->getOAuthAccessTokenURL());
  EXPECT_FALSE(c->getNewFunctions());
}

TEST_F(QZConfigurationTest, PlainInitLeavesTheBasesUnsetButKeepsTheClientFacts) {
  auto plain = QZConfigurationBase::init();
  // Plain init() leaves the addresses without a value and the numbers at 0; the blank addresses
  // and the timeout of 30 come from initWithDefaultOptions(). Client version and user agent are
  // filled in by both.
  EXPECT_FALSE(plain->getServerBaseURL());
  EXPECT_FALSE(plain->getRestBaseURL());
  EXPECT_DOUBLE_EQ(plain->getHttpConnectionTimeout(), 0.0);
  EXPECT_EQ(plain->getHttpMaxTotalConnections(), 0);
  EXPECT_FALSE(plain->getApplicationName());
  EXPECT_TRUE(plain->getClientVersion());
  EXPECT_TRUE(plain->getUserAgent());
  auto defaults = QZConfigurationBase::initWithDefaultOptions();
  EXPECT_EQ(defaults->getServerBaseURL(), " ");
  EXPECT_EQ(defaults->getRestBaseURL(), " ");
  EXPECT_EQ(defaults->getClientVersion(), plain->getClientVersion());
}

TEST_F(QZConfigurationTest, TheConsumerPairIsChosenByIdiomFromTheShippedConfiguration) {
  writeResource("dazarur_conf.plist",
                configurationTestPlistOf("<key>dazarur.deploy.oAuthConsumerKey</key><string>phonekey</string>"
                        "<key>dazarur.deploy.oAuthConsumerSecret</key><string>phonesecret</string>"
                        "<key>dazarur.deploy.pad.oAuthConsumerKey</key><string>padkey</string>"
                        "<key>dazarur.deploy.pad.oAuthConsumerSecret</key><string>padsecret</string>"));
  // Set before the object is built, because the pair is chosen during initialisation.
  setIdiom(1);
  auto pad = QZConfigurationBase::initWithDefaultOptions();
  EXPECT_EQ(pad->getOAuthConsumerKey(), "padkey");
  EXPECT_EQ(pad->getOAuthConsumerSecret(), "padsecret");
  // A list loaded from elsewhere keeps the deployment's pair.
  setIdiom(0);
  // This list names no pair, so the keys must come from the shipped resource, now from the entries
  // without "pad".
  auto phone = load("<key>dazarur.pref.appName</key><string>x</string>");
  EXPECT_EQ(phone->getOAuthConsumerKey(), "phonekey");
  EXPECT_EQ(phone->getOAuthConsumerSecret(), "phonesecret");
}

TEST_F(QZConfigurationTest, WithoutTheShippedListThereIsNoPairAndNoDefaultInstance) {
  auto c = QZConfigurationBase::initWithDefaultOptions();
  EXPECT_FALSE(c->getOAuthConsumerKey());
  // The failure is not remembered: null is returned but not kept, so a later call looks for the
  // list again.
  EXPECT_EQ(QZConfigurationContext::getCurrentConfigurationContext()->getDefaultPlistInstance(), nullptr);
  // Shipped later in the process, the list is found on the next call.
  writeResource("dazarur_conf.plist", configurationTestPlistOf("<key>dazarur.pref.appName</key><string>late</string>"));
  auto later = QZConfigurationContext::getCurrentConfigurationContext()->getDefaultPlistInstance();
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->getApplicationName(), "late");
}

TEST_F(QZConfigurationTest, TheDefaultInstanceIsOneObjectAndUncachedLoadsAreNew) {
  writeResource("dazarur_conf.plist", configurationTestPlistOf("<key>dazarur.pref.appName</key><string>x</string>"));
  auto context = QZConfigurationContext::getCurrentConfigurationContext();
  EXPECT_EQ(context, QZConfigurationContext::getCurrentConfigurationContext());
  auto first = context->getDefaultPlistInstance();
  // Comparing the pointers shows that it is the same object, not an equal copy.
  EXPECT_EQ(first, context->getDefaultPlistInstance());
  // A later override takes effect only in a new process.
  setOverride("changed:1");
  // Still the blank: the list names no server, and the override came after the instance had been
  // built.
  EXPECT_EQ(context->getDefaultPlistInstance()->getServerBaseURL(), " ");

  const std::string path = resourcesPath() + "/dazarur_conf.plist";
  // Drops the default instance kept above, so that the next checks start from an empty cache and
  // an entry added by mistake would show.
  context->clearAllCachedConfigurations();
  EXPECT_FALSE(context->cachedConfigurations());
  auto a = context->getInstanceShouldCache(path, false);
  auto b = context->getInstanceShouldCache(path, false);
  // Without caching the same path is loaded twice into separate objects, and neither is added to
  // the cache.
  EXPECT_NE(a, b);
  EXPECT_FALSE(context->cachedConfigurations());
  // Without a path the context returns null, unlike initWithPath(), which falls back to the
  // defaults.
  EXPECT_EQ(context->getInstanceShouldCache(std::nullopt, true), nullptr);
  EXPECT_EQ(context->getInstance(), context->getInstance());
}

TEST_F(QZConfigurationTest, TheFirstLoadFromTwoThreadsMakesOneConfiguration) {
  writeResource("dazarur_conf.plist", configurationTestPlistOf("<key>dazarur.pref.appName</key><string>x</string>"));
  // Each thread writes its own slot and the slots are read after both joins, so the array needs no
  // lock.
  std::shared_ptr<QZConfiguration> seen[2];
  std::thread t1([&] { seen[0] = QZConfigurationContext::getCurrentConfigurationContext()->getDefaultPlistInstance(); });
  std::thread t2([&] { seen[1] = QZConfigurationContext::getCurrentConfigurationContext()->getDefaultPlistInstance(); });
  t1.join();
  t2.join();
  ASSERT_NE(seen[0], nullptr);
  // Both threads may find the cache empty at the same moment, yet they have to end up with one
  // shared object.
  EXPECT_EQ(seen[0], seen[1]);
}

TEST_F(QZConfigurationTest, AReplacedContextIsTheCurrentOne) {
  auto mine = QZConfigurationContext::init();
  QZConfigurationContext::setCurrentConfigurationContext(mine);
  EXPECT_EQ(QZConfigurationContext::getCurrentConfigurationContext(), mine);
  // What counts is whether the key is present: a key holding null is accepted, and just the absent
  // "j" is refused.
  EXPECT_TRUE(QZPropertyConfiguration::notNilKey(Value{{"k", nullptr}}, "k"));
  EXPECT_FALSE(QZPropertyConfiguration::notNilKey(Value{{"k", 1}}, "j"));
}

TEST_F(QZConfigurationTest, TheBuilderChainsOverTheDefaults) {
  QZConfigurationBuilder builder;
  // The setters return the builder, which lets them be chained. build() hands out the object that
  // configurationModel() returns, not a copy of it.
  auto c = builder.setServerBaseURL(std::string("http://h")).setHttpConnectionTimeout(12).setDebugEnabled(true).build();
  EXPECT_EQ(c, builder.configurationModel());
  EXPECT_EQ(c->getServerBaseURL(), "http://h");
  // Setting the server through the builder does not derive the REST base as loading a list does,
  // so it stays blank unless it is set too.
  EXPECT_EQ(c->getRestBaseURL(), " ");
  EXPECT_DOUBLE_EQ(c->getHttpConnectionTimeout(), 12.0);
  EXPECT_TRUE(c->isDebugEnabled());
  EXPECT_EQ(c->getHttpMaxTotalConnections(), 20);
}

}  // namespace
