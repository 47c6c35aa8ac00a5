/*
 * Keeps items and public keys in memory as one State and mirrors it to an encrypted file. The
 * constructor loads the key file, then the sealed data file, and moves aside what it cannot use. A
 * change copies the State under the mutex, edits the copy and gives it to commitLocked(), which
 * rewrites the whole file and takes the copy over once the write has succeeded. Lookups are
 * answered from memory. The key file is made by the first commit that finds no key.
 */
#include "platform/core/CredentialStore.h"

#include "platform/core/AppHome.h"
#include "platform/core/Crypto.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Testing.h"
#include "platform/core/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>

namespace platform {

namespace {

constexpr const char* kCredentialStoreTag = "credentials";
constexpr const char* kDataFile = "credentials.bin";
constexpr const char* kKeyFile = "credentials.key";
constexpr size_t kKeyLength = 32;
constexpr size_t kRefLength = 16;

// The process-wide instance with a lock of its own, separate from the mutex_ that guards one
// store's content.
struct CredentialStoreShared {
  std::mutex mutex;
  std::shared_ptr<CredentialStore> instance;
};

CredentialStoreShared& sharedSlot() {
  static CredentialStoreShared s;
  return s;
}

// Initialized at program start for its side effect: it registers the reset of the shared store
// with the testing code.
const bool kCredentialStoreRegistered = [] {
  testing::registerSingletonReset("CredentialStore", [] { CredentialStore::resetForTesting(); });
  return true;
}();

// Writes a new file that only we can read; fails when `path` exists.
bool writeNewPrivateFile(const std::string& path, const Data& data) {
  // O_EXCL turns an existing file into an error instead of writing into it, and the mode holds
  // from the moment the file exists.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t written = 0;
  while (written < data.length()) {
    // write() may take just part of the data. A short count moves the offset on, EINTR tries
    // again, and another error or a zero count leaves `written` short, which fails the check
    // below.
    ssize_t n = ::write(fd, data.bytes() + written, data.length() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  // Synced here because the callers rename or link the file next: the final name should not point
  // at content that has not reached the disk.
  bool ok = written == data.length() && ::fsync(fd) == 0;
  // close() stands first in the expression so that the descriptor is released even when the write
  // has already failed.
  ok = ::close(fd) == 0 && ok;
  if (!ok) ::unlink(path.c_str());
  return ok;
}

std::string tempPathFor(const std::string& path) {
  // Six random bytes make twelve hex digits, so two writers hardly meet on one name; the process
  // id stands in when no random bytes come. The file lies beside its target because rename() and
  // link() do not cross file systems.
  auto suffix = crypto::randomBytes(6);
  return path + ".tmp-" + (suffix ? suffix->hex() : std::to_string(::getpid()));
}

bool replacePrivateFile(const std::string& path, const Data& data) {
  std::string temp = tempPathFor(path);
  if (!writeNewPrivateFile(temp, data)) return false;
  // rename() swaps the file in one step: a reader finds the old content or the new, not a mixture.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

// Names are kept as texts in the store's file: U+0000 or ill-formed UTF-8
// would come back as another name.
bool storableName(const std::string& name) {
  if (name.find('\0') == std::string::npos && text::isValidUtf8(name)) return true;
  log::error(kCredentialStoreTag, "refused a name holding U+0000 or ill-formed UTF-8");
  return false;
}

void moveAside(const std::string& path) {
  std::string aside = path + ".corrupt";
  // An earlier ".corrupt" file is overwritten. If the rename fails the file is deleted, because
  // the name has to become free: commitLocked() cannot link a new key over an existing one.
  if (std::rename(path.c_str(), aside.c_str()) != 0) ::unlink(path.c_str());
}

}  // namespace

// The whole content of the store. Changes are made on a copy, so a failed write has nothing to
// undo.
struct CredentialStore::State {
  struct PublicKey {
    Data key;
    // Random bytes from addPublicKey(), by which publicKeyForPersistentRef() finds the key again.
    Data ref;
    bool operator==(const PublicKey&) const = default;
  };
  std::map<std::pair<std::string, std::string>, Data> items;
  std::map<std::string, PublicKey> keys;
  Data masterKey;  // empty until the key file is read or made

  // The master key is not part of the result; it lives in its own file and is carried over
  // separately.
  Value toValue() const {
    Value out = Value::object();
    Value list = Value::array();
    for (const auto& [id, value] : items) {
      list.push_back({{"service", id.first}, {"account", id.second}, {"value", valueFromData(value)}});
    }
    out["items"] = std::move(list);
    Value keyList = Value::array();
    for (const auto& [tag, k] : keys) {
      keyList.push_back({{"tag", tag}, {"key", valueFromData(k.key)}, {"ref", valueFromData(k.ref)}});
    }
    out["keys"] = std::move(keyList);
    return out;
  }

  // Stops at the first malformed entry with the earlier ones already added, so the caller must
  // throw the State away on false. A list that is absent or not an array counts as empty.
  bool fromValue(const Value& v) {
    if (!v.is_object()) return false;
    if (const Value* list = find(v, "items"); list && list->is_array()) {
      for (const Value& e : *list) {
        const Value* service = find(e, "service");
        const Value* account = find(e, "account");
        auto value = find(e, "value") ? dataFromValue(*find(e, "value")) : std::nullopt;
        if (!service || !service->is_string() || !account || !account->is_string() || !value) return false;
        items[{service->get<std::string>(), account->get<std::string>()}] = *value;
      }
    }
    if (const Value* list = find(v, "keys"); list && list->is_array()) {
      for (const Value& e : *list) {
        const Value* tag = find(e, "tag");
        auto key = find(e, "key") ? dataFromValue(*find(e, "key")) : std::nullopt;
        auto ref = find(e, "ref") ? dataFromValue(*find(e, "ref")) : std::nullopt;
        if (!tag || !tag->is_string() || !key || !ref) return false;
        keys[tag->get<std::string>()] = {*key, *ref};
      }
    }
    return true;
  }
};

std::shared_ptr<CredentialStore> CredentialStore::shared() {
  auto& s = sharedSlot();
  std::lock_guard lock(s.mutex);
  // The library directory is read when the instance is made; later calls return that same store
  // until a reset.
  if (!s.instance) s.instance = std::make_shared<CredentialStore>(AppHome::library());
  return s.instance;
}

void CredentialStore::resetForTesting() {
  auto& s = sharedSlot();
  std::lock_guard lock(s.mutex);
  // Drops the slot's reference only: a caller still holding the old store keeps it alive.
  s.instance.reset();
}

CredentialStore::CredentialStore(std::string directory) : directory_(std::move(directory)), state_(new State) {
  std::string keyPath = path::append(directory_, kKeyFile);
  std::string dataPath = path::append(directory_, kDataFile);
  if (FileManager::fileExistsAtPath(keyPath)) {
    auto key = Data::dataWithContentsOfFile(keyPath);
    if (key && key->length() == kKeyLength) {
      state_->masterKey = std::move(*key);
    } else {
      log::error(kCredentialStoreTag, "the store's key file is damaged; it is moved aside");
      // masterKey stays empty from here on, so a data file that exists cannot be opened below and
      // is moved aside too.
      moveAside(keyPath);
    }
  }
  // A store without a data file starts empty, and a key read above is kept for its first write.
  if (!FileManager::fileExistsAtPath(dataPath)) return;
  auto sealed = Data::dataWithContentsOfFile(dataPath);
  std::optional<Data> plain;
  // The file is a 12-byte nonce, the ciphertext and a 16-byte tag, so fewer than 28 bytes cannot
  // be a sealed store.
  if (sealed && sealed->length() >= crypto::kAesGcmNonceLength + crypto::kAesGcmTagLength &&
      !state_->masterKey.empty()) {
    plain = crypto::aes256GcmOpen(state_->masterKey, sealed->subdata(0, crypto::kAesGcmNonceLength),
                                  sealed->subdata(crypto::kAesGcmNonceLength, sealed->length()));
  }
  auto v = plain ? PropertyList::read(*plain) : std::nullopt;
  // Parsed into a spare State, so that a file that turns out malformed halfway leaves state_ empty
  // rather than partly filled.
  State loaded;
  if (v && loaded.fromValue(*v)) {
    // fromValue() fills no key. Without this line the next commit would take the path that makes a
    // new one.
    loaded.masterKey = state_->masterKey;
    *state_ = std::move(loaded);
    return;
  }
  log::error(kCredentialStoreTag, "the store's file does not decrypt; it is moved aside and the store starts empty");
  moveAside(dataPath);
}

CredentialStore::~CredentialStore() = default;

// The caller holds mutex_ and passes a complete edited copy. The order is fixed: the key must be
// on disk before data sealed with it, or a crash in between would leave a file that cannot be
// opened.
bool CredentialStore::commitLocked(State next) {
  // The file already holds exactly this: a durable write would buy nothing.
  if (next.items == state_->items && next.keys == state_->keys) return true;
  if (!FileManager::createDirectoryAtPath(directory_)) return false;
  Data key = next.masterKey;
  if (key.empty()) {
    std::string keyPath = path::append(directory_, kKeyFile);
    auto fresh = crypto::randomBytes(kKeyLength);
    if (!fresh) return false;
    // Made aside, then linked into place: the name appears only with the
    // whole key behind it, and never replaces a key made meanwhile.
    std::string temp = tempPathFor(keyPath);
    if (!writeNewPrivateFile(temp, *fresh)) {
      log::error(kCredentialStoreTag, "cannot create the store's key file");
      return false;
    }
    bool linked = ::link(temp.c_str(), keyPath.c_str()) == 0;
    ::unlink(temp.c_str());
    if (linked) {
      key = std::move(*fresh);
    } else {
      // The link failed, which happens when another store over this directory has made its key
      // first. That key is adopted if it has the full length, so both seal with the same one.
      auto existing = Data::dataWithContentsOfFile(keyPath);
      if (!existing || existing->length() != kKeyLength) {
        log::error(kCredentialStoreTag, "cannot create the store's key file");
        return false;
      }
      key = std::move(*existing);
    }
    next.masterKey = key;
  }
  auto plain = PropertyList::serialize(next.toValue(), PropertyListFormat::Binary);
  // A new nonce for each write: GCM loses its protection when a nonce repeats under the same key.
  auto nonce = crypto::randomBytes(crypto::kAesGcmNonceLength);
  if (!plain || !nonce) return false;
  auto sealed = crypto::aes256GcmSeal(key, *nonce, *plain);
  if (!sealed) return false;
  // The layout the constructor cuts apart: nonce first, then the ciphertext with its tag.
  Data file = *nonce;
  file.append(*sealed);
  if (!replacePrivateFile(path::append(directory_, kDataFile), file)) {
    log::error(kCredentialStoreTag, "cannot write the store's file");
    // A key made just now is on disk already; keep it.
    state_->masterKey = next.masterKey;
    return false;
  }
  *state_ = std::move(next);
  return true;
}

bool CredentialStore::setItem(const std::string& service, const std::string& account, const Data& value) {
  if (!storableName(service) || !storableName(account)) return false;
  std::lock_guard lock(mutex_);
  State next = *state_;
  next.items[{service, account}] = value;
  return commitLocked(std::move(next));
}

bool CredentialStore::apply(const std::vector<Change>& changes) {
  // All names are checked before the first change is applied, so one bad name refuses the whole
  // batch.
  for (const auto& change : changes) {
    if (!storableName(change.service) || !storableName(change.account)) return false;
  }
  std::lock_guard lock(mutex_);
  State next = *state_;
  // Applied in order, so the last change to an item wins: a set followed by a removal of the same
  // pair leaves it gone. Removing an absent item is not an error here, unlike in removeItem().
  for (const auto& change : changes) {
    if (change.value) next.items[{change.service, change.account}] = *change.value;
    else next.items.erase({change.service, change.account});
  }
  return commitLocked(std::move(next));
}

std::optional<Data> CredentialStore::item(const std::string& service, const std::string& account) const {
  std::lock_guard lock(mutex_);
  auto it = state_->items.find({service, account});
  if (it == state_->items.end()) return std::nullopt;
  return it->second;
}

bool CredentialStore::removeItem(const std::string& service, const std::string& account) {
  std::lock_guard lock(mutex_);
  if (!state_->items.count({service, account})) return false;
  State next = *state_;
  next.items.erase({service, account});
  return commitLocked(std::move(next));
}

std::optional<std::string> CredentialStore::string(const std::string& service, const std::string& account) const {
  auto value = item(service, account);
  if (!value) return std::nullopt;
  return value->toString();
}

std::optional<Data> CredentialStore::addPublicKey(const std::string& tag, const Data& keyBytes, bool replace) {
  if (!storableName(tag)) return std::nullopt;
  std::lock_guard lock(mutex_);
  if (keyBytes.empty() || (state_->keys.count(tag) && !replace)) return std::nullopt;
  // A new reference is drawn on each call, so replacing a key ends its old reference, and storing
  // the same bytes again still writes the file.
  auto ref = crypto::randomBytes(kRefLength);
  if (!ref) return std::nullopt;
  State next = *state_;
  next.keys[tag] = {keyBytes, *ref};
  // The reference is handed out only once the key is on disk.
  if (!commitLocked(std::move(next))) return std::nullopt;
  return ref;
}

std::optional<Data> CredentialStore::publicKeyForPersistentRef(const Data& persistentRef) const {
  std::lock_guard lock(mutex_);
  // Keys are ordered by tag, so finding one by its reference takes a walk over them.
  for (const auto& [tag, k] : state_->keys) {
    if (k.ref == persistentRef) return k.key;
  }
  return std::nullopt;
}

std::optional<Data> CredentialStore::publicKeyForTag(const std::string& tag) const {
  std::lock_guard lock(mutex_);
  auto it = state_->keys.find(tag);
  if (it == state_->keys.end()) return std::nullopt;
  return it->second.key;
}

bool CredentialStore::removePublicKey(const std::string& tag) {
  std::lock_guard lock(mutex_);
  if (!state_->keys.count(tag)) return false;
  State next = *state_;
  next.keys.erase(tag);
  return commitLocked(std::move(next));
}

}  // namespace platform
