/*
 * Runs the push service's MQTT traffic through one client, used in two ways. The login path checks
 * the names, builds the user's topic filter and connects with callbacks that carry it; the general
 * interface passes hosts, topics and payloads on as given. Both set the client's callbacks and
 * addresses before connecting, and both store host, port and client ID in the user info, where
 * reconnect finds them. mutex_ guards the login fields and the delegate. Login subscriptions,
 * receipts and the plain disconnect go through a serial queue, the other client calls run on the
 * caller's thread.
 */
#include "BrenxSDK_MQTT_PushService/BrenxSDK_MQTT_PushService.h"

#include "BrenxSDK_MQTT_PushService/PushCallbacks.h"
#include "BrenxSDK_MQTT_PushService/PushCredentials.h"
#include "BrenxSDK_MQTT_PushService/PushProtocol.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/StringNumbers.h"
#include "platform/core/Testing.h"
#include "platform/core/UserDefaults.h"

using platform::Value;

namespace {

constexpr const char* kTag = "BrenxSDK_MQTT_PushService";
// The invocation context of the service's own requests (logged only).
constexpr const char* kServiceContext = "BrenxSDK_MQTT_PushService";
constexpr const char* kOutgoingQueue = "BrenxSDK.push.outgoing";

// Function-local statics are built on first use, so the mutex and the slot work even when called
// during static initialisation.
std::mutex& sharedMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<BrenxSDK_MQTT_PushService>& sharedSlot() {
  static std::shared_ptr<BrenxSDK_MQTT_PushService> service;
  return service;
}

// parseCommaList turns empty text into one empty string, so testing for an empty list alone would
// miss an absent host. Later entries are not looked at: "a,,b" passes.
bool hasEmptyFirst(const std::vector<std::string>& list) { return list.empty() || list.front().empty(); }

}  // namespace

BrenxSDK_MQTT_PushService::BrenxSDK_MQTT_PushService()
    : client_(MqttClient::init()),
      appInfo_(sdk::Application::initWithSDKName(kSdkName)),
      log_(BrenxSDK_MQTT_Log::init()),
      outgoing_(platform::dispatch::serialQueue(kOutgoingQueue)) {}

std::shared_ptr<BrenxSDK_MQTT_PushService> BrenxSDK_MQTT_PushService::sharedMessenger() {
  std::lock_guard lock(sharedMutex());
  auto& slot = sharedSlot();
  if (!slot) {
    slot = std::shared_ptr<BrenxSDK_MQTT_PushService>(new BrenxSDK_MQTT_PushService());
    // Registered whenever the slot is filled, so an instance created after a reset can be reset as
    // well.
    platform::testing::registerSingletonReset("sdk.push.service", &BrenxSDK_MQTT_PushService::resetForTesting);
  }
  return slot;
}

void BrenxSDK_MQTT_PushService::resetForTesting() {
  // Declared outside the locked block so that the old service is released after the mutex: a
  // destructor that reached sharedMessenger() under the lock would deadlock.
  std::shared_ptr<BrenxSDK_MQTT_PushService> old;
  {
    std::lock_guard lock(sharedMutex());
    old.swap(sharedSlot());
  }
}

// The result has at least one entry, and empty parts are kept: "a,b" gives "a" and "b", "a," gives
// "a" and "", and "" gives one "". Spaces are not trimmed.
std::vector<std::string> BrenxSDK_MQTT_PushService::parseCommaList(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// --- login --------------------------------------------------------------------

std::shared_ptr<MqttClient> BrenxSDK_MQTT_PushService::loginPushServicePassWord(
    const std::string& userName, const std::optional<std::string>& passWord) {
  auto fields = appInfo_->getCommonConfigValueByKey(push_protocol::kServerURLKey);
  if (!fields || fields->size() < 2) {
    refuseLogin("no usable broker address in the SDK configuration");
    return nullptr;
  }
  // The first field is the host list, still comma-separated, and the second is the port as text;
  // further fields are ignored.
  return loginPushServicePassWordServerPort(userName, passWord, (*fields)[0], platform::text::intValue((*fields)[1]));
}

void BrenxSDK_MQTT_PushService::refuseLogin(const std::string& reason) {
  platform::log::error(kTag, "login refused: " + reason);
  // delegate() returns a copy and has released mutex_ by now, so the listener may call back into
  // the service.
  if (auto listener = delegate()) listener->loginPushServiceCallback(reason);
}

std::shared_ptr<MqttClient> BrenxSDK_MQTT_PushService::loginPushServicePassWordServerPort(
    const std::string& userName, const std::optional<std::string>& passWord, const std::string& hostList, int port) {
  std::vector<std::string> hosts = parseCommaList(hostList);
  // A single number gives a single entry, 1883 becoming "1883", however many hosts there are.
  std::vector<std::string> ports = parseCommaList(std::to_string(port));
  std::string clientId = appInfo_->getMD5ClientID();
  {
    std::lock_guard lock(mutex_);
    // Stored ahead of the checks, so even a refused login updates md5clientID(); the user name and
    // topic change only once the checks have passed.
    md5clientID_ = clientId;
  }
  if (hasEmptyFirst(hosts) || hasEmptyFirst(ports)) {
    refuseLogin("no broker host or port");
    return nullptr;
  }
  // A topic level with a wildcard or a separator would subscribe to other
  // users' messages; an empty one would subscribe for someone else entirely.
  const std::optional<std::string>& appName = appInfo_->BrenxAPPName();
  if (!appName || appName->empty()) {
    refuseLogin("no application name configured");
    return nullptr;
  }
  if (!push_protocol::isSafeTopicLevel(*appName)) {
    refuseLogin("the application name may not contain \"+\", \"#\" or \"/\"");
    return nullptr;
  }
  if (userName.empty()) {
    refuseLogin("the user name is empty");
    return nullptr;
  }
  if (!push_protocol::isSafeTopicLevel(userName)) {
    refuseLogin("the user name may not contain \"+\", \"#\" or \"/\"");
    return nullptr;
  }

  // The user info is written only after the last check, so a refused login leaves the values for
  // reconnect as they were.
  storeConnection(hosts, ports, clientId);
  appInfo_->setUserInfoValueByKey(Value(userName), kUserNameKey);
  bool hasPassword = passWord && !passWord->empty();
  if (hasPassword) push_credentials::keepPassword(*passWord);

  auto self = shared_from_this();
  // Callbacks and addresses are in place before connect, so early events find their receiver. The
  // callback object is handed the delegate set at this moment, so set the delegate before logging
  // in.
  client_->setCallbacks(std::make_shared<Server_Push_Callback>(delegate(), self));
  client_->reinitWithHostsPortsClientId(hosts, ports, clientId);

  MqttConnectOptions options;
  options.connectTimeout = push_protocol::kConnectTimeout;
  // A clean session carries over no subscriptions from an earlier one, so the topic has to be
  // subscribed again after each login.
  options.cleanSession = true;
  // In MQTT, a keep-alive of 0 switches the mechanism off.
  options.keepAliveInterval = 0;
  options.userName = userName;
  if (hasPassword) options.password = *passWord;

  std::string topic = push_protocol::userTopicFilter(*appName, userName);
  {
    // Set before connect, because callbacks may run on other threads and the announcements read
    // these fields. Without a password in this call, passWord_ keeps its earlier value.
    std::lock_guard lock(mutex_);
    userName_ = userName;
    if (hasPassword) passWord_ = *passWord;
    TopicPushService_ = topic;
  }
  platform::log::info(kTag, "TopicPushService: " + topic);
  client_->connect(options, kServiceContext, std::make_shared<ConnectBeforeLoginCallbacks>(self, topic));
  // A returned client means that the connect was started, not that it succeeded; the outcome goes
  // to the callback object. nullptr means the login was refused.
  return client_;
}

void BrenxSDK_MQTT_PushService::storeConnection(const std::vector<std::string>& hosts,
                                                const std::vector<std::string>& ports, const std::string& clientId) {
  // Only the first host and port are kept: with hosts "a" and "b", a later reconnect knows just
  // "a". Both lists must be non-empty, since front() on an empty vector is undefined; both callers
  // check this first.
  appInfo_->setUserInfoValueByKey(Value(hosts.front()), kHostsKey);
  appInfo_->setUserInfoValueByKey(Value(ports.front()), kPortKey);
  appInfo_->setUserInfoValueByKey(Value(clientId), kClientIdKey);
}

void BrenxSDK_MQTT_PushService::subscribeWithLoginQos(const std::string& topicFilter, int qos) {
  // The queued block does not keep the service alive; if the service is gone by the time it runs,
  // the subscription is dropped.
  std::weak_ptr<BrenxSDK_MQTT_PushService> weak = weak_from_this();
  outgoing_->async([weak, topicFilter, qos] {
    auto self = weak.lock();
    if (!self) return;
    auto completion = std::make_shared<LoginCallback>(self->delegate(), self);
    {
      // Recorded before subscribing, so that a logout unsubscribes this same filter. The lock ends
      // before the client is called, which leaves mutex_ free for callbacks that read the fields.
      std::lock_guard lock(self->mutex_);
      self->TopicPushService_ = topicFilter;
    }
    self->client_->subscribe(topicFilter, qos, Value(topicFilter), completion);
  });
}

void BrenxSDK_MQTT_PushService::sendReceiptMessage(const MqttMessage& message) {
  // Captures the client rather than the service, so a queued receipt is still sent after the
  // service itself has gone.
  auto client = client_;
  outgoing_->async([client, message] {
    client->send(message, kServiceContext, std::make_shared<ReceiptCallbacks>());
  });
}

void BrenxSDK_MQTT_PushService::disconnect() {
  auto client = client_;
  // On the same serial queue as the receipts, so those queued earlier are handed to the client
  // before the disconnect.
  outgoing_->async([client] {
    // No grace time: the DISCONNECT goes out at once.
    client->disconnect(MqttDisconnectOptions{0}, kServiceContext, std::make_shared<ReceiptCallbacks>());
  });
}

// Only unsubscribes the topic last recorded; this call neither closes the connection nor clears
// the login fields.
void BrenxSDK_MQTT_PushService::logoutPushService() {
  auto completion = std::make_shared<LogoutCallback>(delegate(), shared_from_this());
  std::string topic = TopicPushService();
  client_->unsubscribe(topic, Value(topic), completion);
}

// --- published objects ------------------------------------------------------

MqttMessage BrenxSDK_MQTT_PushService::loginAnnouncement() const {
  std::optional<std::string> token =
      push_protocol::deviceTokenFromStored(appInfo_->getUserInofByKey(push_protocol::kDeviceTokenDefault));
  // The token itself stays out of the log.
  platform::log::debug(kTag, std::string("tokenid:") + (token ? "present" : "none"));
  // The fields are read directly here: userName() and md5clientID() take mutex_ themselves and
  // would lock it a second time.
  std::lock_guard lock(mutex_);
  Value object = push_protocol::loginObject(md5clientID_, appInfo_->deviceID(), userName_, appInfo_->BrenxAPPName(), token);
  return push_protocol::publication(push_protocol::kLoginTopic, object);
}

MqttMessage BrenxSDK_MQTT_PushService::logoutAnnouncement() const {
  std::lock_guard lock(mutex_);
  Value object = push_protocol::logoutObject(md5clientID_, appInfo_->deviceID(), userName_, appInfo_->BrenxAPPName());
  return push_protocol::publication(push_protocol::kLogoutTopic, object);
}

std::optional<MqttMessage> BrenxSDK_MQTT_PushService::confirmationFor(const MqttMessage& pushed) const {
  std::optional<Value> messageId = push_protocol::messageIdToConfirm(pushed.payload);
  // No message ID to confirm means no confirmation; callers must check for the empty result before
  // sending.
  if (!messageId) return std::nullopt;
  std::lock_guard lock(mutex_);
  return push_protocol::publication(push_protocol::kConfirmTopic,
                                    push_protocol::confirmObject(md5clientID_, userName_, messageId));
}

// --- general interface --------------------------------------------------------

std::shared_ptr<MqttClient> BrenxSDK_MQTT_PushService::connectWithHostsPortsClientIdOptionsCleanSession(
    const std::optional<std::vector<std::string>>& hosts, const std::optional<std::vector<std::string>>& ports,
    const std::string& clientId, const MqttConnectOptions& options, bool /*cleanSession: the options decide*/) {
  // Missing and empty lists are refused before anything is stored. Unlike a refused login, this is
  // only logged and returned as nullptr; the delegate is not told.
  if (!hosts || !ports || hosts->empty() || ports->empty()) {
    platform::log::error(kTag, "connect without hosts or ports");
    return nullptr;
  }
  storeConnection(*hosts, *ports, clientId);
  // Read once, so both callback objects get the same delegate even if setDelegate runs in between.
  auto listener = delegate();
  client_->setCallbacks(std::make_shared<GeneralCallbacks>(listener));
  client_->reinitWithHostsPortsClientId(*hosts, *ports, clientId);
  client_->connect(options, kServiceContext, std::make_shared<ConnectCallbacks>(listener));
  return client_;
}

// Goes straight to the client, so it can overtake receipts still waiting in the queue;
// disconnect() lines up behind them.
void BrenxSDK_MQTT_PushService::disconnectWithTimeout(int timeout) {
  client_->disconnect(MqttDisconnectOptions{timeout}, kServiceContext, std::make_shared<ConnectCallbacks>(delegate()));
}

void BrenxSDK_MQTT_PushService::publishPayloadQosRetained(const std::string& topic, const std::string& payload, int qos,
                                                          bool retained) {
  MqttMessage message{topic, platform::Data::fromString(payload), qos, retained, false};
  client_->send(message, kServiceContext, std::make_shared<PublishCallbacks>(delegate()));
}

void BrenxSDK_MQTT_PushService::subscribeQos(const std::string& topicFilter, int qos) {
  platform::log::debug(kTag, "subscribe topicFilter=" + topicFilter + ", qos=" + std::to_string(qos));
  client_->subscribe(topicFilter, qos, Value(topicFilter), std::make_shared<SubscribeCallbacks>(delegate()));
}

void BrenxSDK_MQTT_PushService::unsubscribe(const std::string& topicFilter) {
  platform::log::debug(kTag, "unsubscribe topicFilter=" + topicFilter);
  // The callbacks get only a weak reference, so a pending unsubscribe does not keep the service
  // alive.
  client_->unsubscribe(topicFilter, Value(topicFilter),
                       std::make_shared<UnsubscribeCallbacks>(delegate(), weak_from_this()));
}

// Rebuilds the connection from the stored user info. A missing host or port leaves its list unset,
// and the connect call then refuses it with a log entry.
void BrenxSDK_MQTT_PushService::reconnect() {
  auto hosts = appInfo_->getUserInofByKey(kHostsKey);
  auto port = appInfo_->getUserInofByKey(kPortKey);
  auto clientId = appInfo_->getUserInofByKey(kClientIdKey);
  bool cleanSession = appInfo_->getUserInofByKey(kCleanSessionKey).has_value();
  MqttConnectOptions options;
  options.connectTimeout = push_protocol::kConnectTimeout;
  // Asks the broker to resume the session it holds for this client ID, where a login starts
  // afresh.
  options.cleanSession = false;
  std::optional<std::vector<std::string>> hostList, portList;
  if (hosts) hostList = parseCommaList(*hosts);
  if (port) portList = parseCommaList(*port);
  // The connect runs on the shared instance, with that instance's client and delegate.
  sharedMessenger()->connectWithHostsPortsClientIdOptionsCleanSession(hostList, portList, clientId.value_or(""), options,
                                                                       cleanSession);
}

// --- fields -------------------------------------------------------------------

std::string BrenxSDK_MQTT_PushService::TopicPushService() const {
  // Returns a copy made under the lock, as the accessors below do, so a login on another thread
  // cannot change the value while the caller uses it.
  std::lock_guard lock(mutex_);
  return TopicPushService_;
}

std::optional<std::string> BrenxSDK_MQTT_PushService::userName() const {
  std::lock_guard lock(mutex_);
  return userName_;
}

std::optional<std::string> BrenxSDK_MQTT_PushService::passWord() const {
  std::lock_guard lock(mutex_);
  return passWord_;
}

std::string BrenxSDK_MQTT_PushService::md5clientID() const {
  std::lock_guard lock(mutex_);
  return md5clientID_;
}

std::shared_ptr<BrenxSDK_PushServiceDelegate> BrenxSDK_MQTT_PushService::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_;
}

// The service shares ownership of the delegate until another one or nullptr is set. Callback
// objects created earlier were handed the previous delegate.
void BrenxSDK_MQTT_PushService::setDelegate(std::shared_ptr<BrenxSDK_PushServiceDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}
