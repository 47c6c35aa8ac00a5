/*
 * Runs a private mosquitto process for a test and provides a blocking client over the asynchronous
 * Paho library. Starting the broker picks free loopback ports, writes a configuration into a
 * temporary folder, spawns the process and polls until the ports answer; a failed launch is tried
 * again with new ports. The log the broker writes into that folder is what the log queries read.
 * In the client, library callbacks store answers and messages in a shared State under one mutex,
 * and the calling thread waits on its condition variable. Requests share a single answer slot, so
 * they have to be made one at a time.
 */
#include "support/Broker.h"

#include "support/RunLoopDriving.h"

#include <MQTTAsync.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testsupport {
namespace {

namespace brokerFs = std::filesystem;
using BrokerClock = std::chrono::steady_clock;

// A port the kernel just handed out; the broker binds it right after.
int freeLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // 0 stands for failure here, which start() treats as a lost try.
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose; getsockname() then reads the choice back. Closing the socket
  // gives the port up again, so another process can take it before mosquitto binds it. launch()
  // notices that as an early exit.
  addr.sin_port = 0;
  int port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

bool acceptsConnections(int port) {
  // A bare TCP connect is enough for the TLS port too: it shows that the listener is up, without a
  // handshake.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

// A self-signed certificate for 127.0.0.1 (also as a subject alternative
// name, so host checks pass), valid for a day.
bool writeSelfSignedCertificate(const std::string& certPath, const std::string& keyPath) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) return false;
  X509* cert = X509_new();
  bool ok = cert != nullptr;
  if (ok) {
    // The field counts from zero, so 2 means X.509 version 3, the version that allows the
    // extensions added below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Starts a minute in the past, so the certificate is already valid when it is first used.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // Issuer and subject are the same name, and the certificate is signed with its own key, which
    // makes it self-signed.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (const char* ext : {"subjectAltName", "basicConstraints"}) {
      // CA:TRUE lets a client load this one certificate as its trust anchor.
      const char* value = std::strcmp(ext, "subjectAltName") == 0 ? "IP:127.0.0.1" : "critical,CA:TRUE";
      X509_EXTENSION* e = X509V3_EXT_conf(nullptr, &ctx, ext, value);
      ok = ok && e && X509_add_ext(cert, e, -1) == 1;
      // X509_add_ext() stores a copy, so the extension is freed on every pass, whether or not
      // adding it worked.
      X509_EXTENSION_free(e);
    }
    // Signing comes last because the signature covers all the fields and extensions set above.
    ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
  }
  if (ok) {
    FILE* c = std::fopen(certPath.c_str(), "w");
    FILE* k = std::fopen(keyPath.c_str(), "w");
    // The key is written without a cipher or passphrase, so mosquitto can load it unattended.
    ok = c && k && PEM_write_X509(c, cert) == 1 &&
         PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (c) std::fclose(c);
    if (k) std::fclose(k);
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  return ok;
}

// Runs a program found through PATH and waits for it to end. The result is its exit code, or -1
// when it could not be started or was ended by a signal. args must hold at least the program name.
int runCommand(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The name goes into the "user" line of the configuration. A mosquitto started as root switches to
// that user, and naming the current one keeps the temporary folder, which mkdtemp() opens to its
// owner only, readable for it.
std::string currentUserName() {
  passwd* pw = ::getpwuid(::getuid());
  return pw && pw->pw_name ? pw->pw_name : "root";
}

}  // namespace

Broker::Broker(BrokerOptions options) : options_(std::move(options)) {}

// The process is stopped before its folder goes, so it is no longer writing there. The error_code
// overload keeps a failed removal from throwing out of the destructor.
Broker::~Broker() {
  stop();
  if (!dir_.empty()) {
    std::error_code ec;
    brokerFs::remove_all(dir_, ec);
  }
}

std::string Broker::serverURL() const { return "127.0.0.1:" + std::to_string(port_); }
std::string Broker::uri() const { return "tcp://127.0.0.1:" + std::to_string(port_); }
std::string Broker::tlsUri() const { return "ssl://127.0.0.1:" + std::to_string(tlsPort_); }

// The folder, certificate and password file are made on the first call and kept for later tries
// and restarts. The configuration is rewritten on each call, because the ports change.
bool Broker::writeFiles() {
  if (dir_.empty()) {
    std::string pattern = (brokerFs::temp_directory_path() / "broker-XXXXXX").string();
    // mkdtemp() replaces the X characters in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data())) {
      std::cerr << "broker: no temporary folder: " << std::strerror(errno) << "\n";
      return false;
    }
    dir_ = pattern;
    if (options_.tls && !writeSelfSignedCertificate(dir_ + "/server.crt", dir_ + "/server.key")) {
      std::cerr << "broker: could not make a certificate\n";
      return false;
    }
    if (!options_.users.empty()) {
      bool first = true;
      for (const auto& [user, password] : options_.users) {
        std::vector<std::string> args{"mosquitto_passwd", "-b"};
        // -c creates the password file and overwrites an existing one, so only the first user gets
        // it; with it on later calls, just the last user would remain.
        if (first) args.push_back("-c");
        args.insert(args.end(), {dir_ + "/passwords", user, password});
        if (runCommand(args) != 0) {
          std::cerr << "broker: mosquitto_passwd failed\n";
          return false;
        }
        first = false;
      }
    }
  }
  std::ofstream conf(dir_ + "/mosquitto.conf", std::ios::trunc);
  // log_type all is what makes single packets show up for waitForLog(). With per_listener_settings
  // false, the login rules below hold for the plain and the TLS listener alike.
  conf << "user " << currentUserName() << "\n"
       << "persistence false\n"
       << "log_dest file " << dir_ << "/mosquitto.log\n"
       << "log_type all\n"
       << "connection_messages true\n"
       << "per_listener_settings false\n";
  if (options_.users.empty()) conf << "allow_anonymous true\n";
  else conf << "allow_anonymous false\npassword_file " << dir_ << "/passwords\n";
  conf << "listener " << port_ << " 127.0.0.1\n";
  if (options_.tls) {
    conf << "listener " << tlsPort_ << " 127.0.0.1\n"
         << "certfile " << dir_ << "/server.crt\n"
         << "keyfile " << dir_ << "/server.key\n";
  }
  return static_cast<bool>(conf);
}

// True once every configured port accepts a connection; false when the process cannot be spawned,
// exits early or stays silent past the deadline. In the false cases no process is left running.
bool Broker::launch() {
  std::string confPath = dir_ + "/mosquitto.conf";
  std::string outPath = dir_ + "/mosquitto.out";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Opened for appending, so the output of several tries collects in one file, which start()
  // prints after the last one. Standard error joins it through the dup2 that follows, which needs
  // descriptor 1 to be redirected first.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<std::string> args{"mosquitto", "-c", confPath};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "mosquitto", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp() returns the error number itself, hence strerror(rc) and not errno.
  if (rc != 0) {
    std::cerr << "broker: cannot run mosquitto: " << std::strerror(rc) << "\n";
    return false;
  }
  pid_ = pid;
  auto deadline = BrokerClock::now() + platform::testing::scaledWait(std::chrono::seconds(5));
  while (BrokerClock::now() < deadline) {
    int status = 0;
    // waitpid() has reaped the process at this point, so pid_ is cleared to keep stop() from
    // signalling a number that may since belong to another process.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;  // it gave up, most likely on a port taken meanwhile
      return false;
    }
    if (acceptsConnections(port_) && (!options_.tls || acceptsConnections(tlsPort_))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  stop();
  return false;
}

// Each try takes new ports, since a port taken by someone else is a failure that new ports can
// cure. A failure to write the files ends the attempt at once.
bool Broker::start() {
  if (isRunning()) return true;
  for (int attempt = 0; attempt < 3; ++attempt) {
    port_ = freeLoopbackPort();
    tlsPort_ = options_.tls ? freeLoopbackPort() : 0;
    // The first probe socket is closed before the second opens, so the kernel may hand out the
    // same port twice. Such a pair uses up one of the three tries.
    if (port_ == 0 || (options_.tls && (tlsPort_ == 0 || tlsPort_ == port_))) continue;
    if (!writeFiles()) return false;
    if (launch()) return true;
  }
  std::ifstream out(dir_ + "/mosquitto.out");
  std::cerr << "broker: mosquitto did not start:\n" << out.rdbuf() << "\n";
  return false;
}

// Asks with SIGTERM, then forces the end with SIGKILL after three seconds; either way the process
// is reaped before this returns. Without a running broker it does nothing. The folder stays, so
// the log can still be read afterwards.
void Broker::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  auto deadline = BrokerClock::now() + std::chrono::seconds(3);
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (BrokerClock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
}

// Reads the file afresh on each call; a log that does not exist yet gives an empty list.
std::vector<std::string> Broker::logLines() const {
  std::vector<std::string> lines;
  std::ifstream in(dir_ + "/mosquitto.log");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Broker::logLinesContaining(const std::string& needle) const {
  std::vector<std::string> found;
  for (auto& line : logLines())
    if (line.find(needle) != std::string::npos) found.push_back(line);
  return found;
}

// Looks through the whole log, so a line written before the call counts as well. The check comes
// before the clock is read, so even a zero timeout gets one look.
bool Broker::waitForLog(const std::string& needle, std::chrono::milliseconds timeout) const {
  auto deadline = BrokerClock::now() + platform::testing::scaledWait(timeout);
  do {
    if (!logLinesContaining(needle).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (BrokerClock::now() < deadline);
  return false;
}

// ---------------------------------------------------------------------------

struct BrokerClient::State {
  MQTTAsync handle = nullptr;
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::vector<Message> messages;
  std::function<void(const Message&)> onMessage;
  // Answers of the request in progress: 0 waiting, 1 success, -1 failure.
  int answer = 0;

  // Runs on a library thread, through the two callbacks below, and wakes the caller blocked in
  // await().
  void settle(int value) {
    std::lock_guard lock(mutex);
    answer = value;
    changed.notify_all();
  }
  bool await() {
    std::unique_lock lock(mutex);
    bool done = changed.wait_for(lock, std::chrono::seconds(5), [&] { return answer != 0; });
    bool ok = done && answer > 0;
    // Cleared under the lock after use, so the next request starts from 0 and does not pick up
    // this answer.
    answer = 0;
    return ok;
  }

  static void onSuccess(void* ctx, MQTTAsync_successData*) { static_cast<State*>(ctx)->settle(1); }
  static void onFailure(void* ctx, MQTTAsync_failureData*) { static_cast<State*>(ctx)->settle(-1); }
  static int arrived(void* ctx, char* topic, int topicLen, MQTTAsync_message* m) {
    auto* self = static_cast<State*>(ctx);
    Message msg;
    // Paho passes a length of 0 for an ordinary null-terminated topic, and a real length when the
    // topic contains null characters.
    msg.topic = topicLen > 0 ? std::string(topic, topicLen) : std::string(topic);
    msg.payload = platform::Data(m->payload, static_cast<size_t>(m->payloadlen));
    msg.qos = m->qos;
    msg.retained = m->retained != 0;
    // The callback is copied under the lock but called after it is released, so it may call
    // messages() or setOnMessage() without deadlock. The message is recorded first, so the
    // callback already finds it there.
    std::function<void(const Message&)> fn;
    {
      std::lock_guard lock(self->mutex);
      self->messages.push_back(msg);
      fn = self->onMessage;
      self->changed.notify_all();
    }
    if (fn) fn(msg);
    MQTTAsync_freeMessage(&m);
    MQTTAsync_free(topic);
    // 1 tells the library that the message was taken, which leaves freeing the message and the
    // topic to this function.
    return 1;
  }
};

BrokerClient::BrokerClient(std::string uri, std::string clientId) : state_(std::make_shared<State>()) {
  static std::atomic<int> counter{0};
  // The process id and a counter keep generated ids apart, such as probe-4242-1 and probe-4242-2.
  // A broker drops an existing connection when another client arrives with the same id.
  if (clientId.empty()) clientId = "probe-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  MQTTAsync_create(&state_->handle, uri.c_str(), clientId.c_str(), MQTTCLIENT_PERSISTENCE_NONE, nullptr);
  // Paho wants the callbacks set before connecting. It keeps the raw State pointer, which stays
  // valid because the destructor destroys the handle before state_ is released.
  MQTTAsync_setCallbacks(state_->handle, state_.get(), nullptr, &State::arrived, nullptr);
}

BrokerClient::~BrokerClient() {
  disconnect();
  MQTTAsync_destroy(&state_->handle);
}

bool BrokerClient::connect() {
  MQTTAsync_connectOptions opts = MQTTAsync_connectOptions_initializer;
  opts.cleansession = 1;
  opts.keepAliveInterval = 60;
  opts.connectTimeout = 5;
  opts.onSuccess = &State::onSuccess;
  opts.onFailure = &State::onFailure;
  opts.context = state_.get();
  // A request that is refused here gets no callback, so waiting for one would only use up the
  // time-out. The other requests follow the same pattern.
  if (MQTTAsync_connect(state_->handle, &opts) != MQTTASYNC_SUCCESS) return false;
  return state_->await();
}

bool BrokerClient::subscribe(const std::string& filter, int qos) {
  MQTTAsync_responseOptions opts = MQTTAsync_responseOptions_initializer;
  opts.onSuccess = &State::onSuccess;
  opts.onFailure = &State::onFailure;
  opts.context = state_.get();
  if (MQTTAsync_subscribe(state_->handle, filter.c_str(), qos, &opts) != MQTTASYNC_SUCCESS) return false;
  return state_->await();
}

bool BrokerClient::publish(const std::string& topic, const std::string& payload, int qos, bool retained) {
  MQTTAsync_responseOptions opts = MQTTAsync_responseOptions_initializer;
  opts.onSuccess = &State::onSuccess;
  opts.onFailure = &State::onFailure;
  opts.context = state_.get();
  MQTTAsync_message msg = MQTTAsync_message_initializer;
  msg.payload = const_cast<char*>(payload.data());
  msg.payloadlen = static_cast<int>(payload.size());
  msg.qos = qos;
  msg.retained = retained ? 1 : 0;
  if (MQTTAsync_sendMessage(state_->handle, topic.c_str(), &msg, &opts) != MQTTASYNC_SUCCESS) return false;
  // For QoS 0 success means only that the message was sent; for QoS 1 and 2 it means that the
  // exchange with the broker is complete.
  return state_->await();
}

void BrokerClient::disconnect() {
  // Returns quietly when there is no connection, so the destructor can call it in any state.
  if (!state_->handle || !MQTTAsync_isConnected(state_->handle)) return;
  MQTTAsync_disconnectOptions opts = MQTTAsync_disconnectOptions_initializer;
  opts.onSuccess = &State::onSuccess;
  opts.onFailure = &State::onFailure;
  opts.context = state_.get();
  if (MQTTAsync_disconnect(state_->handle, &opts) == MQTTASYNC_SUCCESS) state_->await();
}

void BrokerClient::setOnMessage(std::function<void(const Message&)> fn) {
  std::lock_guard lock(state_->mutex);
  state_->onMessage = std::move(fn);
}

std::vector<BrokerClient::Message> BrokerClient::messages() const {
  std::lock_guard lock(state_->mutex);
  return state_->messages;
}

// Compares whole topics; wildcards such as + and # have no special meaning here.
std::vector<BrokerClient::Message> BrokerClient::messagesOn(const std::string& topic) const {
  std::vector<Message> found;
  for (auto& m : messages())
    if (m.topic == topic) found.push_back(m);
  return found;
}

// count is a total since the client was created, as recorded messages are not removed. With two
// already there, waiting for one more takes a count of 3.
bool BrokerClient::waitForMessages(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, timeout, [&] { return state_->messages.size() >= count; });
}

bool BrokerClient::waitForMessagesOn(const std::string& topic, size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, timeout, [&] {
    // Counts in place because messagesOn() would lock the mutex this thread already holds.
    size_t n = 0;
    for (auto& m : state_->messages) n += m.topic == topic;
    return n >= count;
  });
}

}  // namespace testsupport
