/*
 * Fills a configuration object in two layers. The constructor takes the client version and user
 * agent from QZCommon and the consumer pair from the bundled plist; applyDefaultOptions then sets
 * built-in values for the rest and leaves those constructor results alone. A missing or unreadable
 * plist does not stop construction, it just leaves the pair empty.
 */
#include "foundation/QZConfigurationBase.h"

#include "foundation/QZCommon.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/device/Device.h"

namespace {

constexpr const char* kConfigurationBaseTag = "QZConfigurationBase";
constexpr const char* kDefaultApplicationName = "dazarur";
constexpr double kDefaultConnectionTimeout = 30.0;
constexpr double kDefaultRetryIntervalSeconds = 5.0;
constexpr int32_t kDefaultMaxTotalConnections = 20;
constexpr int kPadIdiom = 1;

struct ConsumerPair {
  QZConfiguration::Text key, secret;
};

// A value of another type counts as missing: a key stored as a number yields nothing rather than a
// converted string.
std::optional<std::string> textAt(const platform::Value& dict, const char* key) {
  const platform::Value* v = platform::find(dict, key);
  if (v && v->is_string()) return v->get<std::string>();
  return std::nullopt;
}

// The pair is deployment data of the shipped configuration, so that no key
// or secret lives in the code.
ConsumerPair consumerPairForThisDevice() {
  // The idiom picks one whole pair. If a pad entry is missing, that half stays empty and the
  // general pair is not tried in its place.
  const bool pad = platform::device::Device::currentDevice().userInterfaceIdiom() == kPadIdiom;
  auto path = platform::Bundle::mainBundle()->pathForResource(QZConfigurationBase::kPlistName,
                                                              QZConfigurationBase::kPlistType);
  if (!path) return {};
  auto plist = platform::PropertyList::readFile(*path);
  if (!plist || !plist->is_object()) {
    platform::log::debug(kConfigurationBaseTag, "the shipped configuration holds no consumer pair");
    return {};
  }
  if (pad)
    return {textAt(*plist, QZConfigurationBase::kPadConsumerKeyKey),
            textAt(*plist, QZConfigurationBase::kPadConsumerSecretKey)};
  return {textAt(*plist, QZConfigurationBase::kConsumerKeyKey),
          textAt(*plist, QZConfigurationBase::kConsumerSecretKey)};
}

}  // namespace

// The plist is looked up and read again for each object constructed, since nothing here keeps the
// pair between calls.
QZConfigurationBase::QZConfigurationBase() {
  clientVersion_ = QZCommon::clientVersion();
  userAgent_ = QZCommon::userAgent();
  ConsumerPair pair = consumerPairForThisDevice();
  oAuthConsumerKey_ = std::move(pair.key);
  oAuthConsumerSecret_ = std::move(pair.secret);
}

std::shared_ptr<QZConfigurationBase> QZConfigurationBase::init() { return std::make_shared<QZConfigurationBase>(); }

std::shared_ptr<QZConfigurationBase> QZConfigurationBase::initWithDefaultOptions() {
  auto c = std::make_shared<QZConfigurationBase>();
  c->applyDefaultOptions();
  return c;
}

// May run again on a used object: tokens, OAuth URLs, headers and new functions are dropped, while
// client version, user agent, consumer pair and static map base keep what they hold.
void QZConfigurationBase::applyDefaultOptions() {
  applicationName_ = kDefaultApplicationName;
  debug_ = false;
  hasAppTutorials_ = false;
  baseDatabaseUserVersion_ = 0;
  lastBuildDate_ = 0;
  includeExtraHttpHeadersEnabled_ = false;
  requestExtraHeaders_.reset();
  requestHeaders_.reset();
  serverBaseURL_ = kUnsetBaseURL;
  restBaseURL_ = kUnsetBaseURL;
  httpConnectionTimeout_ = kDefaultConnectionTimeout;
  httpRetryCount_ = 0;
  httpRetryIntervalSeconds_ = kDefaultRetryIntervalSeconds;
  httpMaxTotalConnections_ = kDefaultMaxTotalConnections;
  oAuthAccessToken_.reset();
  oAuthAccessTokenSecret_.reset();
  oAuthRequestTokenURL_.reset();
  oAuthAuthorizationURL_.reset();
  oAuthAccessTokenURL_.reset();
  newFunctions_.reset();
}
