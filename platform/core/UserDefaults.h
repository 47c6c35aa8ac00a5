#pragma once
// The app's key-value settings: one property list in Library/Preferences,
// read at first use, written by synchronize(). A volatile registered domain
// answers keys the stored one lacks. Any thread.
#include "platform/core/Data.h"
#include "platform/core/Value.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

class UserDefaults {
 public:
  // Created for the current app home on first use.
  static std::shared_ptr<UserDefaults> standardUserDefaults();
  // Drops the shared instance (unsaved changes too); the next use reads the
  // current app home again.
  static void resetForTesting();

  // Reads `path`; a missing file starts empty, a damaged or wrongly typed
  // one is moved aside as "<path>.corrupt" and the store starts empty.
  explicit UserDefaults(std::string path);

  std::optional<Value> objectForKey(const std::string& key) const;
  // Texts as they are, numbers as their text; nothing for anything else.
  std::optional<std::string> stringForKey(const std::string& key) const;
  int integerForKey(const std::string& key) const;
  bool boolForKey(const std::string& key) const;
  double doubleForKey(const std::string& key) const;
  std::optional<Data> dataForKey(const std::string& key) const;
  std::optional<Value> arrayForKey(const std::string& key) const;
  std::optional<Value> dictionaryForKey(const std::string& key) const;

  // Nothing (or a null) removes the key. A value a property list cannot hold
  // (a null inside it) is refused with a log line and the key is unchanged.
  bool setObjectForKey(const std::optional<Value>& value, const std::string& key);
  void setBoolForKey(bool value, const std::string& key) { setObjectForKey(Value(value), key); }
  void setIntegerForKey(int value, const std::string& key) { setObjectForKey(Value(value), key); }
  void setDoubleForKey(double value, const std::string& key) { setObjectForKey(Value(value), key); }
  void removeObjectForKey(const std::string& key) { setObjectForKey(std::nullopt, key); }

  // Kept in memory only; stored values win over registered ones.
  void registerDefaults(const Value& defaults);
  // The registered domain overlaid by the stored one.
  Value dictionaryRepresentation() const;

  // Writes pending changes atomically; true when the file is up to date.
  bool synchronize();

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  mutable std::mutex mutex_;
  Value stored_ = Value::object();
  Value registered_ = Value::object();
  bool dirty_ = false;
};

}  // namespace platform
