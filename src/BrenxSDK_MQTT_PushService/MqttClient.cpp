#include "BrenxSDK_MQTT_PushService/MqttClient.h"

#include "platform/core/Log.h"

#include <MQTTAsync.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace {

constexpr const char* kMqttClientTag = "MqttClient";

// Destroying a library handle from one of the library's own callbacks would
// wait for that very callback; such a handle is destroyed on a thread of its own.
thread_local bool tInLibraryCallback = false;

struct CallbackScope {
  CallbackScope() { tInLibraryCallback = true; }
  ~CallbackScope() { tInLibraryCallback = false; }
};

// One library handle's life. Its callbacks read the link; once the client
// is re-initialised the link is dead and they stay silent.
struct Link {
  std::mutex mutex;
  bool alive = true;
  std::shared_ptr<MqttCallbacks> callbacks;
  platform::Value connectContext;
  // Told when the handle's connection has ended, so the handle goes at once.
  std::function<void(Link*)> ended;

  std::pair<std::shared_ptr<MqttCallbacks>, platform::Value> current() {
    std::lock_guard lock(mutex);
    if (!alive) return {};
    return {callbacks, connectContext};
  }
};

// --- Nagle's algorithm on the connection --------------------------------------
// The library leaves Nagle's algorithm on and offers no way to reach its
// socket. With it on, a small packet written while the one before is still
// unacknowledged waits for the broker's delayed ACK (about 40 ms on Linux):
// the receipt sent right after a QoS 2 PUBCOMP holds back the next PUBREC so.
// The connection's socket is found after the connect instead: the one TCP
// socket to the server's port that did not exist before the connect began.

using SocketIds = std::set<ino_t>;

// The inodes of the process's open sockets.
SocketIds openSockets() {
  SocketIds ids;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    struct stat st {};
    if (stat(entry.path().c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ids.insert(st.st_ino);
  }
  return ids;
}

int peerPort(int fd) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return -1;
  if (peer.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&peer)->sin_port);
  if (peer.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&peer)->sin6_port);
  return -1;
}

// The port of "<scheme>://<host>:<port>", -1 without one.
int uriPort(const std::string& uri) {
  size_t colon = uri.rfind(':');
  if (colon == std::string::npos || colon + 1 >= uri.size()) return -1;
  int port = 0;
  for (size_t i = colon + 1; i < uri.size(); ++i) {
    if (uri[i] < '0' || uri[i] > '9') return -1;
    port = port * 10 + (uri[i] - '0');
    if (port > 65535) return -1;
  }
  return port;
}

// Turns Nagle's algorithm off on the connection's socket. Each candidate is
// examined through a duplicate descriptor, so a descriptor closed and reused
// meanwhile is never touched; with more than one candidate (another client of
// the process connected to the same port at the same time) none is.
void disableNagle(const SocketIds& before, int serverPort) {
  std::vector<int> candidates;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int fd = -1;
    try {
      fd = std::stoi(entry.path().filename().string());
    } catch (const std::exception&) {
      continue;
    }
    int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) continue;
    struct stat st {};
    int type = 0;
    socklen_t length = sizeof type;
    bool candidate = fstat(copy, &st) == 0 && S_ISSOCK(st.st_mode) && !before.count(st.st_ino) &&
                     getsockopt(copy, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM &&
                     peerPort(copy) == serverPort;
    if (candidate) candidates.push_back(copy);
    else close(copy);
  }
  if (candidates.size() == 1) {
    int on = 1;
    if (setsockopt(candidates.front(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0)
      platform::log::warning(kMqttClientTag, "cannot turn off Nagle's algorithm on the connection");
  } else {
    platform::log::debug(kMqttClientTag, "connection socket not identified (" + std::to_string(candidates.size()) +
                                   " candidates); Nagle's algorithm stays on");
  }
  for (int copy : candidates) close(copy);
}

// --- The wake line -------------------------------------------------------------
// The library's receive thread waits in poll() for up to a second on the
// sockets it had when it began, so a connect begun meanwhile (its socket
// new) gets its CONNECT out only at that thread's next wake-up: up to a
// second later whenever another connection keeps the thread running, and
// about 100 ms after a fresh start. The wake line is one more connection of
// the library, to a listener of ours on loopback that answers its CONNECT
// and never speaks again, except for a PINGRESP when a connect of ours has
// its socket: the thread then wakes and waits again with the new socket.
// The line also keeps the library's threads running between logins, so a
// login never waits for them to stop and start again.
class MqttWakeLine {
 public:
  static MqttWakeLine& shared() {
    static auto* line = new MqttWakeLine;  // for the process, as the library's threads
    return *line;
  }

  // Opens the line once, in the background.
  void start() {
    {
      std::lock_guard lock(mutex_);
      if (started_) return;
      started_ = true;
    }
    std::thread([this] { open(); }).detach();
  }

  // A PINGRESP down the line, when it is open.
  void wake() {
    std::lock_guard lock(mutex_);
    if (peer_ < 0) return;
    static const char pingResponse[2] = {'\xD0', '\x00'};
    (void)::send(peer_, pingResponse, sizeof pingResponse, MSG_NOSIGNAL | MSG_DONTWAIT);
  }

 private:
  void open() {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      if (listener >= 0) ::close(listener);
      platform::log::warning(kMqttClientTag, "the wake line cannot listen");
      return;
    }
    std::string uri = "tcp://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    std::string clientId = "wake-" + std::to_string(::getpid());
    MQTTAsync handle = nullptr;
    MQTTAsync_connectOptions opts = MQTTAsync_connectOptions_initializer;
    opts.keepAliveInterval = 0;
    opts.cleansession = 1;
    opts.connectTimeout = 5;
    if (MQTTAsync_create(&handle, uri.c_str(), clientId.c_str(), MQTTCLIENT_PERSISTENCE_NONE, nullptr) !=
            MQTTASYNC_SUCCESS ||
        MQTTAsync_connect(handle, &opts) != MQTTASYNC_SUCCESS) {
      ::close(listener);
      platform::log::warning(kMqttClientTag, "the wake line cannot connect");
      return;
    }
    pollfd waiting{listener, POLLIN, 0};
    int peer = ::poll(&waiting, 1, 5000) == 1 ? ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    ::close(listener);
    char connect[512];
    pollfd reading{peer, POLLIN, 0};
    bool answered = peer >= 0 && ::poll(&reading, 1, 5000) == 1 && ::read(peer, connect, sizeof connect) > 0;
    static const char connectAcknowledged[4] = {'\x20', '\x02', '\x00', '\x00'};
    answered = answered && ::send(peer, connectAcknowledged, sizeof connectAcknowledged, MSG_NOSIGNAL) == 4;
    if (!answered) {
      if (peer >= 0) ::close(peer);
      platform::log::warning(kMqttClientTag, "the wake line was not answered");
      return;
    }
    std::lock_guard lock(mutex_);
    peer_ = peer;
    handle_ = handle;  // kept open for the process
  }

  std::mutex mutex_;
  bool started_ = false;
  int peer_ = -1;
  MQTTAsync handle_ = nullptr;
};

// Whether a socket to `port` exists that was not among `before`.
bool mqttNewSocketTo(const std::set<ino_t>& before, int port) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int fd = -1;
    try {
      fd = std::stoi(entry.path().filename().string());
    } catch (const std::exception&) {
      continue;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode) || before.count(st.st_ino)) continue;
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0) {
      if (peerPort(fd) == port) return true;
    } else if (errno == ENOTCONN) {
      return true;  // a TCP connect still in progress
    }
  }
  return false;
}

// Wakes the library once the connect's socket exists (the library makes it
// on its own thread just after the connect call), and once more a little
// later, in case the first wake came before the thread had the socket.
void wakeLibraryForConnect(std::set<ino_t> before, int port) {
  std::thread([before = std::move(before), port] {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!mqttNewSocketTo(before, port) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int delay : {0, 5, 20}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      MqttWakeLine::shared().wake();
    }
  }).detach();
}

struct Request {
  std::shared_ptr<Link> link;
  std::shared_ptr<MqttInvocationComplete> completion;
  platform::Value context;
  // A broker refuses a subscription inside a successful SUBACK (0x80).
  bool isSubscription = false;
  // A connect: the sockets open before it and the server URIs it may reach.
  std::optional<SocketIds> socketsBefore;
  std::vector<std::string> serverURIs;
  bool isDisconnect = false;
};

// After the handle's connection ended (a disconnect, a loss, a connect that
// failed): the handle is given up, so that the next connect starts the
// library afresh (see MqttClient::Impl::retireHandle).
void connectionEnded(const std::shared_ptr<Link>& link) {
  std::function<void(Link*)> ended;
  {
    std::lock_guard lock(link->mutex);
    if (!link->alive) return;
    ended = link->ended;
  }
  if (ended) ended(link.get());
}

// After a successful connect: the connection's socket sends without delay.
void tuneConnection(const Request& request, const MQTTAsync_successData* data) {
  if (!request.socketsBefore) return;
  const char* connected = data ? data->alt.connect.serverURI : nullptr;
  std::string uri = connected ? connected : request.serverURIs.empty() ? "" : request.serverURIs.front();
  int port = uriPort(uri);
  if (port > 0) disableNagle(*request.socketsBefore, port);
}

constexpr int kSubscriptionRefused = 0x80;

bool linkAlive(const std::shared_ptr<Link>& link) {
  std::lock_guard lock(link->mutex);
  return link->alive;
}

void requestSucceeded(void* ctx, MQTTAsync_successData* data) {
  CallbackScope scope;
  std::unique_ptr<Request> request(static_cast<Request*>(ctx));
  tuneConnection(*request, data);
  const bool alive = linkAlive(request->link);
  // A disconnect gives its handle up before it is told: a connect made in
  // answer starts on a fresh handle instead of one about to go.
  if (request->isDisconnect) connectionEnded(request->link);
  if (!request->completion || !alive) return;
  if (request->isSubscription && data && data->alt.qos >= kSubscriptionRefused) {
    platform::log::warning(kMqttClientTag, "the broker refused the subscription");
    request->completion->onFailureErrorCodeErrorMessage(request->context, MQTTASYNC_FAILURE,
                                                        "subscription refused by the broker");
    return;
  }
  request->completion->onSuccess(request->context);
}

void requestFailed(void* ctx, MQTTAsync_failureData* data) {
  CallbackScope scope;
  std::unique_ptr<Request> request(static_cast<Request*>(ctx));
  int code = data ? data->code : MQTTASYNC_FAILURE;
  std::string text = data && data->message ? data->message : MQTTAsync_strerror(code);
  platform::log::warning(kMqttClientTag, "request failed: " + text + " (" + std::to_string(code) + ")");
  if (request->completion && linkAlive(request->link))
    request->completion->onFailureErrorCodeErrorMessage(request->context, code, text);
  if (request->socketsBefore) connectionEnded(request->link);
}

int messageArrived(void* ctx, char* topicName, int topicLen, MQTTAsync_message* m) {
  CallbackScope scope;
  MqttMessage message;
  message.topic = topicLen > 0 ? std::string(topicName, static_cast<size_t>(topicLen)) : std::string(topicName);
  if (m->payloadlen > 0) message.payload = platform::Data(m->payload, static_cast<size_t>(m->payloadlen));
  message.qos = m->qos;
  message.retained = m->retained != 0;
  message.duplicate = m->dup != 0;
  MQTTAsync_freeMessage(&m);
  MQTTAsync_free(topicName);
  auto [callbacks, context] = static_cast<Link*>(ctx)->current();
  if (callbacks) callbacks->onMessageArrivedMessage(context, message);
  return 1;
}

void connectionLost(void* ctx, char* cause) {
  CallbackScope scope;
  std::string text = cause && *cause ? cause : "Unknown";
  platform::log::info(kMqttClientTag, "connection lost: " + text);
  auto* link = static_cast<Link*>(ctx);
  auto [callbacks, context] = link->current();
  if (callbacks) callbacks->onConnectionLostErrorMessage(context, text);
  std::function<void(Link*)> ended;
  {
    std::lock_guard lock(link->mutex);
    if (link->alive) ended = link->ended;
  }
  if (ended) ended(link);
}

void deliveryComplete(void* ctx, MQTTAsync_token token) {
  CallbackScope scope;
  auto [callbacks, context] = static_cast<Link*>(ctx)->current();
  if (callbacks && callbacks->answersMessageDelivered()) callbacks->onMessageDeliveredMessageId(context, token);
}

MQTTAsync_responseOptions responseOptions(Request* request) {
  MQTTAsync_responseOptions opts = MQTTAsync_responseOptions_initializer;
  opts.onSuccess = &requestSucceeded;
  opts.onFailure = &requestFailed;
  opts.context = request;
  return opts;
}

}  // namespace

struct MqttClient::Impl : std::enable_shared_from_this<MqttClient::Impl> {
  mutable std::mutex mutex;
  std::vector<std::string> hosts;
  std::vector<std::string> ports;
  std::string clientId;
  std::shared_ptr<MqttCallbacks> callbacks;

  MQTTAsync handle = nullptr;
  std::vector<std::string> handleURIs;
  std::shared_ptr<Link> link;
  // Links of destroyed handles: a callback may still be finishing with one.
  std::vector<std::shared_ptr<Link>> retired;
  // The destruction of the last retired handle, while it runs.
  std::shared_future<void> destroying;

  // The client's end: its handle goes before it returns (as it always did).
  ~Impl() { retireHandle(!tInLibraryCallback); }

  // Under `mutex`. The handle is destroyed on a thread of its own: the
  // library stops its network threads with its last handle, which waits up
  // to a second for them, and no caller (the main thread, a library
  // callback) should. The next connect waits for that end first (see
  // connect): a new connection only gets its CONNECT out quickly from
  // freshly started threads, as the library's running network thread looks
  // at a connection in progress only at its next one-second wake-up.
  void retireHandle(bool waitForIt = false) {
    if (!handle) return;
    {
      std::lock_guard lock(link->mutex);
      link->alive = false;
    }
    retired.push_back(link);
    MQTTAsync doomed = handle;
    handle = nullptr;
    link.reset();
    handleURIs.clear();
    if (waitForIt) {
      MQTTAsync_destroy(&doomed);
      return;
    }
    auto done = std::make_shared<std::promise<void>>();
    destroying = done->get_future().share();
    std::thread([doomed, done]() mutable {
      MQTTAsync_destroy(&doomed);
      done->set_value();
    }).detach();
  }

  // The handle's connection ended: it goes, unless it was replaced meanwhile.
  void endLink(Link* ended) {
    std::lock_guard lock(mutex);
    if (link.get() == ended) retireHandle();
  }

  // Under `mutex`: a destruction still running.
  bool stillDestroying() const {
    return destroying.valid() && destroying.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
  }

  std::vector<std::string> uris(bool tls) const {
    std::vector<std::string> out;
    size_t n = std::min(hosts.size(), ports.size());
    for (size_t i = 0; i < n; ++i) out.push_back(std::string(tls ? "ssl://" : "tcp://") + hosts[i] + ":" + ports[i]);
    return out;
  }

  // Under `mutex`: a handle for these servers, made when the servers changed.
  bool ensureHandle(const std::vector<std::string>& wanted) {
    if (handle && handleURIs == wanted) return true;
    retireHandle();
    if (wanted.empty()) return false;
    MQTTAsync h = nullptr;
    int rc = MQTTAsync_create(&h, wanted.front().c_str(), clientId.c_str(), MQTTCLIENT_PERSISTENCE_NONE, nullptr);
    if (rc != MQTTASYNC_SUCCESS) {
      platform::log::error(kMqttClientTag, std::string("cannot create a client: ") + MQTTAsync_strerror(rc));
      return false;
    }
    auto l = std::make_shared<Link>();
    l->callbacks = callbacks;
    std::weak_ptr<Impl> owner = weak_from_this();
    l->ended = [owner](Link* ended) {
      if (auto impl = owner.lock()) impl->endLink(ended);
    };
    rc = MQTTAsync_setCallbacks(h, l.get(), &connectionLost, &messageArrived, &deliveryComplete);
    if (rc != MQTTASYNC_SUCCESS) {
      platform::log::error(kMqttClientTag, std::string("cannot set the callbacks: ") + MQTTAsync_strerror(rc));
      MQTTAsync_destroy(&h);
      return false;
    }
    handle = h;
    link = std::move(l);
    handleURIs = wanted;
    return true;
  }

  Request* makeRequest(std::shared_ptr<MqttInvocationComplete> completion, platform::Value context) {
    return new Request{link, std::move(completion), std::move(context)};
  }

  // A request the library refused at once: answered here, on the caller's thread.
  static bool refused(int rc, Request* request, const std::shared_ptr<MqttInvocationComplete>& completion,
                      const platform::Value& context, const char* what) {
    delete request;
    std::string text = MQTTAsync_strerror(rc);
    platform::log::warning(kMqttClientTag, std::string(what) + " refused: " + text);
    if (completion) completion->onFailureErrorCodeErrorMessage(context, rc, text);
    return false;
  }

};

MqttClient::MqttClient() : impl_(std::make_shared<Impl>()) {}
MqttClient::~MqttClient() = default;

std::shared_ptr<MqttClient> MqttClient::init() {
  MqttWakeLine::shared().start();
  return std::shared_ptr<MqttClient>(new MqttClient());
}

std::shared_ptr<MqttClient> MqttClient::initWithHostsPortsClientId(std::vector<std::string> hosts,
                                                                   std::vector<std::string> ports,
                                                                   std::string clientId) {
  auto client = init();
  client->reinitWithHostsPortsClientId(std::move(hosts), std::move(ports), std::move(clientId));
  return client;
}

void MqttClient::reinitWithHostsPortsClientId(std::vector<std::string> hosts, std::vector<std::string> ports,
                                              std::string clientId) {
  std::lock_guard lock(impl_->mutex);
  impl_->retireHandle();
  impl_->hosts = std::move(hosts);
  impl_->ports = std::move(ports);
  impl_->clientId = std::move(clientId);
}

std::vector<std::string> MqttClient::hosts() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->hosts;
}

std::vector<std::string> MqttClient::ports() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->ports;
}

std::string MqttClient::clientId() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->clientId;
}

std::vector<std::string> MqttClient::serverURIs(bool tls) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->uris(tls);
}

bool MqttClient::isConnected() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->handle && MQTTAsync_isConnected(impl_->handle);
}

void MqttClient::setCallbacks(std::shared_ptr<MqttCallbacks> callbacks) {
  std::lock_guard lock(impl_->mutex);
  impl_->callbacks = callbacks;
  if (impl_->link) {
    std::lock_guard linkLock(impl_->link->mutex);
    impl_->link->callbacks = std::move(callbacks);
  }
}

bool MqttClient::connect(const MqttConnectOptions& options, platform::Value context,
                         std::shared_ptr<MqttInvocationComplete> completion) {
  std::shared_future<void> destroying;
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->stillDestroying()) destroying = impl_->destroying;
  }
  if (destroying.valid() && !tInLibraryCallback) {
    // The connect starts once the old handle is gone (the library then
    // starts afresh); the caller does not wait for it.
    std::weak_ptr<Impl> weak = impl_;
    std::thread([weak, destroying, options, context, completion] {
      destroying.wait();
      if (auto impl = weak.lock()) startConnect(*impl, options, context, completion);
      else if (completion) completion->onFailureErrorCodeErrorMessage(context, MQTTASYNC_FAILURE, "client gone");
    }).detach();
    return true;
  }
  return startConnect(*impl_, options, context, completion);
}

bool MqttClient::startConnect(Impl& impl, const MqttConnectOptions& options, const platform::Value& context,
                              const std::shared_ptr<MqttInvocationComplete>& completion) {
  std::unique_lock lock(impl.mutex);
  std::vector<std::string> uris = impl.uris(options.tls.has_value());
  if (!impl.ensureHandle(uris)) {
    lock.unlock();
    if (completion) completion->onFailureErrorCodeErrorMessage(context, MQTTASYNC_BAD_STRUCTURE, "no server to connect to");
    return false;
  }
  {
    std::lock_guard linkLock(impl.link->mutex);
    impl.link->connectContext = context;
    impl.link->callbacks = impl.callbacks;
  }

  MQTTAsync_connectOptions opts = MQTTAsync_connectOptions_initializer;
  opts.keepAliveInterval = options.keepAliveInterval;
  opts.cleansession = options.cleanSession ? 1 : 0;
  opts.connectTimeout = options.connectTimeout;
  opts.maxInflight = options.maxInflight;
  opts.MQTTVersion = MQTTVERSION_3_1_1;
  if (options.userName && !options.userName->empty()) opts.username = options.userName->c_str();
  if (options.password && !options.password->empty()) opts.password = options.password->c_str();

  MQTTAsync_SSLOptions ssl = MQTTAsync_SSLOptions_initializer;
  if (options.tls) {
    const MqttTLSOptions& t = *options.tls;
    if (!t.trustStore.empty()) ssl.trustStore = t.trustStore.c_str();
    if (!t.keyStore.empty()) ssl.keyStore = t.keyStore.c_str();
    if (!t.privateKey.empty()) ssl.privateKey = t.privateKey.c_str();
    if (!t.privateKeyPassword.empty()) ssl.privateKeyPassword = t.privateKeyPassword.c_str();
    ssl.enableServerCertAuth = t.enableServerCertAuth ? 1 : 0;
    ssl.verify = t.verifyHostName ? 1 : 0;
    ssl.sslVersion = MQTT_SSL_VERSION_TLS_1_2;
    opts.ssl = &ssl;
  }

  std::vector<char*> uriPointers;
  for (auto& u : impl.handleURIs) uriPointers.push_back(const_cast<char*>(u.c_str()));
  if (uriPointers.size() > 1) {
    opts.serverURIcount = static_cast<int>(uriPointers.size());
    opts.serverURIs = uriPointers.data();
  }

  Request* request = impl.makeRequest(completion, context);
  request->socketsBefore = openSockets();
  SocketIds socketsBefore = *request->socketsBefore;  // the request may be gone once the connect is issued
  request->serverURIs = impl.handleURIs;
  opts.onSuccess = &requestSucceeded;
  opts.onFailure = &requestFailed;
  opts.context = request;
  platform::log::info(kMqttClientTag, "connecting to " + impl.handleURIs.front() + " as " + impl.clientId);
  int rc = MQTTAsync_connect(impl.handle, &opts);
  if (rc == MQTTASYNC_SUCCESS) {
    if (int port = uriPort(impl.handleURIs.front()); port > 0) wakeLibraryForConnect(std::move(socketsBefore), port);
    return true;
  }
  lock.unlock();
  return Impl::refused(rc, request, completion, context, "connect");
}

namespace {

// MQTT's limit for any string in a packet.
constexpr size_t kMaxTopicLength = 65535;

std::optional<std::string> commonTopicError(std::string_view topic) {
  if (topic.empty()) return "the topic is empty";
  if (topic.find('\0') != std::string_view::npos) return "the topic holds a NUL character";
  if (topic.size() > kMaxTopicLength) return "the topic is longer than 65535 bytes";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> MqttClient::topicFilterError(std::string_view filter) {
  if (auto error = commonTopicError(filter)) return error;
  for (size_t start = 0;;) {
    size_t end = filter.find('/', start);
    std::string_view level = filter.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    bool last = end == std::string_view::npos;
    if (level.find('#') != std::string_view::npos && (level != "#" || !last))
      return "\"#\" may only stand alone as the last level of a topic filter";
    if (level.find('+') != std::string_view::npos && level != "+")
      return "\"+\" may only stand alone as a level of a topic filter";
    if (last) return std::nullopt;
    start = end + 1;
  }
}

std::optional<std::string> MqttClient::topicNameError(std::string_view topic) {
  if (auto error = commonTopicError(topic)) return error;
  if (topic.find_first_of("+#") != std::string_view::npos) return "a topic to send on may not hold \"+\" or \"#\"";
  return std::nullopt;
}

// A request with a topic the broker would drop the connection for: answered
// failure at once, nothing sent.
static bool refusedTopic(const std::optional<std::string>& error, const char* what, const platform::Value& context,
                         const std::shared_ptr<MqttInvocationComplete>& completion) {
  platform::log::warning(kMqttClientTag, std::string(what) + " refused: " + *error);
  if (completion) completion->onFailureErrorCodeErrorMessage(context, MQTTASYNC_BAD_UTF8_STRING, *error);
  return false;
}

// The common road of the requests after connect: refused at once without a
// library handle, else issued with a completion context of its own.
template <class Issue>
static bool issueRequest(MqttClient::Impl& impl, const char* what, const platform::Value& context,
                         const std::shared_ptr<MqttInvocationComplete>& completion, Issue&& issue) {
  std::unique_lock lock(impl.mutex);
  if (!impl.handle) {
    lock.unlock();
    return MqttClient::Impl::refused(MQTTASYNC_DISCONNECTED, nullptr, completion, context, what);
  }
  Request* request = impl.makeRequest(completion, context);
  int rc = issue(impl.handle, request);
  if (rc == MQTTASYNC_SUCCESS) return true;
  lock.unlock();
  return MqttClient::Impl::refused(rc, request, completion, context, what);
}

bool MqttClient::disconnect(const MqttDisconnectOptions& options, platform::Value context,
                            std::shared_ptr<MqttInvocationComplete> completion) {
  return issueRequest(*impl_, "disconnect", context, completion, [&](MQTTAsync h, Request* request) {
    request->isDisconnect = true;
    MQTTAsync_disconnectOptions opts = MQTTAsync_disconnectOptions_initializer;
    opts.timeout = options.timeout * 1000;
    opts.onSuccess = &requestSucceeded;
    opts.onFailure = &requestFailed;
    opts.context = request;
    return MQTTAsync_disconnect(h, &opts);
  });
}

bool MqttClient::subscribe(const std::string& topicFilter, int qos, platform::Value context,
                           std::shared_ptr<MqttInvocationComplete> completion) {
  if (auto error = topicFilterError(topicFilter)) return refusedTopic(error, "subscribe", context, completion);
  return issueRequest(*impl_, "subscribe", context, completion, [&](MQTTAsync h, Request* request) {
    request->isSubscription = true;
    MQTTAsync_responseOptions opts = responseOptions(request);
    return MQTTAsync_subscribe(h, topicFilter.c_str(), qos, &opts);
  });
}

bool MqttClient::unsubscribe(const std::string& topicFilter, platform::Value context,
                             std::shared_ptr<MqttInvocationComplete> completion) {
  if (auto error = topicFilterError(topicFilter)) return refusedTopic(error, "unsubscribe", context, completion);
  return issueRequest(*impl_, "unsubscribe", context, completion, [&](MQTTAsync h, Request* request) {
    MQTTAsync_responseOptions opts = responseOptions(request);
    return MQTTAsync_unsubscribe(h, topicFilter.c_str(), &opts);
  });
}

bool MqttClient::send(const MqttMessage& message, platform::Value context,
                      std::shared_ptr<MqttInvocationComplete> completion) {
  if (auto error = topicNameError(message.topic)) return refusedTopic(error, "send", context, completion);
  return issueRequest(*impl_, "send", context, completion, [&](MQTTAsync h, Request* request) {
    MQTTAsync_message msg = MQTTAsync_message_initializer;
    msg.payload = const_cast<uint8_t*>(message.payload.bytes());
    msg.payloadlen = static_cast<int>(message.payload.length());
    msg.qos = message.qos;
    msg.retained = message.retained ? 1 : 0;
    msg.dup = message.duplicate ? 1 : 0;
    MQTTAsync_responseOptions opts = responseOptions(request);
    return MQTTAsync_sendMessage(h, message.topic.c_str(), &msg, &opts);
  });
}
