/*
 * Gives the page's script two ways to use MQTT: clients it makes itself and addresses by handle,
 * and the client of the push login. A page client begins with getClient, which enters it in the
 * process-wide table and answers with the handle that later calls look up. Completion objects
 * carry the plugin and a callback id through the MQTT library and answer when it finishes. The
 * login keeps its callback ids in the plugin, makes the plugin's listener the push service's
 * delegate, and remembers its client's handle for the topic and send calls.
 */
#include "plugins/BrenxPushMessagePlugin.h"

#include "BrenxSDK_MQTT_PushService/BrenxSDK_MQTT_PushService.h"
#include "BrenxSDK_MQTT_PushService/PushProtocol.h"
#include "platform/core/Log.h"
#include "platform/core/Testing.h"
#include "platform/web/HybridRuntime.h"
#include "plugins/PluginConventions.h"

#include <map>

using platform::Value;
using platform::web::CommandStatus;
using plugin_conventions::argument;
using plugin_conventions::intArgument;
using plugin_conventions::intValueOf;
using plugin_conventions::textArgument;

namespace {

constexpr const char* kBrenxPushMessagePluginTag = "BrenxPushMessagePlugin";

// The entry shares ownership of both objects. Keeping the callbacks beside the client lets the
// page register or change its event callbacks long after getClient has returned.
struct TableEntry {
  std::shared_ptr<MqttClient> client;
  std::shared_ptr<CDVClientCallback> callbacks;  // none for the push login's client
};

// One table for the process, shared by every plugin object and reached from
// the MQTT library's threads too.
struct ClientTable {
  // Guards entries. The functions here hold it just for the lookup or change and hand out shared
  // pointers, so a client stays alive for its user even if its entry is replaced meanwhile.
  std::mutex mutex;
  std::map<std::string, TableEntry> entries;
};

ClientTable& pushClientTable() {
  // The static holds a plain pointer that is never deleted, so library threads still running at
  // process exit do not meet a destroyed table. The initializer runs once, which also registers
  // the test reset once.
  static ClientTable* table = [] {
    platform::testing::registerSingletonReset("plugins.push.clients",
                                              &BrenxPushMessagePlugin::resetClientTableForTesting);
    return new ClientTable;
  }();
  return *table;
}

void enter(const std::string& handle, TableEntry entry) {
  auto& t = pushClientTable();
  std::lock_guard lock(t.mutex);
  // A handle that is already present gets the new entry in place of the old. After a second
  // getClient with the same host, port and client id, the page has to register its event callbacks
  // again, because they belonged to the replaced entry.
  t.entries[handle] = std::move(entry);
}

// The shape of a failure answer. invocationContext returns the context to the page, so its script
// can tell which request failed.
Value errorDictionary(const Value& context, int code, const std::string& text) {
  return {{"message", text}, {"errorcode", code}, {"invocationContext", context}};
}

// A missing preference and one that is not a string both give an empty string, so callers need
// just one test.
std::string preference(const char* key) {
  const Value& prefs = platform::web::HybridRuntime::sharedInstance().configuration().preferences;
  const Value* v = platform::find(prefs, key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

}  // namespace

// --- adapters -----------------------------------------------------------------

void CDVConnectCallbacks::onSuccess(const Value& context) {
  platform::log::info(kBrenxPushMessagePluginTag, "CDVConnectCallbacks - invocationContext=" + platform::textOf(context));
  // A connect has one outcome, so the callback is closed by this answer, as it is by the failure
  // below. connectCallback is a shared pointer, which keeps the plugin alive until the library
  // lets go of this object.
  connectCallback->answer(CommandStatus::OK, {{"invocationContext", context}}, false, connectCallbackId);
}

void CDVConnectCallbacks::onFailureErrorCodeErrorMessage(const Value& context, int errorCode,
                                                         const std::string& errorMessage) {
  platform::log::warning(kBrenxPushMessagePluginTag, "CDVConnectCallbacks - invocationContext=" + platform::textOf(context) +
                                   "  errorCode=" + std::to_string(errorCode) + "  errorMessage=" + errorMessage);
  connectCallback->answer(CommandStatus::Error, errorDictionary(context, errorCode, errorMessage), false,
                          connectCallbackId);
}

void CDVGeneralCallback::onSuccess(const Value& context) {
  platform::log::debug(kBrenxPushMessagePluginTag, "CDVGeneralCallback - onSuccess");
  // A successful disconnect does not answer the disconnect command's own callback id; a failed one
  // does, in the failure method below. The handle is found in the context because the plugin's
  // disconnect put it there.
  if (type == "disconnect") {
    // The page hears a disconnect as the loss of its connection.
    const Value* handle = platform::find(context, "clientHandle");
    auto callbacks = handle && handle->is_string()
                         ? BrenxPushMessagePlugin::clientCallbackForHandle(handle->get<std::string>())
                         : nullptr;
    // The text "OK" matters: onConnectionLostErrorMessage takes it as the mark of an orderly
    // disconnect and adds the error code 0.
    if (callbacks) callbacks->onConnectionLostErrorMessage(context, "OK");
    return;
  }
  // A send is answered without a dictionary, since its context holds the whole message under
  // "msg". For type "subscribe" with context {"n": 1} the page gets {"invocationContext": {"n":
  // 1}}.
  if (type == "send") generalCallback->answer(CommandStatus::OK, nullptr, false, generalCallbackId);
  else generalCallback->answer(CommandStatus::OK, {{"invocationContext", context}}, false, generalCallbackId);
}

void CDVGeneralCallback::onFailureErrorCodeErrorMessage(const Value& context, int errorCode,
                                                        const std::string& errorMessage) {
  platform::log::warning(kBrenxPushMessagePluginTag, "CDVGeneralCallback - onFailure");
  generalCallback->answer(CommandStatus::Error, errorDictionary(context, errorCode, errorMessage), false,
                          generalCallbackId);
}

// The argument is a reference to one of the three members, and the copy is made here, under the
// lock. Callers must pass the member itself: a copy made before the call would be read without the
// lock.
CDVClientCallback::Pair CDVClientCallback::get(const Pair& pair) const {
  std::lock_guard lock(mutex_);
  return pair;
}

// The setters run for page actions while events may arrive on library threads, hence the lock. A
// new pair replaces the earlier one, and a stored pair owns its plugin, so the plugin lives at
// least as long as the pair.
void CDVClientCallback::setMessageArrivedCallback(Pair pair) {
  std::lock_guard lock(mutex_);
  messageArrived_ = std::move(pair);
}

void CDVClientCallback::setMessageDeliveredCallback(Pair pair) {
  std::lock_guard lock(mutex_);
  messageDelivered_ = std::move(pair);
}

void CDVClientCallback::setConnectionLostCallback(Pair pair) {
  std::lock_guard lock(mutex_);
  connectionLost_ = std::move(pair);
}

void CDVClientCallback::onMessageArrivedMessage(const Value&, const MqttMessage& message) {
  platform::log::debug(kBrenxPushMessagePluginTag, "GeneralCallbacks - onMessageArrived! " + push_protocol::summaryLine(message));
  // The lock is released again before the answer goes out, so a page that registers a new callback
  // in response does not block on it. The callback stays open because more messages can follow.
  Pair p = get(messageArrived_);
  if (p.plugin) p.plugin->answer(CommandStatus::OK, PushAnswerListener::messageDictionary(message), true, p.callbackId);
}

void CDVClientCallback::onConnectionLostErrorMessage(const Value&, const std::string& errorMessage) {
  Pair p = get(connectionLost_);
  if (!p.plugin) return;
  Value answer = Value::object();
  // An orderly disconnect gives {"errorCode": 0, "errorMessage": "OK"}; any other text comes
  // without errorCode. The status is OK in both cases, because losing the connection is an event
  // for the page and not a failed command.
  if (errorMessage == "OK") answer["errorCode"] = 0;
  answer["errorMessage"] = errorMessage;
  p.plugin->answer(CommandStatus::OK, answer, true, p.callbackId);
}

void CDVClientCallback::onMessageDeliveredMessageId(const Value&, int messageId) {
  platform::log::debug(kBrenxPushMessagePluginTag, "GeneralCallbacks - onMessageDelivered!");
  Pair p = get(messageDelivered_);
  // The id lets the page match the delivery to a message it sent; for message 7 the answer is
  // {"messageId": 7}. The callback is kept for the deliveries after it.
  if (p.plugin) p.plugin->answer(CommandStatus::OK, {{"messageId", messageId}}, true, p.callbackId);
}

// --- the plugin -----------------------------------------------------------------

BrenxPushMessagePlugin::BrenxPushMessagePlugin() {
  registerAction("getClient", &BrenxPushMessagePlugin::getClient);
  registerAction("connect", &BrenxPushMessagePlugin::connect);
  registerAction("disconnect", &BrenxPushMessagePlugin::disconnect);
  registerAction("subscribe", &BrenxPushMessagePlugin::subscribe);
  registerAction("unsubscribe", &BrenxPushMessagePlugin::unsubscribe);
  registerAction("send", &BrenxPushMessagePlugin::send);
  registerAction("acknowledgeReceipt", &BrenxPushMessagePlugin::acknowledgeReceipt);
  registerAction("setOnMessageArrivedCallback", &BrenxPushMessagePlugin::setOnMessageArrivedCallback);
  registerAction("setOnMessageDeliveredCallback", &BrenxPushMessagePlugin::setOnMessageDeliveredCallback);
  registerAction("setOnConnectionLostCallback", &BrenxPushMessagePlugin::setOnConnectionLostCallback);
  registerAction("setOnMessageArrivedListenerForLogin", &BrenxPushMessagePlugin::setOnMessageArrivedListenerForLogin);
  registerAction("loginPushService", &BrenxPushMessagePlugin::loginPushService);
  registerAction("logoutPushService", &BrenxPushMessagePlugin::logoutPushService);
  registerAction("subscribeTopic", &BrenxPushMessagePlugin::subscribeTopic);
  registerAction("unsubscribeTopic", &BrenxPushMessagePlugin::unsubscribeTopic);
  registerAction("sendInfo", &BrenxPushMessagePlugin::sendInfo);
}

// Works only while a shared pointer owns the plugin, so it must not be called from the
// constructor. Adapters get this owning pointer; the push listener gets a weak one made from it.
std::shared_ptr<BrenxPushMessagePlugin> BrenxPushMessagePlugin::self() {
  return std::static_pointer_cast<BrenxPushMessagePlugin>(shared_from_this());
}

std::string BrenxPushMessagePlugin::clientHandleFor(const std::string& host, const std::string& port,
                                                    const std::string& clientId) {
  return "tcp://" + host + ":" + port + ":" + clientId;
}

std::shared_ptr<MqttClient> BrenxPushMessagePlugin::clientForHandle(const std::string& handle) {
  auto& t = pushClientTable();
  std::lock_guard lock(t.mutex);
  auto it = t.entries.find(handle);
  return it == t.entries.end() ? nullptr : it->second.client;
}

// Null has two meanings here: the handle is unknown, or it belongs to the push login's client,
// which is entered without callbacks.
std::shared_ptr<CDVClientCallback> BrenxPushMessagePlugin::clientCallbackForHandle(const std::string& handle) {
  auto& t = pushClientTable();
  std::lock_guard lock(t.mutex);
  auto it = t.entries.find(handle);
  return it == t.entries.end() ? nullptr : it->second.callbacks;
}

void BrenxPushMessagePlugin::resetClientTableForTesting() {
  // The old entries are moved out under the lock and destroyed after it is released, when this map
  // goes out of scope. A client's destructor can then reach the table without a deadlock.
  std::map<std::string, TableEntry> old;
  {
    auto& t = pushClientTable();
    std::lock_guard lock(t.mutex);
    old.swap(t.entries);
  }
}

std::string BrenxPushMessagePlugin::clientHandle() const {
  std::lock_guard lock(mutex_);
  return clientHandle_;
}
std::string BrenxPushMessagePlugin::loginCallbackId() const {
  std::lock_guard lock(mutex_);
  return loginCallbackId_;
}
std::string BrenxPushMessagePlugin::logoutCallbackId() const {
  std::lock_guard lock(mutex_);
  return logoutCallbackId_;
}
std::string BrenxPushMessagePlugin::messagePushServiceCallbackId() const {
  std::lock_guard lock(mutex_);
  return messagePushServiceCallbackId_;
}

// The common way out for adapters and listener, called from library threads as well. With
// keepCallback true the page can be answered again under the same id; false makes this answer the
// last.
void BrenxPushMessagePlugin::answer(CommandStatus status, const Value& message, bool keepCallback,
                                    const std::string& callbackId) {
  auto result = platform::web::PluginResult::resultWithStatusMessageAsDictionary(status, message);
  result->setKeepCallbackAsBool(keepCallback);
  // The page's script calls neither callback for a success answer with an
  // error status: errors go the plain way, so the page hears every refusal.
  if (status == CommandStatus::Error) {
    if (auto delegate = commandDelegate()) delegate->sendPluginResultCallbackId(result, callbackId);
    return;
  }
  sendOk(callbackId, result);
}

// The callback is kept because pushed messages come one after another under a single id; login and
// logout successes share this path.
void BrenxPushMessagePlugin::returnJavaScriptCallbackCallbackID(const Value& dictionary, const std::string& callbackId) {
  plugin_conventions::answerWithDictionary(*this, CommandStatus::OK, dictionary, true, callbackId);
}

void BrenxPushMessagePlugin::returnErrorCallbackCallbackID(const Value& dictionary, const std::string& callbackId) {
  answer(CommandStatus::Error, dictionary, false, callbackId);
}

// Checks the table and logs a miss; it neither starts nor answers anything. Callers return at once
// on false, which keeps them from using a null client.
bool BrenxPushMessagePlugin::startRequest(const std::string& handle, const char* action) {
  if (clientForHandle(handle)) return true;
  platform::log::warning(kBrenxPushMessagePluginTag, std::string(action) + ": no client under the handle " + handle);
  return false;
}

// Takes the context by value, so the page's own argument is left alone. A context that is not an
// object, such as 5 or null, is replaced by {"clientHandle": handle}; an object keeps its other
// keys.
Value BrenxPushMessagePlugin::contextWithHandle(Value context, const std::string& handle) const {
  if (!context.is_object()) context = Value::object();
  context["clientHandle"] = handle;
  return context;
}

// Only a string destinationName is required. {"destinationName": "a/b", "qos": 1} gives topic
// "a/b", qos 1, both flags false and the payload a new message starts with. A payload that is not
// a string is left out in the same way.
std::optional<MqttMessage> BrenxPushMessagePlugin::messageFrom(const Value& dictionary) const {
  if (!dictionary.is_object()) return std::nullopt;
  MqttMessage m;
  const Value* topic = platform::find(dictionary, "destinationName");
  if (!topic || !topic->is_string()) return std::nullopt;
  m.topic = topic->get<std::string>();
  const Value* payload = platform::find(dictionary, "payload");
  if (payload && payload->is_string()) m.payload = platform::Data::fromString(payload->get<std::string>());
  // A missing key counts as 0, which for the two flags below means false.
  auto number = [&](const char* key) {
    const Value* v = platform::find(dictionary, key);
    return v ? intValueOf(*v) : 0;
  };
  m.qos = number("qos");
  m.retained = number("retained") != 0;
  m.duplicate = number("duplicate") != 0;
  return m;
}

// --- the page's client ------------------------------------------------------------

void BrenxPushMessagePlugin::getClient(const Command& command) {
  std::string host = textArgument(*command, 0);
  // The port passes through an int, so the text in the handle is plain decimal however the page
  // wrote the number.
  std::string port = std::to_string(intArgument(*command, 1));
  std::string clientId = preference(kPluginClientIdKey);
  auto client = MqttClient::initWithHostsPortsClientId({host}, {port}, clientId);
  auto callbacks = std::make_shared<CDVClientCallback>();
  // Set before the client enters the table, so a page client found there already has its
  // callbacks, even though they have no pairs yet.
  client->setCallbacks(callbacks);
  std::string handle = clientHandleFor(host, port, clientId);
  enter(handle, {client, callbacks});
  sendOk(command->callbackId(),
         platform::web::PluginResult::resultWithStatusMessageAsString(CommandStatus::OK, handle));
}

void BrenxPushMessagePlugin::connect(const Command& command) {
  std::string handle = textArgument(*command, 0);
  MqttConnectOptions options;
  // The page's number is multiplied by 60, so 2 becomes 120. The keep-alive interval below is
  // passed on unscaled.
  options.connectTimeout = intArgument(*command, 1) * 60;
  options.cleanSession = intArgument(*command, 2) == 1;
  // User name and password are set only when the page passes strings, so a missing one stays unset
  // and differs from an empty one.
  if (Value user = argument(*command, 3); user.is_string()) options.userName = user.get<std::string>();
  if (Value password = argument(*command, 4); password.is_string()) options.password = password.get<std::string>();
  options.keepAliveInterval = intArgument(*command, 5);
  // A page that asks for the server's certificate gets TLS or an error,
  // never a plain connection.
  if (intArgument(*command, 7) == 1) {
    MqttTLSOptions tls;
    tls.privateKeyPassword = textArgument(*command, 8);
    options.tls = tls;
  }
  {
    std::lock_guard lock(mutex_);
    // Stored before the client is looked up, so opts() shows the last options asked for even when
    // the handle is unknown.
    opts_ = options;
  }
  auto client = clientForHandle(handle);
  if (!client) {
    // Called here just for its log line, since the lookup has already failed.
    startRequest(handle, "connect");
    return;
  }
  client->connect(options, argument(*command, 9), std::make_shared<CDVConnectCallbacks>(self(), command->callbackId()));
}

void BrenxPushMessagePlugin::disconnect(const Command& command) {
  std::string handle = textArgument(*command, 0);
  if (!startRequest(handle, "disconnect")) return;
  MqttDisconnectOptions options;
  options.timeout = intArgument(*command, 1) * 60;
  // The handle must be in the context: the completion uses it to find the client's connection-lost
  // callback.
  Value context = contextWithHandle(argument(*command, 2), handle);
  clientForHandle(handle)->disconnect(options, context,
                                      std::make_shared<CDVGeneralCallback>(self(), command->callbackId(), "disconnect"));
}

void BrenxPushMessagePlugin::subscribe(const Command& command) {
  std::string handle = textArgument(*command, 0);
  if (!startRequest(handle, "subscribe")) return;
  // The page's context goes along unchanged, without the handle, because the completion only hands
  // it back.
  clientForHandle(handle)->subscribe(textArgument(*command, 1), intArgument(*command, 2), argument(*command, 3),
                                     std::make_shared<CDVGeneralCallback>(self(), command->callbackId(), "subscribe"));
}

void BrenxPushMessagePlugin::unsubscribe(const Command& command) {
  std::string handle = textArgument(*command, 0);
  if (!startRequest(handle, "unsubscribe")) return;
  clientForHandle(handle)->unsubscribe(
      textArgument(*command, 1), argument(*command, 2),
      std::make_shared<CDVGeneralCallback>(self(), command->callbackId(), "unsubscribe"));
}

void BrenxPushMessagePlugin::send(const Command& command) {
  std::string handle = textArgument(*command, 0);
  if (!startRequest(handle, "send")) return;
  Value dictionary = argument(*command, 1);
  auto message = messageFrom(dictionary);
  if (!message) {
    platform::log::warning(kBrenxPushMessagePluginTag, "send: the message has no destination");
    // Without a topic nothing reaches the client. The code -1 is set here, and the page gets its
    // own context back, without the added handle.
    answer(CommandStatus::Error, errorDictionary(argument(*command, 2), -1, "no destinationName"), false,
           command->callbackId());
    return;
  }
  Value context = contextWithHandle(argument(*command, 2), handle);
  // If the send fails, the error answer's invocationContext holds the original message, so the
  // page can see what was not sent.
  context["msg"] = dictionary;
  clientForHandle(handle)->send(*message, context,
                                std::make_shared<CDVGeneralCallback>(self(), command->callbackId(), "send"));
}

void BrenxPushMessagePlugin::acknowledgeReceipt(const Command& command) {
  sendOk(command->callbackId(), platform::web::PluginResult::resultWithStatus(CommandStatus::OK));
}

// The three setters differ just in the member function passed as set. The login's client has no
// callbacks object, so nothing is stored for its handle; its messages come through the push
// listener.
void BrenxPushMessagePlugin::registerClientCallback(const Command& command,
                                                    void (CDVClientCallback::*set)(CDVClientCallback::Pair)) {
  if (auto callbacks = clientCallbackForHandle(textArgument(*command, 0)))
    ((*callbacks).*set)({self(), command->callbackId()});
  // NoResult with the callback kept tells the page nothing yet and leaves the id open for the
  // events to come.
  auto result = platform::web::PluginResult::resultWithStatus(CommandStatus::NoResult);
  result->setKeepCallbackAsBool(true);
  sendOk(command->callbackId(), result);
}

void BrenxPushMessagePlugin::setOnMessageArrivedCallback(const Command& command) {
  registerClientCallback(command, &CDVClientCallback::setMessageArrivedCallback);
}

void BrenxPushMessagePlugin::setOnMessageDeliveredCallback(const Command& command) {
  registerClientCallback(command, &CDVClientCallback::setMessageDeliveredCallback);
}

void BrenxPushMessagePlugin::setOnConnectionLostCallback(const Command& command) {
  registerClientCallback(command, &CDVClientCallback::setConnectionLostCallback);
}

// --- the push login ---------------------------------------------------------------

void BrenxPushMessagePlugin::setOnMessageArrivedListenerForLogin(const Command& command) {
  {
    // onPushAnswer reads this id on library threads.
    std::lock_guard lock(mutex_);
    messagePushServiceCallbackId_ = command->callbackId();
  }
  auto result = platform::web::PluginResult::resultWithStatus(CommandStatus::NoResult);
  result->setKeepCallbackAsBool(true);
  sendOk(command->callbackId(), result);
}

// Each id is copied under the lock by its accessor, and the answer goes out with the lock free.
// The listener has already built the dictionary, so ok decides just between success and error.
void BrenxPushMessagePlugin::onPushAnswer(const PushAnswerListener::Answer& a) {
  std::string id;
  switch (a.kind) {
    case PushAnswerListener::Kind::Login: id = loginCallbackId(); break;
    case PushAnswerListener::Kind::Logout: id = logoutCallbackId(); break;
    case PushAnswerListener::Kind::Message: id = messagePushServiceCallbackId(); break;
    case PushAnswerListener::Kind::ConnectionLost: return;  // the page is not told
  }
  if (a.ok) returnJavaScriptCallbackCallbackID(a.message, id);
  else returnErrorCallbackCallbackID(a.message, id);
}

std::shared_ptr<BrenxSDK_MQTT_PushService> BrenxPushMessagePlugin::listeningService() {
  std::shared_ptr<PushAnswerListener> listener;
  {
    std::lock_guard lock(mutex_);
    if (!listener_) {
      // The plugin owns the listener and the listener owns this function, so a strong pointer here
      // would be a cycle that keeps both alive. An answer that arrives after the plugin is gone is
      // dropped.
      std::weak_ptr<BrenxPushMessagePlugin> weak = self();
      listener_ = PushAnswerListener::initWithSink([weak](const PushAnswerListener::Answer& a) {
        if (auto plugin = weak.lock()) plugin->onPushAnswer(a);
      });
    }
    listener = listener_;
  }
  auto service = BrenxSDK_MQTT_PushService::sharedMessenger();
  // Repeated for every login and logout, because the service is shared and another plugin object
  // may have made itself the delegate since. mutex_ is free by now, so an answer given during the
  // call can take it.
  service->setDelegate(listener);
  return service;
}

void BrenxPushMessagePlugin::loginPushService(const Command& command) {
  {
    std::lock_guard lock(mutex_);
    // Stored before the service is called, since the answer may come before that call returns.
    loginCallbackId_ = command->callbackId();
  }
  auto service = listeningService();
  // The name the page passes (its user name field); the setting without one.
  std::string userName = textArgument(*command, 0);
  if (userName.empty()) userName = preference(kPushLoginUserNameKey);
  auto client = service->loginPushServicePassWord(userName, std::nullopt);
  // The first host and port are needed for the handle below, so a client without either is treated
  // like no client.
  if (!client || client->hosts().empty() || client->ports().empty()) {
    // The service has answered the page through the listener.
    platform::log::error(kBrenxPushMessagePluginTag, "loginPushService error");
    return;
  }
  std::string handle = clientHandleFor(client->hosts().front(), client->ports().front(), client->clientId());
  {
    std::lock_guard lock(mutex_);
    clientHandle_ = handle;
  }
  // Once entered, the login's client can be found by subscribeTopic, unsubscribeTopic and
  // sendInfo, which take its handle from clientHandle_.
  enter(handle, {client, nullptr});
}

void BrenxPushMessagePlugin::logoutPushService(const Command& command) {
  {
    std::lock_guard lock(mutex_);
    // Must come before the logout call for the same reason as in the login: a refusal can be
    // answered during that call.
    logoutCallbackId_ = command->callbackId();
  }
  // A logout that cannot be done (never signed in, no connection) is
  // answered as failure through the listener.
  listeningService()->logoutPushService();
}

void BrenxPushMessagePlugin::subscribeTopic(const Command& command) {
  std::string handle = clientHandle();
  if (!startRequest(handle, "subscribeTopic")) return;
  clientForHandle(handle)->subscribe(textArgument(*command, 0), intArgument(*command, 1), argument(*command, 2),
                                     std::make_shared<CDVGeneralCallback>(self(), command->callbackId(), "subscribe"));
}

void BrenxPushMessagePlugin::unsubscribeTopic(const Command& command) {
  std::string handle = clientHandle();
  if (!startRequest(handle, "unsubscribeTopic")) return;
  clientForHandle(handle)->unsubscribe(
      textArgument(*command, 0), argument(*command, 1),
      std::make_shared<CDVGeneralCallback>(self(), command->callbackId(), "unsubscribe"));
}

void BrenxPushMessagePlugin::sendInfo(const Command& command) {
  std::string handle = clientHandle();
  if (!startRequest(handle, "sendInfo")) return;
  // Argument 0 is the message and argument 1 the context; from here on the steps and answers are
  // those of send.
  Value dictionary = argument(*command, 0);
  auto message = messageFrom(dictionary);
  if (!message) {
    answer(CommandStatus::Error, errorDictionary(argument(*command, 1), -1, "no destinationName"), false,
           command->callbackId());
    return;
  }
  Value context = contextWithHandle(argument(*command, 1), handle);
  context["msg"] = dictionary;
  clientForHandle(handle)->send(*message, context,
                                std::make_shared<CDVGeneralCallback>(self(), command->callbackId(), "send"));
}
