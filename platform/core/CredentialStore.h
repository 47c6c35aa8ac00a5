#pragma once
// The keychain stand-in: secret items by (service, account) and RSA public
// keys by tag, kept encrypted in Library/credentials.bin (12-byte nonce,
// AES-256-GCM ciphertext, 16-byte tag) under a random key in
// Library/credentials.key. Both files are 0600 and replaced atomically on
// every change (a change that leaves the items as they are writes
// nothing). Values never reach a log. Any thread.
#include "platform/core/Data.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class CredentialStore {
 public:
  // Created for the current app home on first use.
  static std::shared_ptr<CredentialStore> shared();
  static void resetForTesting();

  // Over the files in `directory`. A file that does not decrypt is moved
  // aside as "credentials.bin.corrupt" and the store starts empty.
  explicit CredentialStore(std::string directory);

  // Adds or replaces; false when the change could not be written (the
  // store then keeps what it had), and for a service or account name
  // holding U+0000 or ill-formed UTF-8, which would not survive the file.
  [[nodiscard]] bool setItem(const std::string& service, const std::string& account, const Data& value);
  [[nodiscard]] std::optional<Data> item(const std::string& service, const std::string& account) const;
  // True when an item was there and is gone.
  [[nodiscard]] bool removeItem(const std::string& service, const std::string& account);
  [[nodiscard]] bool setString(const std::string& service, const std::string& account, const std::string& value) {
    return setItem(service, account, Data::fromString(value));
  }
  [[nodiscard]] std::optional<std::string> string(const std::string& service, const std::string& account) const;

  // One change of `apply`: the item set to `value`, or removed without one.
  struct Change {
    std::string service;
    std::string account;
    std::optional<Data> value;
  };
  // Every change in one write of the file: all of them are kept, or (when
  // the write fails or a name is refused) none. A save of several items
  // costs one write instead of one per item.
  [[nodiscard]] bool apply(const std::vector<Change>& changes);

  // Stores `keyBytes` (PKCS#1 DER) under `tag` and gives its persistent
  // reference. An existing tag is kept as it is and nothing is returned,
  // unless `replace`. A tag is held to the rule of item names.
  [[nodiscard]] std::optional<Data> addPublicKey(const std::string& tag, const Data& keyBytes, bool replace = false);
  [[nodiscard]] std::optional<Data> publicKeyForPersistentRef(const Data& persistentRef) const;
  [[nodiscard]] std::optional<Data> publicKeyForTag(const std::string& tag) const;
  [[nodiscard]] bool removePublicKey(const std::string& tag);

  ~CredentialStore();
  CredentialStore(const CredentialStore&) = delete;
  CredentialStore& operator=(const CredentialStore&) = delete;

 private:
  struct State;
  // Writes `next` and makes it the store's state; on failure nothing changes.
  bool commitLocked(State next);

  std::string directory_;
  mutable std::mutex mutex_;
  std::unique_ptr<State> state_;
};

}  // namespace platform
