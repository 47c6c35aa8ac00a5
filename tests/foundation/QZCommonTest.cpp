/*
 * Checks the client's shared helpers: the version text and its comparison, the user agent, when
 * tutorials and new-function badges are shown, opening URLs, and rectangle and text sizes. The
 * answers depend on state outside the helpers, namely the resource lists, the stored settings and
 * the global managers, so most tests first arrange that state and then ask. Since the client
 * version is kept once read, a changed Info.plist takes effect only after the singletons are
 * reset. The fixture does that when it sets a version, and clears the current user and community
 * when a test ends.
 */
#include "foundation/QZCommon.h"
#include "foundation/QZVersion.h"

#include "dazarur_common/Classes/Model/V2/QZAppVersionUpdates.h"
#include "dazarur_common/Classes/Model/V2/QZCommunity.h"
#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Intents.h"
#include "platform/core/Testing.h"
#include "platform/device/Device.h"
#include "platform/ui/Font.h"
#include "support/PlatformTest.h"

namespace {

using platform::ui::Rect;
using platform::ui::Size;

// The body goes in as it is, without escaping, so it must be well-formed key and value elements.
std::string plistOf(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body + "</dict>\n</plist>\n";
}

class QZCommonTest : public PlatformTest {
 protected:
  // The managers are global and outlive a test, so a user or community left here would change the
  // badge answers of the next one. They are cleared while the platform fixture is still up.
  void TearDown() override {
    auto& users = QZManagerContext::globalManagerContext().userManager();
    users.setCurrentUser(nullptr);
    users.setCurrentUserId(std::nullopt);
    QZManagerContext::globalManagerContext().communityManager().setCurrentCommunity(nullptr);
    PlatformTest::TearDown();
  }
  // The file is written before the reset, so the next question about the version reads the new
  // text.
  void setVisibleVersion(const std::string& version) {
    writeResource("Info.plist", plistOf("<key>CFBundleShortVersionString</key><string>" + version + "</string>"));
    platform::testing::resetSingletons();
  }
  std::shared_ptr<QZAppUserDefaultsAdapter> settings() {
    return QZDudizServicesContext::defaultContext()->userDefaultsAdapter();
  }
  // Unlike setVisibleVersion() this resets nothing, so the tests call it before the first question
  // that depends on the configuration.
  void shipConfiguration(const std::string& body) { writeResource("dazarur_conf.plist", plistOf(body)); }
};

TEST_F(QZCommonTest, TheClientVersionHasExactlyThreeParts) {
  struct Case {
    const char* visible;
    const char* version;
    int lastBit;
  } cases[] = {{"3.2", "3.2.0", 0}, {"3..1", "3.0.1", 1}, {"5", "5.0.0", 0}, {"5.1.2.3", "5.1.2", 2}};
  for (const auto& c : cases) {
    setVisibleVersion(c.visible);
    EXPECT_EQ(QZCommon::clientVersion(), c.version) << c.visible;
    EXPECT_EQ(QZCommon::versionLastBit(), c.lastBit) << c.visible;
  }
  // A list without the version key still gives three parts, all zero.
  writeResource("Info.plist", plistOf(""));
  platform::testing::resetSingletons();
  EXPECT_EQ(QZCommon::clientVersion(), "0.0.0");
  // The last number means the third part, not whatever comes last: "1.2" has no third part and
  // gives 0, not 2.
  EXPECT_EQ(QZCommon::lastBitOfVersion("1.2"), 0);
  EXPECT_EQ(QZCommon::lastBitOfVersion("1.2.17"), 17);
}

TEST_F(QZCommonTest, TheVersionIsKeptForTheProcess) {
  setVisibleVersion("3.2");
  EXPECT_EQ(QZCommon::clientVersion(), "3.2.0");
  // Written directly, without the singleton reset of setVisibleVersion(), so the 9.9 must go
  // unnoticed.
  writeResource("Info.plist", plistOf("<key>CFBundleShortVersionString</key><string>9.9</string>"));
  EXPECT_EQ(QZCommon::clientVersion(), "3.2.0");
}

TEST_F(QZCommonTest, TheUserAgentNamesTheClientAndTheDevice) {
  setVisibleVersion("3.2");
  auto& device = platform::device::Device::currentDevice();
  EXPECT_EQ(QZCommon::userAgent(),
            "dazarur/3.2.0 (" + device.model() + "; " + device.systemName() + " " + device.systemVersion() + ")");
  EXPECT_EQ(QZCommon::userAgent().rfind("dazarur/3.2.0 (", 0), 0u);
}

TEST_F(QZCommonTest, VersionTextsParseIntoNumbersPhaseAndDate) {
  // Phases are 1 for alpha, 2 for beta, 3 for a release candidate, 4 for a plain version and -1
  // for an unknown word; the case of the letters does not matter. A part that is not a number
  // reads as 0, as in "2.x.1". With more than three numbers the last one becomes the date, so
  // "1.2.3.4.5.6.7" has the date "7".
  struct Case {
    const char* text;
    int major, minor, micro, phase;
    std::optional<std::string> date;
  } cases[] = {
      {"2.1.0_beta", 2, 1, 0, 2, std::nullopt},
      {"2.1.0_release_condidate_15", 2, 1, 0, 3, "15"},
      {"2.1.0.15", 2, 1, 0, 4, "15"},
      {"2.1", 2, 1, 0, 4, std::nullopt},
      {"2.1.0_release_candidate", 2, 1, 0, 4, std::nullopt},
      {"2.1.0_rc_3", 2, 1, 0, 3, "3"},
      {"2.1.0_Alpha", 2, 1, 0, 1, std::nullopt},
      {"2.1.0_nightly", 2, 1, 0, -1, std::nullopt},
      {"2.x.1", 2, 0, 1, 4, std::nullopt},
      {"1.2.3.4.5.6.7", 1, 2, 3, 4, "7"},
  };
  for (const auto& c : cases) {
    auto v = QZVersion::initWithVersionString(std::string(c.text));
    EXPECT_EQ(v->major, c.major) << c.text;
    EXPECT_EQ(v->minor, c.minor) << c.text;
    EXPECT_EQ(v->micro, c.micro) << c.text;
    EXPECT_EQ(v->releaseStatus, c.phase) << c.text;
    EXPECT_EQ(v->dateString, c.date) << c.text;
  }
  auto empty = QZVersion::initWithVersionString(std::string());
  // Empty text has phase 0, which keeps it apart from a plain version (4) and from an unknown word
  // (-1).
  EXPECT_EQ(empty->releaseStatus, 0);
}

TEST_F(QZCommonTest, VersionsCompareByNumbersThenPhase) {
  // Parts compare as numbers, so 3.2.1 is below 3.10.0 although "2" sorts after "1" as text. With
  // equal numbers the phase decides: plain 2.1.0 has phase 4 and beats the beta's 2.
  struct Case {
    const char* a;
    const char* b;
    int result;
  } cases[] = {
      {"3.2.1", "3.10.0", -1}, {"3.2.1", "3.2.1", 0}, {"3.10.0", "3.2.1", 1},
      {"2.1.0", "2.1.0_beta", 1}, {"2.1.0_alpha", "2.1.0_beta", -1},
  };
  for (const auto& c : cases) {
    // 99 is not a possible result, so a compare that reported success without writing its answer
    // would be noticed.
    int result = 99;
    ASSERT_TRUE(QZVersion::quickCompareVersionAVersionBResults(std::string(c.a), std::string(c.b), &result));
    EXPECT_EQ(result, c.result) << c.a << " " << c.b;
  }
  // With an empty or missing version on either side the call returns false and leaves the output
  // alone, so a caller has to check the return value before using it.
  int untouched = 99;
  EXPECT_FALSE(QZVersion::quickCompareVersionAVersionBResults(std::string(), std::string("1.0"), &untouched));
  EXPECT_FALSE(QZVersion::quickCompareVersionAVersionBResults(std::string("1.0"), std::nullopt, &untouched));
  EXPECT_EQ(untouched, 99);
}

TEST_F(QZCommonTest, ARangedCompareLooksOnlyAtThePartsInTheRange) {
  // The range is a start index and a length: {0, 2} covers the first two parts, {2, 1} the third
  // part alone.
  int result = 99;
  // Only the first two parts count: the micro difference is ignored.
  ASSERT_TRUE(QZVersion::quickCompareVersionAVersionBResultsInRange(std::string("3.2.9"), std::string("3.2.1"),
                                                                   &result, {0, 2}));
  EXPECT_EQ(result, 0);
  ASSERT_TRUE(QZVersion::quickCompareVersionAVersionBResultsInRange(std::string("3.2.9"), std::string("3.4.1"),
                                                                   &result, {0, 2}));
  EXPECT_EQ(result, -1);
  // B's parts beyond A's count are dropped.
  ASSERT_TRUE(QZVersion::quickCompareVersionAVersionBResultsInRange(std::string("3.2"), std::string("3.2.5"),
                                                                   &result, {2, 1}));
  // "3.2" has no part at index 2, so the 5 of "3.2.5" has nothing to be compared with and the
  // versions count as equal.
  EXPECT_EQ(result, 0);
}

TEST_F(QZCommonTest, BuiltVersionsSpellTheirPhase) {
  EXPECT_EQ(QZVersion::initWithMajorMinorMicroReleaseStatusDateString(2, 1, 0, 3, std::string("15"))->versionString,
            "2.1.0.RC_15");
  // Phase 4 has no name of its own but still gets the separating dot, so the text ends in one. The
  // unknown phase 9 adds neither dot nor name.
  EXPECT_EQ(QZVersion::initWithMajorMinorMicroReleaseStatusDateString(2, 1, 0, 4, std::nullopt)->versionString,
            "2.1.0.");
  EXPECT_EQ(QZVersion::initWithMajorMinorMicroReleaseStatusDateString(2, 1, 0, 9, std::nullopt)->versionString,
            "2.1.0");
  EXPECT_EQ(QZVersion::initWithVersionString(std::string("2.1.0_beta"))->description(),
            "major:2,minor:1,micro:0,releaseStatus:2,dataString:(null)");
}

TEST_F(QZCommonTest, TutorialsShowOnFirstRunAndAfterAnUpdateThatHasThem) {
  setVisibleVersion("3.2");
  shipConfiguration("<key>dazarur.pref.hasAppTutorials</key><true/>");
  // No previous version has been stored yet, which counts as a first run.
  EXPECT_TRUE(QZCommon::needShowAppTutorials());
  struct Case {
    const char* previous;
    bool show;
  } cases[] = {{"3.1.9", true}, {"3.2.0", false}, {"3.10.0", false}, {"", false}};
  // The stored version is compared with 3.2.0. 3.1.9 is older, so this is an update; 3.10.0 is
  // newer, so a step back shows nothing. A stored empty text is not taken for a first run.
  for (const auto& c : cases) {
    settings()->storeObjectForKey(platform::Value(c.previous), QZCommon::kPreviousClientVersionKey);
    EXPECT_EQ(QZCommon::needShowAppTutorials(), c.show) << c.previous;
  }
}

TEST_F(QZCommonTest, AnUpdateWithoutTutorialsShowsNone) {
  setVisibleVersion("3.2");
  shipConfiguration("<key>dazarur.pref.hasAppTutorials</key><false/>");
  // 3.1.0 to 3.2.0 would count as an update, so it is the configuration's false that decides here.
  settings()->storeObjectForKey(platform::Value("3.1.0"), QZCommon::kPreviousClientVersionKey);
  EXPECT_FALSE(QZCommon::needShowAppTutorials());
}

TEST_F(QZCommonTest, ANewerPublishedVersionIsANewClientVersion) {
  setVisibleVersion("3.2");
  // With nothing published yet there is nothing to compare, and the answer is no.
  EXPECT_FALSE(QZCommon::hasNewClientVersion());
  struct Case {
    const char* published;
    bool isNew;
  } cases[] = {{"3.10.0", true}, {"3.2.0", false}, {"3.1.5", false}};
  for (const auto& c : cases) {
    auto updates = QZAppVersionUpdates::init();
    updates->version = c.published;
    QZAppVersionUpdates::store(updates);
    EXPECT_EQ(QZCommon::hasNewClientVersion(), c.isNew) << c.published;
    // A new unread object is made after the store in each pass, and its newVersion count has to
    // agree with hasNewClientVersion().
    EXPECT_EQ(QZUnread::init()->newVersion, c.isNew ? 1 : 0) << c.published;
  }
}

TEST_F(QZCommonTest, NewFunctionsAreBadgedOnlyInTheCompanyDomain) {
  shipConfiguration(
      "<key>dazarur.pref.newFunctions</key><array><string>contacts</string><string>vote</string></array>");
  // No user or community is set yet, so even a name listed in the configuration gets no badge.
  EXPECT_EQ(QZCommon::initNewFunctionFlag(), 0);
  EXPECT_FALSE(QZCommon::isNewFunction("contacts"));

  auto me = QZUser::init();
  me->userId = "u1";
  me->domain = "acme";
  auto& managers = QZManagerContext::globalManagerContext();
  managers.userManager().setCurrentUser(me);
  managers.userManager().setCurrentUserId(me->userId);
  managers.userManager().setCurrentUserCompanyDomain(me->domain);
  // Replaces the current community by one with the given subdomain. The address book module, and
  // the badges with it, depend on that subdomain matching the user's company domain.
  auto inCommunity = [&](const char* subDomain) {
    auto community = QZCommunity::init();
    community->subDomainName = subDomain;
    managers.communityManager().setCurrentCommunity(community);
  };
  inCommunity("acme");
  ASSERT_TRUE(QZCommon::_addressBookModuleEnabled());
  // Switched off before the flags are initialised. It is still off afterwards, so initialising
  // keeps a flag that was already set, while the untouched "contacts" becomes new.
  QZCommon::setNewFuctionflagIsNew("vote", false);
  EXPECT_EQ(QZCommon::initNewFunctionFlag(), 1);
  EXPECT_TRUE(QZCommon::isNewFunction("contacts"));
  EXPECT_FALSE(QZCommon::isNewFunction("vote"));
  // A flag set for a name the configuration does not list is no badge.
  QZCommon::setNewFuctionflagIsNew("other", true);
  EXPECT_FALSE(QZCommon::isNewFunction("other"));

  inCommunity("elsewhere");
  EXPECT_FALSE(QZCommon::_addressBookModuleEnabled());
}

TEST_F(QZCommonTest, OpeningAURLGoesThroughTheSystemWhenItCan) {
  // Of the three calls just the http one may reach the system. A scheme that nothing handles and a
  // missing URL are dropped without an error, which is why exactly one intent is expected.
  QZCommon::openURLInApplication(std::string("http://example.com/a"));
  QZCommon::openURLInApplication(std::string("nosuchscheme://x"));
  QZCommon::openURLInApplication(std::nullopt);
  auto intents = platform::testing::intents();
  ASSERT_EQ(intents.size(), 1u);
  EXPECT_EQ(intents[0].url, "http://example.com/a");
}

TEST_F(QZCommonTest, GeometryFillsCentresAndFits) {
  // Sources are placed in a 100 by 100 target. 50x80 is doubled to 100x160 and centred at y = (100
  // - 160) / 2 = -30; 200x50 is doubled to 400x100 at x = -150. 200x300 is centred without being
  // shrunk, and 50x100, whose height already matches, keeps its size and sits at x = 25.
  struct Fill {
    Size source;
    Rect expected;
  } fills[] = {
      {{50, 80}, {0, -30, 100, 160}},
      {{50, 100}, {25, 0, 50, 100}},
      {{200, 300}, {-50, -100, 200, 300}},
      {{200, 50}, {-150, 0, 400, 100}},
  };
  for (const auto& f : fills) {
    Rect r = QZCenteredFillRect({0, 0, f.source.width, f.source.height}, {100, 100});
    EXPECT_EQ(r.origin, f.expected.origin) << f.source.width << "x" << f.source.height;
    EXPECT_EQ(r.size, f.expected.size) << f.source.width << "x" << f.source.height;
  }
  Rect same{3, 4, 100, 100};
  // A rectangle that already has the target size comes back with its own origin of 3, 4 and is not
  // moved to 0, 0.
  EXPECT_EQ(QZCenteredFillRect(same, {100, 100}).origin, same.origin);
  // Fitting keeps the proportions and only shrinks: 300x150 is divided by 3 to give 100x50, while
  // 80x60 fits already and is not enlarged.
  EXPECT_EQ(QZFitSizeWithin({300, 150}, {100, 100}), (Size{100, 50}));
  EXPECT_EQ(QZFitSizeWithin({80, 60}, {100, 100}), (Size{80, 60}));
  auto font = platform::ui::Font::systemFontOfSize(14);
  EXPECT_EQ(QZTextSizeForWidth(100, font, std::nullopt).size, (Size{0, 0}));
  Rect wrapped = QZTextSizeForWidth(40, font, std::string("一二三四五六七八九十"));
  EXPECT_LE(wrapped.size.width, 40);
  // The same text laid out at a width of 1000 serves as the measure, so the check for wrapping
  // does not depend on the exact line height of the font.
  EXPECT_GT(wrapped.size.height, QZTextSizeForWidth(1000, font, std::string("一二三四五六七八九十")).size.height);
}

}  // namespace
